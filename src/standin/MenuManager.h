#pragma once

#include "menus/MenuButtonPresses.h"
#include "standin/CallLog.h"
#include "standin/MenuBase.h"
#include "standin/MenuMovie.h"
#include "vantle/HostInterface.h"
#include "vantle/render/CharacterHandle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace brum {
struct CoreEvent;
}
namespace vantle {
class RenderFX;
}
namespace zanith::video {
class IVideoDriver;
}

// Stand-in for the menu manager: its passes, updates and dispatched events
// are recorded; the pending menu request, the top movie's time, the visible
// clips of the top menu, and the loaded movies by index with the current
// one, and the top menu, are what tests set.
//
// Made with a video driver (the program's start-up on a real driver), it is
// also the movie player's host (src/menus): it opens movie and font files
// through the resource index, loads the movies it is asked for, advances the
// active ones, draws them over the frame, writes clip texts, shows a
// pushed menu's clip until it is popped, and gives the pushed menu the
// pointer and the keys, its buttons doing what the menu's are for. Menu
// stacks and the states made from the movies' clips stay stand-ins.
class MenuManager : public vantle::HostInterface
{
public:
    // A loaded movie: the content count of its root and the movie object
    // that plays it (what tests set; null when none). A movie the host
    // loaded is owned here; it updates and draws while active or while its
    // fade delay (ms) runs out, with its stage fitted to the screen or not;
    // a component movie is laid out as one.
    struct Movie
    {
        std::int32_t rootContentCount = 0;
        vantle::RenderFX* fx = nullptr;
        std::shared_ptr<vantle::RenderFX> movie;
        bool active = true;
        std::int32_t fadeDelay = 0;
        bool fitToScreen = false;
        bool component = false;
    };

    // The glyph caches the menu manager starts the movie player with: an
    // alpha cache of 1024 x 512 at glyph scale 1 for a display at most 1024
    // pixels wide, else 2048 x 1024 at scale 2; no cache while the glyph-cache
    // switch is off; never an RGBA cache.
    struct GlyphCacheSettings
    {
        std::int32_t alphaWidth = 0;
        std::int32_t alphaHeight = 0;
        float glyphScale = 1.0f;
    };
    static GlyphCacheSettings MainGlyphCaches(std::int32_t displayWidth, bool cachesOn);
    // The separate context of pretty-font movies: 512 x 256 at the whole
    // number scale displayWidth / 960.
    static GlyphCacheSettings PrettyFontGlyphCaches(std::int32_t displayWidth);

    // The manager a test built last, null while none lives.
    static MenuManager* s_instance;
    // The manager a test built, else one of the program's own.
    static MenuManager* GetInstance();

    MenuManager();
    // The movie host over the driver (none: the stand-in alone).
    explicit MenuManager(zanith::video::IVideoDriver* driver);
    ~MenuManager() override;
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    // The movie of an index, -1 for the current one; null when absent.
    Movie* GetMovie(std::int32_t index);

    // Pass 0 draws the movies over the frame; pass 1, before the scene,
    // draws only their "armoryBG" clips.
    void Render(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t pass);
    void Update(std::int32_t dt);
    void ClearRedrawFlag() { CallLog::Record("MenuManager::ClearRedrawFlag"); }
    bool HasMenuRequest() const { return menuRequest; }
    std::int32_t GetTopMovieTime() const { return topMovieTime; }
    bool HasVisibleClip(const std::string& name) const { return visibleClips.count(name) != 0; }
    void DispatchEvent(const std::string& path, const std::string& event)
    {
        CallLog::Record("MenuManager::DispatchEvent " + event + " " + path);
    }
    // The key handler for presses and releases (recorded); true when a
    // pushed menu of the host took the key, which then goes no further.
    bool OnKey(std::int32_t code, bool pressed);
    // A framework key event (pressed or released) handed to every loaded
    // movie, active or not, in key order: the focused field of a movie
    // edits its text with it.
    void OnEvent(const brum::CoreEvent& event);
    // A finger or the mouse's button on the screen (pixels), as it goes
    // down, moves and lifts: while the host shows a pushed menu, the
    // pointer of the movie that holds it, and true (taken).
    enum class Touch
    {
        kDown,
        kMove,
        kUp
    };
    bool OnTouch(Touch phase, float x, float y, std::int32_t id);
    // A menu pushed by its clip's name, in every movie or in one.
    void PushMenu(const std::string& name);
    void PushMenu(const std::string& name, std::int32_t parameter);
    // A pushed menu's clip hidden and the menu forgotten (recorded).
    void PopMenu(const std::string& name);
    // A movie character shown or hidden in a menu (-2: every menu).
    void ShowCharacter(const char* name, std::int32_t menu)
    {
        CallLog::Record(std::string("MenuManager::ShowCharacter ") + (name ? name : "(null)") + " " +
                        std::to_string(menu));
    }
    void HideCharacter(const char* name, std::int32_t menu)
    {
        CallLog::Record(std::string("MenuManager::HideCharacter ") + (name ? name : "(null)") + " " +
                        std::to_string(menu));
    }
    // The menu on top of the stack: its movie handle and its two movie
    // references (either may be absent).
    struct TopMenu
    {
        std::int32_t movieHandle = 0;
        MenuMovie* movies[2] = {};
    };
    // The top menu, null while the stack is empty.
    const TopMenu* GetTopMenu() const { return topMenu; }

    std::map<std::int32_t, Movie> m_movies;
    std::int32_t m_currentMovie = -1;
    bool menuRequest = false;
    std::int32_t topMovieTime = 0;
    std::set<std::string> visibleClips;
    TopMenu* topMenu = nullptr;

    // Movie loads by resource id (options: four flags) make the movie
    // current; the loading-screen movie has a slot of its own (-1 empty).
    // The index answered is the id itself.
    // The host loads the movie's file (unloading the others first when a
    // is set), with b as its root flag and c fitting its stage to the screen.
    std::int32_t LoadMovie(std::int32_t id, bool a, bool b, bool c, bool d);
    void LoadLoadingMovie(std::int32_t id)
    {
        CallLog::Record("MenuManager::LoadLoadingMovie " + std::to_string(id));
        m_loadingMovie = id;
    }
    void CloseLoadingMovie()
    {
        CallLog::Record("MenuManager::CloseLoadingMovie " + std::to_string(m_loadingMovie));
        m_loadingMovie = -1;
    }
    // The movie layer's bitmap preparation of the current movie (draw off).
    void PrecacheBitmaps(bool draw) { CallLog::Record(std::string("RenderFX::precacheBitmaps ") + (draw ? "1" : "0")); }
    void PopState(std::int32_t index, bool activeOnly)
    {
        CallLog::Record("MenuManager::PopState " + std::to_string(index) + (activeOnly ? " active" : " all"));
    }
    // The state on top of a movie's menu stack (what tests set; null for an
    // empty stack), the stack brought up to date after a pop, the movies told
    // that loading is done (recorded), and whether the menu stack can be used
    // at all (what tests set).
    MenuBase* GetTopState(std::int32_t movie) const
    {
        auto found = topStates.find(movie);
        return found == topStates.end() ? nullptr : found->second;
    }
    std::map<std::int32_t, MenuBase*> topStates;
    void RefreshStack(std::int32_t movie) { CallLog::Record("MenuManager::RefreshStack " + std::to_string(movie)); }
    void OnLoadingDone() { CallLog::Record("MenuManager::OnLoadingDone"); }
    bool IsMenuStackUsable() const { return menuStackUsable; }
    bool menuStackUsable = true;
    std::int32_t m_loadingMovie = -1;

    // ---- What the game states call: menu states by name in a movie (-2
    // every movie; the states tests register), a label's text in a movie,
    // popping every menu (active ones too, or not), the loading screen
    // opened, every movie laid out or unloaded, a movie's root children all
    // hidden but one, and a host function registered for an event on the
    // dispatcher a script class's static method answers (all recorded); whether the top movie has a menu on its stack
    // or a component movie is what tests set; the briefing flag byte.
    MenuBase* FindState(const std::string& name, std::int32_t /*movie*/)
    {
        auto found = states.find(name);
        return found == states.end() ? nullptr : found->second;
    }
    void SetLabelText(std::int32_t movie, const std::string& path, const std::string& text)
    {
        CallLog::Record("MenuManager::SetLabelText " + std::to_string(movie) + " " + path + " \"" + text + "\"");
    }
    void PopAllMenus(bool activeToo);
    // Every menu of a movie (-1 the current one, -2 every movie), or only
    // its active ones (recorded); the host hides the pushed menus' clips.
    void PopAllMenus(std::int32_t movie, bool activeOnly);
    void OpenLoadingMovie(bool newHud)
    {
        CallLog::Record(std::string("MenuManager::OpenLoadingMovie ") + (newHud ? "new" : "kept"));
    }
    void LayoutMovies() { CallLog::Record("MenuManager::LayoutMovies"); }
    // The host also stops the movie player, which the next load starts again.
    void UnloadAllMovies();
    void ShowOnlyRootChild(std::int32_t movie, const std::string& name)
    {
        CallLog::Record("MenuManager::ShowOnlyRootChild " + std::to_string(movie) + " " + name);
    }
    using EventHandler = void (*)(const char* event);
    void AddScriptEventListener(std::int32_t movie, const char* package, const char* className, const char* method,
                                const char* event, EventHandler handler)
    {
        CallLog::Record("MenuManager::AddScriptEventListener " + std::to_string(movie) + " " + package + " " +
                        className + " " + method + " " + event + (handler ? "" : " (null)"));
    }
    // A menu state pushed on its movie (-2: the movie that holds it), and an
    // event dispatched on a movie's stage with the named fields of its event
    // object, each as text (recorded).
    void PushState(MenuBase* state, std::int32_t movie, bool show)
    {
        CallLog::Record("MenuManager::PushState " + (state ? state->GetName() : std::string("(null)")) + " " +
                        std::to_string(movie) + (show ? " true" : " false"));
    }
    using EventFields = std::vector<std::pair<std::string, std::string>>;
    void DispatchStageEvent(std::int32_t movie, const std::string& event, const EventFields& fields)
    {
        std::string line = "MenuManager::DispatchStageEvent " + std::to_string(movie) + " " + event;
        for (const auto& field : fields)
            line += " " + field.first + "=" + field.second;
        CallLog::Record(line);
    }
    // The static method of a script class of a movie, answered as a number
    // (the answers tests set; 0 for any other), and the movie's controller
    // input switched on or off (recorded).
    double CallStaticMethod(std::int32_t movie, const std::string& package, const std::string& className,
                            const std::string& method)
    {
        auto found = staticAnswers.find(package + "." + className + "." + method);
        return movie >= 0 && found != staticAnswers.end() ? found->second : 0.0;
    }
    std::map<std::string, double> staticAnswers;
    void SetControllerEnabled(std::int32_t movie, std::int32_t controller, bool on)
    {
        CallLog::Record("RenderFX::setControllerEnabled " + std::to_string(movie) + " " + std::to_string(controller) +
                        (on ? " true" : " false"));
    }
    // What the main menu calls: a static method of a script class with one
    // text argument (recorded, answered as above), a movie variable (-2 every
    // movie, -1 the current one; the value as text), the current movie
    // advanced by some milliseconds, the menu stack's listeners attached to
    // a movie's stage, an on-screen keyboard state added, a state pushed by
    // name, and every menu state's texts refreshed (all recorded).
    double CallStaticMethod(std::int32_t movie, const std::string& package, const std::string& className,
                            const std::string& method, const std::string& argument)
    {
        CallLog::Record("MenuManager::CallStaticMethod " + std::to_string(movie) + " " + package + "." + className +
                        "." + method + " " + argument);
        return CallStaticMethod(movie, package, className, method);
    }
    void SetMovieVariable(const std::string& name, const std::string& value, std::int32_t movie)
    {
        CallLog::Record("MenuManager::SetMovieVariable " + name + "=" + value + " " + std::to_string(movie));
    }
    void UpdateCurrentMovie(std::int32_t ms)
    {
        CallLog::Record("RenderFX::update " + std::to_string(m_currentMovie) + " " + std::to_string(ms));
    }
    void AttachMenuStack(std::int32_t movie)
    {
        CallLog::Record("MenuManager::AttachMenuStack " + std::to_string(movie));
    }
    void AddKeyboardState() { CallLog::Record("MenuManager::AddState MenuKeyboard"); }
    void PushState(const std::string& name, std::int32_t movie, bool show)
    {
        CallLog::Record("MenuManager::PushState " + name + " " + std::to_string(movie) + (show ? " true" : " false"));
    }
    void RefreshTexts() { CallLog::Record("MenuManager::RefreshTexts"); }
    bool TopMovieHasMenu() const { return topMovieHasMenu || !m_pushedMenus.empty(); }
    std::map<std::string, MenuBase*> states;
    // What the HUD's movie set-up calls: a movie made current, a state added
    // to the movies (owned from then on and found by its name), a movie's
    // input switched on or off and every state's post-load hook (recorded).
    void SetCurrentMovie(std::int32_t index)
    {
        CallLog::Record("MenuManager::SetCurrentMovie " + std::to_string(index));
        m_currentMovie = index;
    }
    void AddState(MenuBase* state, std::int32_t movie)
    {
        CallLog::Record("MenuManager::AddState " + state->GetName() + " " + std::to_string(movie));
        states[state->GetName()] = state;
        m_addedStates.emplace_back(state);
    }
    void SetMovieInputEnabled(std::int32_t movie, bool on, bool activeOnly)
    {
        CallLog::Record("MenuManager::SetMovieInputEnabled " + std::to_string(movie) + (on ? " true" : " false") +
                        (activeOnly ? " active" : " all"));
    }
    void NotifyStatesLoaded() { CallLog::Record("MenuManager::NotifyStatesLoaded"); }
    // What the HUD's visibility and notifications call: a movie made active
    // or inactive (hidden, fading out), and a text clip's text (as HTML or
    // plain) written by its path in a movie (recorded).
    void SetMovieActive(std::int32_t movie, bool active);
    void SetClipText(std::int32_t movie, const std::string& path, const std::string& text, bool html);
    std::vector<std::unique_ptr<MenuBase>> m_addedStates;
    bool topMovieHasMenu = false;
    std::uint8_t m_briefing = 0;

    // ---- The movie player's host callbacks: fonts and files through the
    // resource index, the player's lines into the game's log.
    bool getFontFile(const vantle::String& name, FontFile* file) override;
    brum::IOStream* openFile(const char* name) override;
    void log(int level, const char* text) override;

    // Whether the manager hosts the movie player, and the menus pushed
    // (movie key, clip name) whose clips show until they are popped.
    bool IsMovieHost() const { return m_driver != nullptr; }
    std::vector<std::pair<std::int32_t, std::string>> m_pushedMenus;

private:
    // The movie player started once for the first movie, and stopped with
    // every movie gone; the movies laid out over a screen and, unless
    // layoutOnly, drawn (or their "armoryBG" clips alone).
    void StartPlayer();
    void StopPlayer();
    // Every movie dropped and the player stopped (what unloading them all
    // does, unrecorded).
    void ReleaseMovies();
    void DisplayMovies(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool layoutOnly,
                       bool armoryBackgroundPass);
    // Hides the clips of the menus pushed on a movie (-2 every movie), or
    // of the one of that name alone, and forgets them.
    void HidePushedMenus(std::int32_t key, const std::string& name = {});
    // The clip at a path of a movie the host loaded; empty when none.
    vantle::CharacterHandle FindHostedClip(std::int32_t movie, const std::string& path);
    // What a pushed menu's button does when it is pressed: the pause
    // menu's resume and quit.
    void PressMenuButton(const std::string& menu, const std::string& button);
    MenuButtonPresses m_buttonPresses;

    zanith::video::IVideoDriver* m_driver = nullptr;
    bool m_playerStarted = false;

    struct Unregistered
    {
    };
    explicit MenuManager(Unregistered) {}
};
