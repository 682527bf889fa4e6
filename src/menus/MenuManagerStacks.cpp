/*
 * Drives the menu stacks of the movies and carries events and static calls into their scripts. A
 * movie with a menuMovie has a native stack, pushed and popped here while the covered and
 * uncovered clips play their hide and show labels; a component movie is asked through stage events
 * instead. Callers name a movie by key, and a key that finds no movie ends quietly in a null, zero
 * or false answer. The public dispatchers look the movie up, hold a MovieRun for the scope, then
 * let DispatchOnStage or InvokeStatic reach the script. Each native stack change also sets
 * stackAge back to 0, which the frame step counts up again.
 */
#include "menus/MenuManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vantle/core/String.h"
#include "vantle/render/RenderFX.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/script/as3FunctionCall.h"

// The menu movies' state stacks, and the events and script calls that reach
// the movies: stage events with their fields, events sent to clips, static
// methods of the movies' script classes, and host handlers added to the
// dispatchers those classes answer.

namespace {

// Differs from -1, which the methods below resolve to the current movie.
constexpr std::int32_t kMenuManagerStacksEveryMovie = -2;
// The script menu stack of the component movies.
constexpr const char* kMenuManagerStacksMenusPackage = "quorin.components.menus";
// CanPushMenu looks this class up to learn whether a component movie can take menus, and
// RegisterMenusStackListeners asks it for its dispatcher, so the package and class names must
// match the script's.
constexpr const char* kMenuManagerStacksMenusStack = "MenusStack";

// The answer of a static method of a movie's script class; undefined when
// the movie or the class is missing.
vantle::ASValue InvokeStatic(vantle::RenderFX* player, const std::string& package, const std::string& className,
                             const std::string& method, const vantle::ASValue* arguments, std::int32_t count)
{
    // Callers pass the movie's player unchecked, so a movie that has none is caught here and
    // answers undefined.
    if (player == nullptr)
        return {};
    // Held weakly: the class object belongs to the movie, and this call must not keep it alive.
    vantle::weak_ptr<vantle::ASObject> found(player->findClass(package.c_str(), className.c_str()).get());
    if (found.get() == nullptr)
        return {};
    return vantle::invokeMethod(found, vantle::String(method.c_str()), arguments, count);
}

// True, as the stack events' "success" field.
vantle::ASValue True()
{
    vantle::ASValue value;
    value.setBool(true);
    return value;
}

} // namespace

// Makes a script object inside the given movie, with one text member if a name is given, or empty
// if member is null. Without a player the answer stays undefined, so a caller that needs the
// object has to test toObject() first, as DispatchStageEvent does.
vantle::ASValue MenuManager::NewStageObject(Movie& movie, const char* member, const std::string& text)
{
    vantle::ASValue value;
    vantle::RenderFX* player = movie.Player();
    // The object is constructed against the inner player, so both levels must exist before the
    // allocation.
    if (player == nullptr || player->getPlayer() == nullptr)
        return value;
    vantle::ASObject* object = new vantle::ASObject(player->getPlayer());
    // The value takes the object straight away; the raw pointer serves only to set the member
    // below, and nothing here deletes it.
    value.setObject(object);
    if (member != nullptr) {
        vantle::ASValue name;
        name.setString(vantle::String(text.c_str()));
        object->setMember(vantle::String(member), name);
    }
    return value;
}

namespace {

// The clip of a menu stack's top state; empty when the stack is empty.
vantle::CharacterHandle MenuManagerStacksTopClip(const vantle::MenuFX& stack)
{
    // An empty stack gives a null top state, which becomes an invalid handle, so callers need only
    // test isValid().
    const vantle::MenuFX::State* top = stack.getTopState();
    return top != nullptr ? top->clip : vantle::CharacterHandle();
}

// After a change of a menu stack: the clip that was on top plays "hide",
// the state now on top "show".
void PlayTransition(vantle::MenuFX& stack, vantle::CharacterHandle& previous)
{
    // Invalid when the stack was empty before the change, as on a first push; then only the new
    // top plays.
    if (previous.isValid())
        previous.gotoAndPlay(MenuBase::HideIphone);
    // Read after the change. With A below B, popping B plays hide on B and show on A; popping the
    // last state leaves no top, and only the hide plays.
    vantle::CharacterHandle top = MenuManagerStacksTopClip(stack);
    if (top.isValid())
        top.gotoAndPlay(MenuBase::ShowIphone);
}

} // namespace

// Pushes by name on one movie only: the search stops at the first match, and if no selected stack
// knows the name nothing happens. The state passed in serves for its name; the movie's own stack
// finds the state to push.
void MenuManager::PushState(MenuBase* state, std::int32_t movie, bool liveOnly)
{
    if (state == nullptr)
        return;
    // The first selected menu movie whose stack knows a state of that name.
    for (const std::int32_t key : SelectKeys(movie, liveOnly)) {
        Movie* entry = GetMovie(key);
        if (entry == nullptr || entry->menuMovie == nullptr || entry->menuMovie->findState(state->GetName()) == nullptr)
            continue;
        MovieRun run(*this, *entry);
        vantle::MenuFX& stack = *entry->menuMovie;
        // Must be taken before the push, because afterwards the top is the new state and the
        // covered clip could no longer be told to hide.
        vantle::CharacterHandle covered = MenuManagerStacksTopClip(stack);
        stack.pushMenu(state->GetName());
        // GetTopMovieTime reads this as the time since the stack last changed, so a push restarts
        // it.
        entry->stackAge = 0;
        PlayTransition(stack, covered);
        return;
    }
}

// An unknown name gives a null state, which the other overload ignores.
void MenuManager::PushState(const std::string& name, std::int32_t movie, bool liveOnly)
{
    PushState(FindState(name, movie), movie, liveOnly);
}

// Takes one state off one movie. Movies with an empty stack are passed over, so the pop may land
// on a later key of the selection.
void MenuManager::PopState(std::int32_t index, bool liveOnly)
{
    // The first selected menu movie whose stack holds a state.
    for (const std::int32_t key : SelectKeys(index, liveOnly)) {
        Movie* entry = GetMovie(key);
        if (entry == nullptr || entry->menuMovie == nullptr || entry->menuMovie->getStackSize() == 0)
            continue;
        MovieRun run(*this, *entry);
        vantle::MenuFX& stack = *entry->menuMovie;
        // Fetched before popMenu, while the state being removed is still the top one.
        vantle::CharacterHandle popped = MenuManagerStacksTopClip(stack);
        stack.popMenu();
        entry->stackAge = 0;
        PlayTransition(stack, popped);
        return;
    }
}

void MenuManager::PopAllMenus(std::int32_t movie, bool activeOnly)
{
    PopEveryMenu(movie, activeOnly);
}

// Empties the stack of every selected movie, unlike PopState, which stops at the first. Both
// PopAllMenus overloads end here.
void MenuManager::PopEveryMenu(std::int32_t movie, bool activeOnly)
{
    // Only -1 is replaced by the current movie's key; other values, -2 for every movie included,
    // are passed on as they are.
    HidePushedMenus(movie == -1 ? m_currentMovie : movie);
    // A component movie's answer may unload movies: each key is looked up
    // again.
    for (const std::int32_t key : SelectKeys(movie, activeOnly)) {
        Movie* entry = GetMovie(key);
        if (entry == nullptr)
            continue;
        // A component movie is told to empty its stack by event, and the continue keeps it out of
        // the native popping below, so its stackAge is left alone.
        if (entry->component) {
            MovieRun run(*this, *entry);
            DispatchOnStage(*entry, "POP_ALL", {{"data", NewStageObject(*entry, nullptr, "")}, {"success", True()}});
            continue;
        }
        if (entry->menuMovie != nullptr) {
            MovieRun run(*this, *entry);
            vantle::MenuFX& stack = *entry->menuMovie;
            // Only the top clip needs to hide: the states beneath it had their hide played when
            // they were covered. Once the loop ends the stack is empty, so PlayTransition finds
            // nothing to show.
            vantle::CharacterHandle top = MenuManagerStacksTopClip(stack);
            while (stack.getStackSize() > 0)
                stack.popMenu();
            entry->stackAge = 0;
            PlayTransition(stack, top);
        }
    }
}

// The flag is inverted on the way: true passes activeOnly as false, and false restricts the
// selection.
void MenuManager::PopAllMenus(bool activeToo)
{
    PopEveryMenu(kMenuManagerStacksEveryMovie, !activeToo);
}

// Null when the movie is missing, has no menu stack or has an empty one; the caller can't tell
// these apart.
MenuBase* MenuManager::GetTopState(std::int32_t movie) const
{
    const auto entry = m_movies.find(movie == -1 ? m_currentMovie : movie);
    if (entry != m_movies.end() && entry->second.menuMovie != nullptr)
        // The host puts only its own states on a movie's menu stack.
        return static_cast<MenuBase*>(entry->second.menuMovie->getTopState());
    return nullptr;
}

// Counts from the last push, pop or refresh, in the units Update is given. A missing current movie
// also reads 0, just like a stack changed a moment ago.
std::int32_t MenuManager::GetTopMovieTime() const
{
    const auto current = m_movies.find(m_currentMovie);
    return current == m_movies.end() ? 0 : current->second.stackAge;
}

// Looks through all movies, active or not, and compares by the state's address rather than its
// name.
bool MenuManager::IsStateOnStack(const MenuBase* state) const
{
    for (const auto& [key, entry] : m_movies) {
        if (entry.menuMovie != nullptr && entry.menuMovie->isInStack(state))
            return true;
    }
    return false;
}

// Plays the top state's show again without changing the stack. The age restarts too, so the menu
// counts as newly shown.
void MenuManager::RefreshStack(std::int32_t movie)
{
    Movie* entry = GetMovie(movie);
    if (entry == nullptr || entry->menuMovie == nullptr)
        return;
    vantle::CharacterHandle top = MenuManagerStacksTopClip(*entry->menuMovie);
    if (!top.isValid())
        return;
    entry->stackAge = 0;
    top.setVisible(true);
    top.gotoAndPlay(MenuBase::ShowIphone);
}

// The common way out for stage events: turns the name and value pairs into event arguments, in
// their given order, and sends them to the stage clip. Callers hold the MovieRun; a movie without
// a root drops the event.
void MenuManager::DispatchOnStage(Movie& movie, const char* event, const std::vector<StageField>& fields)
{
    vantle::RenderFX* player = movie.Player();
    if (player == nullptr || player->getRoot() == nullptr)
        return;
    std::vector<vantle::EventArgument> arguments;
    arguments.reserve(fields.size() + 1);
    for (const StageField& field : fields)
        arguments.push_back({vantle::String(field.first.c_str()), field.second});
    vantle::CharacterHandle stage = player->getStageHandle();
    if (stage.isValid())
        stage.dispatchEvent(vantle::String(event), arguments.data(), static_cast<std::int32_t>(arguments.size()));
}

// Builds an event from flat text fields, grouping dotted names into objects. The fields
// "data.nbTime" and "data.id" give one argument "data" with the members nbTime and id, while a
// name without a dot becomes a plain text argument.
void MenuManager::DispatchStageEvent(std::int32_t movie, const std::string& event, const EventFields& fields)
{
    Movie* entry = GetMovie(movie);
    if (entry == nullptr)
        return;
    MovieRun run(*this, *entry);
    std::vector<StageField> values;
    values.reserve(fields.size());
    for (const auto& [name, text] : fields) {
        // "data.nbTime" is the member "nbTime" of the event's object "data",
        // made on its first field.
        const std::size_t dot = name.find('.');
        // Only the first dot splits: "a.b.c" sets the member "b.c" on the object "a", with no
        // deeper nesting.
        if (dot == std::string::npos) {
            values.emplace_back(name, TextValue(text));
            continue;
        }
        const std::string owner = name.substr(0, dot);
        auto found = std::find_if(values.begin(), values.end(),
                                  [&owner](const StageField& value) { return value.first == owner; });
        // A plain text value already stored under the owner's name can't hold members, so it is
        // dropped and replaced by an object; its text is lost.
        if (found == values.end() || found->second.toObject() == nullptr) {
            if (found != values.end())
                values.erase(found);
            values.emplace_back(owner, NewStageObject(*entry, nullptr, ""));
            // Both erase and emplace_back can invalidate the iterator, so it is pointed again at
            // the element just added.
            found = values.end() - 1;
        }
        // Still null if the movie had no player to make the object with; the member is then
        // skipped.
        if (vantle::ASObject* object = found->second.toObject())
            object->setMember(vantle::String(name.substr(dot + 1).c_str()), TextValue(text));
    }
    DispatchOnStage(*entry, event.c_str(), values);
}

// Sends an event without fields to the clip at this path in each movie that has one. A leading
// "root." is cut, so "root.menu_a" is searched as "menu_a".
void MenuManager::DispatchEvent(const std::string& path, const std::string& event)
{
    // The movies' paths start at their root.
    const std::string below = path.rfind("root.", 0) == 0 ? path.substr(5) : path;
    // The keys are copied first because a clip's handler may load or unload movies, which would
    // upset a walk over the map itself.
    std::vector<std::int32_t> keys;
    for (const auto& entry : m_movies)
        keys.push_back(entry.first);
    for (const std::int32_t key : keys) {
        Movie* entry = GetMovie(key);
        vantle::RenderFX* player = entry ? entry->Player() : nullptr;
        if (player == nullptr)
            continue;
        MovieRun run(*this, *entry);
        vantle::CharacterHandle clip = player->find(below.c_str());
        if (clip.isValid())
            clip.dispatchEvent(vantle::String(event.c_str()), nullptr, 0);
    }
}

// A missing movie, a missing class and an undefined answer all return 0.0, the same as a method
// that really answers zero.
double MenuManager::CallStaticMethod(std::int32_t movie, const std::string& package, const std::string& className,
                                     const std::string& method)
{
    Movie* entry = GetMovie(movie);
    if (entry == nullptr)
        return 0.0;
    MovieRun run(*this, *entry);
    const vantle::ASValue answer = InvokeStatic(entry->Player(), package, className, method, nullptr, 0);
    return answer.isUndefined() ? 0.0 : answer.toNumber();
}

// As the overload above, with one argument that always reaches the script as a string, even when
// it holds digits.
double MenuManager::CallStaticMethod(std::int32_t movie, const std::string& package, const std::string& className,
                                     const std::string& method, const std::string& argument)
{
    Movie* entry = GetMovie(movie);
    if (entry == nullptr)
        return 0.0;
    MovieRun run(*this, *entry);
    vantle::ASValue text;
    text.setString(vantle::String(argument.c_str()));
    const vantle::ASValue answer = InvokeStatic(entry->Player(), package, className, method, &text, 1);
    return answer.isUndefined() ? 0.0 : answer.toNumber();
}

void MenuManager::AttachMenuStack(std::int32_t movie)
{
    Movie* entry = GetMovie(movie);
    if (entry == nullptr)
        return;
    MovieRun run(*this, *entry);
    RegisterMenusStackListeners(entry->Player());
}

// Asks the movie's script class for its dispatcher and adds the two hooks to it. A null movie or
// missing class yields an undefined answer, hence an invalid handle, and nothing is added.
void MenuManager::RegisterMenusStackListeners(vantle::RenderFX* movie)
{
    vantle::CharacterHandle dispatcher(InvokeStatic(movie, kMenuManagerStacksMenusPackage, kMenuManagerStacksMenusStack,
                                                    "getEventDispatcher", nullptr, 0));
    if (!dispatcher.isValid())
        return;
    dispatcher.addEventListener(vantle::String("PUSH_MENU"), &MenuManager::OnMenuPushed, nullptr, false, 0);
    dispatcher.addEventListener(vantle::String("POP_MENU"), &MenuManager::OnMenuPoped, nullptr, false, 0);
}

// Hooks for the script stack's notifications: the game takes no action.
void MenuManager::OnMenuPushed(const vantle::ASNativeEventState&) {}

void MenuManager::OnMenuPoped(const vantle::ASNativeEventState&) {}

void MenuManager::OnLoadingDone()
{
    // -1 is tested before the lookup because GetMovie would take it as the current movie, which is
    // not the resident one.
    Movie* resident = m_residentMovie == -1 ? nullptr : GetMovie(m_residentMovie);
    if (resident == nullptr)
        return;
    // Told before its first frame, the movie would miss the notice (its
    // script adds its listeners as that frame runs): it waits for the step.
    if (!resident->ranFrame && resident->Player() != nullptr) {
        // UpdateMovie sees this flag after the movie's first step, once ranFrame is set, and calls
        // this method again.
        resident->loadingDonePending = true;
        return;
    }
    // Cleared before the event goes out, since the movie's script may unload the movie while
    // answering.
    resident->loadingDonePending = false;
    MovieRun run(*this, *resident);
    DispatchOnStage(*resident, "ON_LOADING_DONE", {{"data", True()}, {"success", True()}});
}

// True if a movie holds a clip of that name, or if the current movie is a component movie with the
// script stack class. In the second case the name itself is not checked.
bool MenuManager::CanPushMenu(const std::string& name)
{
    if (std::int32_t key = 0; FindMovieOfClip(name, key))
        return true;
    const Movie* current = GetMovie(-1);
    vantle::RenderFX* player = current != nullptr && current->component ? current->Player() : nullptr;
    return player != nullptr &&
           player->findClass(kMenuManagerStacksMenusPackage, kMenuManagerStacksMenusStack).get() != nullptr;
}

// False for a missing or non-component movie. True means only that the event was handed on, not
// that the script opened or closed the menu.
bool MenuManager::DispatchComponentMenu(std::int32_t movie, const char* event, const std::string& name)
{
    Movie* entry = GetMovie(movie);
    if (entry == nullptr || !entry->component)
        return false;
    MovieRun run(*this, *entry);
    DispatchOnStage(*entry, event, {{"data", NewStageObject(*entry, "menu", name)}, {"success", True()}});
    return true;
}
