#include "menus/MenuManager.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "menus/HostedMenuMovie.h"
#include "menus/MenuKeyboard.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "shell/FlashSubtitlesManager.h"
#include "resources/StringTable.h"
#include "vantle/core/array.h"
#include "vantle/render/MenuFX.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/RenderFX.h"
#include "vantle/render/render_handler_zanith.h"
#include "vantle/vantle.h"
#include "zanith/video/IVideoDriver.h"

// The movie host's movies: loading them from the resource index, their
// frame step with the fade of an inactive movie, their layout and drawing
// over the frame, their clip texts, and the pushed menus (a pushed menu's
// clip shown until it is popped; a component movie told on its stage). A
// manager that hosts no movies keeps the map alone; one without a screen
// lays its movies out for the design size and draws nothing.

namespace {

// The fade of a movie made inactive: it still updates and draws this long.
constexpr std::int32_t kFadeMs = 2000;
// The movie kinds' input modes: a menu movie's, a component movie's.
constexpr std::int32_t kMenuMovieMode = 0x68;
constexpr std::int32_t kComponentMovieMode = 0x10;
// Every movie, the current one.
constexpr std::int32_t kMenuManagerMoviesEveryMovie = -2;
constexpr std::int32_t kMenuManagerMoviesCurrentMovie = -1;

bool MenuManagerMoviesIsLive(const MenuManager::Movie& movie) { return movie.active || movie.fadeDelay >= 1; }

// An active movie shows at once; one made inactive fades out.
void MakeActive(MenuManager::Movie& movie, bool active)
{
    movie.active = active;
    movie.fadeDelay = active ? 0 : kFadeMs;
}

} // namespace

MenuManager::MovieRun::MovieRun(MenuManager& host, const Movie& movie) : m_host(host), m_held(movie.movie)
{
    ++m_host.m_runDepth;
}

MenuManager::MovieRun::~MovieRun()
{
    m_held.reset();
    if (--m_host.m_runDepth == 0 && m_host.m_stopPending)
        m_host.StopPlayer();
}

void MenuManager::StartPlayer()
{
    // A stop that waited for a running movie is no longer wanted.
    m_stopPending = false;
    if (m_playerStarted)
        return;
    const std::int32_t width = m_driver ? static_cast<std::int32_t>(m_driver->getScreenWidth()) : 0;
    const GlyphCacheSettings caches = MainGlyphCaches(width, !g_disableGlyphTextureCache);
    vantle::PlayerInitParams params;
    params.videoDriver = m_driver;
    params.hostInterface = this;
    params.alphaCacheWidth = caches.alphaWidth;
    params.alphaCacheHeight = caches.alphaHeight;
    params.glyphScale = caches.glyphScale;
    // Without a screen the player draws nothing.
    vantle::setRenderHandlerMaker(m_driver ? &vantle::render_handler_zanith::make : nullptr);
    vantle::init(&params);
    m_playerStarted = true;
}

void MenuManager::StopPlayer()
{
    if (!m_playerStarted)
        return;
    if (m_runDepth > 0) {
        m_stopPending = true;
        return;
    }
    m_stopPending = false;
    vantle::shutdown();
    vantle::setRenderHandlerMaker(nullptr);
    m_playerStarted = false;
}

std::int32_t MenuManager::LoadMovie(std::int32_t id, bool unloadOthers, bool rootFlag, bool fitToScreen,
                                    bool componentMovie)
{
    // A movie already loaded only becomes current.
    if (m_movies.count(id) != 0) {
        m_currentMovie = id;
        return id;
    }
    if (unloadOthers)
        UnloadAllMovies();
    m_currentMovie = id;
    Movie& entry = m_movies[id];
    entry.fitToScreen = fitToScreen;
    entry.component = componentMovie;
    entry.rootFlag = rootFlag;
    if (!IsMovieHost())
        return id;
    StartPlayer();
    if (componentMovie) {
        auto component = std::make_shared<MenuFlashBase>();
        entry.componentMovie = component.get();
        entry.movie = std::move(component);
    } else {
        // The movie's commands reach its top state; its pointer input the
        // button presses, as a component movie's.
        auto menu = std::make_shared<HostedMenuMovie>(m_buttonPresses);
        entry.menuMovie = menu.get();
        entry.movie = std::move(menu);
    }
    entry.movie->setMode(componentMovie ? kComponentMovieMode : kMenuMovieMode);
    if (componentMovie)
        entry.movie->setEventListener(&m_buttonPresses);
    // The texts of the languages with fonts of their own are drawn smaller
    // and closer; the movie's fields take the style as it is now.
    const StringTable* strings = StringTable::GetInstance();
    Application::ApplyLanguageTextStyle(strings ? strings->GetLanguage() : 0);
    // The file's stored name; the player opens it through openFile. A movie
    // that does not load stays in the map with an empty root, so that later
    // operations on its key stay safe.
    const char* path = Application::GetResourcePath(id);
    entry.movie->load(path, vantle::getDefaultPlayerContext());
    if (entry.movie->getRoot() == nullptr)
        AKLogger::Log(AKLP_MENU, 3, "error: movie %d (%s) did not load\n", static_cast<int>(id), path ? path : "");
    entry.movie->setRootFlag(rootFlag);
    TakeMovieClips(entry);
    LayOutForScreen();
    return id;
}

std::int32_t MenuManager::Movie::RootContentCount() const
{
    const vantle::RenderFX* player = Player();
    if (player == nullptr)
        return 0;
    const vantle::CharacterHandle root = player->getRootMovieHandle();
    vantle::array<vantle::CharacterHandle> children;
    return root.isValid() ? root.getChildren(children) : 0;
}

void MenuManager::TakeMovieClips(Movie& entry)
{
    vantle::RenderFX* movie = entry.Player();
    const vantle::CharacterHandle root = movie->getRootMovieHandle();
    if (!root.isValid())
        return;
    // Every clip named "menu_..." below the root is a state of the movies
    // (of this one unless a live movie of a lower key has the same clip).
    vantle::array<vantle::CharacterHandle> found;
    movie->findCharacters(found, root, "menu_", 0);
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < found.size(); ++i) {
        const char* name = found[i].getName().c_str();
        if (std::strncmp(name, "menu_", 5) == 0)
            names.emplace_back(name);
    }
    for (const std::string& name : names)
        AddState(new MenuBase(name.c_str()), kMenuManagerMoviesEveryMovie);
    movie->findCharacters(found, root, "flush_text", vantle::RenderFX::EXACT_NAME);
    for (std::int32_t i = 0; i < found.size(); ++i)
        found[i].setRenderCallback(&MenuManager::FlushTextCallback, nullptr);
    entry.tvBorder = movie->find("tvBorder");
}

void MenuManager::FlushTextCallback(const vantle::RenderState&, void*) { vantle::flushRendering(); }

void MenuManager::UnloadAllMovies()
{
    m_movies.clear();
    m_currentMovie = -1;
    // The resident movie went with the others: a later load loads it again.
    m_residentMovie = -1;
    m_pushedMenus.clear();
    // The next level collects its second-screen clips again.
    m_clipsCollected = false;
    // The subtitles loaded for the movies' videos go with them.
    if (FlashSubtitlesManager::s_instance != nullptr)
        FlashSubtitlesManager::s_instance->Clear();
    StopPlayer();
}

void MenuManager::UnloadMovie(std::int32_t key)
{
    const auto found = m_movies.find(key);
    if (found == m_movies.end())
        return;
    m_movies.erase(found);
    if (key == m_currentMovie)
        m_currentMovie = -1;
    if (key == m_residentMovie)
        m_residentMovie = -1;
    m_pushedMenus.erase(std::remove_if(m_pushedMenus.begin(), m_pushedMenus.end(),
                                       [key](const auto& pushed) { return pushed.first == key; }),
                        m_pushedMenus.end());
}

void MenuManager::LoadResidentMovie(bool unloadOthers)
{
    if (m_residentMovie == -1)
        m_residentMovie = LoadMovie(kResidentMovieId, unloadOthers, true, true, true);
    m_suppressDraw = false;
}

void MenuManager::UnloadResidentMovie()
{
    if (m_residentMovie != -1)
        UnloadMovie(m_residentMovie);
    m_residentMovie = -1;
}

std::vector<std::int32_t> MenuManager::SelectKeys(std::int32_t index, bool liveOnly)
{
    std::vector<std::int32_t> keys;
    for (auto& [key, entry] : m_movies)
        if ((index == kMenuManagerMoviesEveryMovie ||
             key == (index == kMenuManagerMoviesCurrentMovie ? m_currentMovie : index)) &&
            (!liveOnly || MenuManagerMoviesIsLive(entry)))
            keys.push_back(key);
    return keys;
}

std::vector<MenuManager::Movie*> MenuManager::SelectMovies(std::int32_t index, bool liveOnly)
{
    std::vector<Movie*> selected;
    for (const std::int32_t key : SelectKeys(index, liveOnly))
        selected.push_back(&m_movies.find(key)->second);
    return selected;
}

void MenuManager::SetMovieActive(std::int32_t movie, bool active)
{
    if (Movie* entry = GetMovie(movie))
        MakeActive(*entry, active);
}

void MenuManager::ShowOnlyMovie(std::int32_t index)
{
    if (GetMovie(index) == nullptr)
        return;
    if (index != kMenuManagerMoviesCurrentMovie)
        m_currentMovie = index;
    for (auto& [key, entry] : m_movies)
        MakeActive(entry, key == m_currentMovie);
}

void MenuManager::SetCurrentMovie(std::int32_t index)
{
    // The movie keeps its active flag: the HUD makes its hidden movie
    // current around a layout load, and drawing does not yet leave the
    // other movies out while the loading screen is up.
    if (index != kMenuManagerMoviesCurrentMovie && GetMovie(index) != nullptr)
        m_currentMovie = index;
}

void MenuManager::AddState(MenuBase* state, std::int32_t movie)
{
    if (state == nullptr)
        return;
    // The first selected live movie, lower key first, that has a clip of
    // the state's name takes it; a menu movie's stack knows it from then on.
    for (Movie* entry : SelectMovies(movie, true)) {
        vantle::RenderFX* player = entry->Player();
        if (player == nullptr || !player->find(state->GetName()).isValid())
            continue;
        entry->states.emplace_back(state);
        state->SetAttached(true);
        if (entry->menuMovie != nullptr) {
            // The stack hides a state's clip as it takes the state; until
            // the in-game states show their own clips, the movie's clips
            // keep the visibility the movie gave them.
            const bool visible = player->find(state->GetName()).isVisible();
            entry->menuMovie->addState(state, state->GetName());
            state->SetVisible(visible);
        }
        return;
    }
    state->SetAttached(false);
    m_addedStates.emplace_back(state);
}

MenuBase* MenuManager::FindState(const std::string& name, std::int32_t movie)
{
    for (Movie* entry : SelectMovies(movie, true))
        for (const std::unique_ptr<MenuBase>& state : entry->states)
            if (name == state->GetName())
                return state.get();
    return nullptr;
}

std::int32_t MenuManager::FindMovieOfState(const char* name) const
{
    if (name == nullptr)
        return -1;
    for (const auto& [key, entry] : m_movies)
        for (const std::unique_ptr<MenuBase>& state : entry.states)
            if (std::strcmp(name, state->GetName()) == 0)
                return key;
    return -1;
}

bool MenuManager::HasVisibleMenu(std::int32_t index)
{
    if (const Movie* current = GetMovie(kMenuManagerMoviesCurrentMovie); current != nullptr && current->component)
        return true;
    for (Movie* entry : SelectMovies(index, true))
        for (const std::unique_ptr<MenuBase>& state : entry->states)
            if (state->IsVisible())
                return true;
    return false;
}

void MenuManager::HideAllStates()
{
    for (auto& [key, entry] : m_movies)
        for (const std::unique_ptr<MenuBase>& state : entry.states)
            if (state->IsVisible())
                state->SetVisible(false);
}

void MenuManager::LocalizeAllStates()
{
    // A state's texts may reach the movies: each key is looked up again.
    for (const std::int32_t key : SelectKeys(kMenuManagerMoviesEveryMovie, false)) {
        Movie* entry = GetMovie(key);
        for (std::size_t i = 0; entry != nullptr && i < entry->states.size(); ++i) {
            MovieRun run(*this, *entry);
            entry->states[i]->LocalizeTexts();
            entry = GetMovie(key);
        }
    }
}

void MenuManager::AddKeyboardState() { AddState(new MenuKeyboard(), kMenuManagerMoviesEveryMovie); }

vantle::CharacterHandle MenuManager::FindClip(std::int32_t movie, const std::string& path)
{
    Movie* entry = GetMovie(movie);
    vantle::RenderFX* player = entry ? entry->Player() : nullptr;
    if (player == nullptr)
        return {};
    // The callers' paths may start at the movie's root by name.
    constexpr const char* kRoot = "root.";
    const char* below = path.compare(0, 5, kRoot) == 0 ? path.c_str() + 5 : path.c_str();
    return player->find(below);
}

void MenuManager::PushMenu(const std::string& name)
{
    // The first movie that holds the menu's clip; else a component movie on
    // top, which keeps its menus in its script.
    if (std::int32_t key = 0; FindMovieOfClip(name, key))
        ShowPushedMenu(name, key);
    else
        DispatchComponentMenu(kMenuManagerMoviesCurrentMovie, "PUSH_MENU", name);
}

bool MenuManager::FindMovieOfClip(const std::string& name, std::int32_t& key)
{
    for (auto& [id, entry] : m_movies)
        if (entry.Player() && entry.Player()->find(name.c_str()).isValid()) {
            key = id;
            return true;
        }
    return false;
}

void MenuManager::PushMenu(const std::string& name, std::int32_t parameter)
{
    if (!ShowPushedMenu(name, parameter))
        DispatchComponentMenu(parameter, "PUSH_MENU", name);
}

bool MenuManager::ShowPushedMenu(const std::string& name, std::int32_t parameter)
{
    vantle::CharacterHandle clip = FindClip(parameter, name);
    if (!clip.isValid())
        return false;
    // A menu's clip may wait placed transparent: shown, it is opaque.
    clip.setVisible(true);
    clip.setAlpha(1.0f);
    m_pushedMenus.emplace_back(parameter == kMenuManagerMoviesCurrentMovie ? m_currentMovie : parameter, name);
    return true;
}

void MenuManager::PopMenu(const std::string& name)
{
    const bool shown = std::any_of(m_pushedMenus.begin(), m_pushedMenus.end(),
                                   [&name](const auto& pushed) { return pushed.second == name; });
    HidePushedMenus(kMenuManagerMoviesEveryMovie, name);
    if (!shown)
        DispatchComponentMenu(kMenuManagerMoviesCurrentMovie, "POP_MENU", name);
}

void MenuManager::HidePushedMenus(std::int32_t key, const std::string& name)
{
    for (auto pushed = m_pushedMenus.begin(); pushed != m_pushedMenus.end();) {
        if ((key != kMenuManagerMoviesEveryMovie && key != pushed->first) ||
            (!name.empty() && name != pushed->second)) {
            ++pushed;
            continue;
        }
        if (vantle::CharacterHandle clip = FindClip(pushed->first, pushed->second); clip.isValid())
            clip.setVisible(false);
        pushed = m_pushedMenus.erase(pushed);
    }
}
