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

constexpr std::int32_t kEveryMovie = -2;
// The transition labels of a state's clip.
constexpr const char* kShowLabel = "show";
constexpr const char* kHideLabel = "hide";
// The script menu stack of the component movies.
constexpr const char* kMenusPackage = "quorin.components.menus";
constexpr const char* kMenusStack = "MenusStack";

// The listeners of the script menu stack: hooks for its notifications,
// which the game takes no action on.
void OnMenuPushed(const vantle::ASNativeEventState&) {}
void OnMenuPopped(const vantle::ASNativeEventState&) {}

// The answer of a static method of a movie's script class; undefined when
// the movie or the class is missing.
vantle::ASValue InvokeStatic(vantle::RenderFX* player, const std::string& package, const std::string& className,
                             const std::string& method, const vantle::ASValue* arguments, std::int32_t count)
{
    if (player == nullptr)
        return {};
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

vantle::ASValue MenuManager::NewStageObject(Movie& movie, const char* member, const std::string& text)
{
    vantle::ASValue value;
    vantle::RenderFX* player = movie.Player();
    if (player == nullptr || player->getPlayer() == nullptr)
        return value;
    vantle::ASObject* object = new vantle::ASObject(player->getPlayer());
    value.setObject(object);
    if (member != nullptr) {
        vantle::ASValue name;
        name.setString(vantle::String(text.c_str()));
        object->setMember(vantle::String(member), name);
    }
    return value;
}

void MenuManager::PlayStateLabel(Movie& movie, MenuBase* state, const char* label)
{
    vantle::RenderFX* player = movie.Player();
    vantle::CharacterHandle clip = player ? player->find(state->GetClip().c_str()) : vantle::CharacterHandle();
    if (label == kShowLabel)
        state->OnShow();
    else
        state->OnHide();
    if (!clip.isValid())
        return;
    if (label == kShowLabel)
        clip.setVisible(true);
    // A clip without the label shows or hides at once.
    if (!clip.gotoAndPlay(label) && label == kHideLabel)
        clip.setVisible(false);
}

MenuManager::Movie* MenuManager::MovieForState(const MenuBase* state, std::int32_t index, bool liveOnly)
{
    const auto owner = m_stateMovies.find(state);
    const std::int32_t key = owner == m_stateMovies.end() ? kEveryMovie : owner->second;
    for (auto& [movieKey, entry] : m_movies) {
        std::vector<Movie*> selected = SelectMovies(index, liveOnly);
        const bool inSelection = std::find(selected.begin(), selected.end(), &entry) != selected.end();
        if (inSelection && !entry.component && (key == kEveryMovie || key == movieKey))
            return &entry;
    }
    return nullptr;
}

void MenuManager::PushState(MenuBase* state, std::int32_t movie, bool liveOnly)
{
    if (state == nullptr)
        return;
    Movie* entry = MovieForState(state, movie, liveOnly);
    if (entry == nullptr)
        return;
    MenuBase* covered = entry->stack.empty() ? nullptr : entry->stack.back();
    entry->stack.push_back(state);
    entry->stackAge = 0;
    if (covered != nullptr)
        PlayStateLabel(*entry, covered, kHideLabel);
    PlayStateLabel(*entry, state, kShowLabel);
}

void MenuManager::PushState(const std::string& name, std::int32_t movie, bool liveOnly)
{
    MenuBase* state = FindState(name, movie);
    if (state == nullptr)
        return;
    Movie* entry = MovieForState(state, movie, liveOnly);
    if (entry == nullptr)
        return;
    MenuBase* covered = entry->stack.empty() ? nullptr : entry->stack.back();
    entry->stack.push_back(state);
    entry->stackAge = 0;
    if (covered != nullptr)
        PlayStateLabel(*entry, covered, kHideLabel);
    PlayStateLabel(*entry, state, kShowLabel);
}

void MenuManager::PopState(std::int32_t index, bool liveOnly)
{
    for (Movie* entry : SelectMovies(index, liveOnly)) {
        if (entry->component || entry->stack.empty())
            continue;
        MenuBase* popped = entry->stack.back();
        entry->stack.pop_back();
        entry->stackAge = 0;
        PlayStateLabel(*entry, popped, kHideLabel);
        if (!entry->stack.empty())
            PlayStateLabel(*entry, entry->stack.back(), kShowLabel);
        return;
    }
}

void MenuManager::PopAllMenus(std::int32_t movie, bool activeOnly)
{
    PopEveryMenu(movie, activeOnly);
}

void MenuManager::PopEveryMenu(std::int32_t movie, bool activeOnly)
{
    HidePushedMenus(movie == -1 ? m_currentMovie : movie);
    for (Movie* entry : SelectMovies(movie, activeOnly)) {
        if (entry->component) {
            DispatchOnStage(*entry, "POP_ALL", {{"data", NewStageObject(*entry, nullptr, "")}, {"success", True()}});
            continue;
        }
        if (entry->stack.empty())
            continue;
        MenuBase* top = entry->stack.back();
        entry->stack.clear();
        entry->stackAge = 0;
        PlayStateLabel(*entry, top, kHideLabel);
    }
}

void MenuManager::PopAllMenus(bool activeToo)
{
    PopEveryMenu(kEveryMovie, !activeToo);
}

MenuBase* MenuManager::GetTopState(std::int32_t movie) const
{
    const auto entry = m_movies.find(movie == -1 ? m_currentMovie : movie);
    if (entry != m_movies.end() && !entry->second.stack.empty())
        return entry->second.stack.back();
    const auto found = topStates.find(movie);
    return found == topStates.end() ? nullptr : found->second;
}

bool MenuManager::IsStateOnStack(const MenuBase* state) const
{
    for (const auto& [key, entry] : m_movies)
        if (std::find(entry.stack.begin(), entry.stack.end(), state) != entry.stack.end())
            return true;
    return false;
}

void MenuManager::RefreshStack(std::int32_t movie)
{
    Movie* entry = GetMovie(movie);
    if (entry == nullptr || entry->stack.empty())
        return;
    entry->stackAge = 0;
    PlayStateLabel(*entry, entry->stack.back(), kShowLabel);
}

void MenuManager::NotifyStatesLoaded()
{
    for (const std::unique_ptr<MenuBase>& state : m_addedStates)
        state->OnLoaded();
}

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

void MenuManager::DispatchStageEvent(std::int32_t movie, const std::string& event, const EventFields& fields)
{
    std::string line = "MenuManager::DispatchStageEvent " + std::to_string(movie) + " " + event;
    for (const auto& field : fields)
        line += " " + field.first + "=" + field.second;
    Record(line);
    std::vector<StageField> values;
    values.reserve(fields.size());
    for (const auto& field : fields)
        values.emplace_back(field.first, TextValue(field.second));
    Movie* entry = GetMovie(movie);
    if (entry != nullptr)
        DispatchOnStage(*entry, event.c_str(), values);
}

void MenuManager::DispatchEvent(const std::string& path, const std::string& event)
{
    // The movies' paths start at their root.
    const std::string below = path.rfind("root.", 0) == 0 ? path.substr(5) : path;
    std::vector<std::int32_t> keys;
    for (const auto& entry : m_movies)
        keys.push_back(entry.first);
    for (const std::int32_t key : keys) {
        Movie* entry = GetMovie(key);
        vantle::RenderFX* player = entry ? entry->Player() : nullptr;
        if (player == nullptr)
            continue;
        vantle::CharacterHandle clip = player->find(below.c_str());
        if (clip.isValid())
            clip.dispatchEvent(vantle::String(event.c_str()), nullptr, 0);
    }
}

double MenuManager::CallStaticMethod(std::int32_t movie, const std::string& package, const std::string& className,
                                     const std::string& method)
{
    Movie* entry = GetMovie(movie);
    const vantle::ASValue answer =
        InvokeStatic(entry ? entry->Player() : nullptr, package, className, method, nullptr, 0);
    if (!answer.isUndefined())
        return answer.toNumber();
    auto found = staticAnswers.find(package + "." + className + "." + method);
    return movie >= 0 && found != staticAnswers.end() ? found->second : 0.0;
}

double MenuManager::CallStaticMethod(std::int32_t movie, const std::string& package, const std::string& className,
                                     const std::string& method, const std::string& argument)
{
    Record("MenuManager::CallStaticMethod " + std::to_string(movie) + " " + package + "." + className + "." + method +
           " " + argument);
    Movie* entry = GetMovie(movie);
    vantle::ASValue text;
    text.setString(vantle::String(argument.c_str()));
    const vantle::ASValue answer =
        InvokeStatic(entry ? entry->Player() : nullptr, package, className, method, &text, 1);
    if (!answer.isUndefined())
        return answer.toNumber();
    auto found = staticAnswers.find(package + "." + className + "." + method);
    return movie >= 0 && found != staticAnswers.end() ? found->second : 0.0;
}

void MenuManager::AddScriptEventListener(std::int32_t movie, const char* package, const char* className,
                                         const char* method, const char* event, EventHandler handler)
{
    Record("MenuManager::AddScriptEventListener " + std::to_string(movie) + " " + package + " " + className + " " +
           method + " " + event + (handler ? "" : " (null)"));
    Movie* entry = GetMovie(movie);
    if (entry == nullptr || package == nullptr || className == nullptr || method == nullptr || event == nullptr ||
        handler == nullptr)
        return;
    vantle::CharacterHandle dispatcher(InvokeStatic(entry->Player(), package, className, method, nullptr, 0));
    if (!dispatcher.isValid())
        return;
    m_scriptListeners.push_back(std::make_unique<ScriptListener>(ScriptListener{handler}));
    dispatcher.addEventListener(
        vantle::String(event),
        [](const vantle::ASNativeEventState& state) {
            if (const auto* listener = static_cast<const ScriptListener*>(state.userData))
                listener->handler(state.type.c_str());
        },
        m_scriptListeners.back().get(), false, 0);
}

void MenuManager::AttachMenuStack(std::int32_t movie)
{
    Record("MenuManager::AttachMenuStack " + std::to_string(movie));
    Movie* entry = GetMovie(movie);
    if (entry == nullptr)
        return;
    vantle::CharacterHandle dispatcher(
        InvokeStatic(entry->Player(), kMenusPackage, kMenusStack, "getEventDispatcher", nullptr, 0));
    if (!dispatcher.isValid())
        return;
    dispatcher.addEventListener(vantle::String("PUSH_MENU"), OnMenuPushed, nullptr, false, 0);
    dispatcher.addEventListener(vantle::String("POP_MENU"), OnMenuPopped, nullptr, false, 0);
}

void MenuManager::OnLoadingDone()
{
    Movie* resident = m_residentMovie == -1 ? nullptr : GetMovie(m_residentMovie);
    if (resident == nullptr)
        return;
    DispatchOnStage(*resident, "ON_LOADING_DONE", {{"data", True()}, {"success", True()}});
}

bool MenuManager::DispatchComponentMenu(std::int32_t movie, const char* event, const std::string& name)
{
    Movie* entry = GetMovie(movie);
    if (entry == nullptr || !entry->component)
        return false;
    DispatchOnStage(*entry, event, {{"data", NewStageObject(*entry, "menu", name)}, {"success", True()}});
    return true;
}
