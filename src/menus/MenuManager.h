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

// The game's host of the movie player: its movies by resource id in key
// order (the current one, the resident loading-screen movie), each active
// or fading out after it was made inactive, with its root flag, stage fit,
// kind and whether touches reach it; the states added to the movies, found
// by name.
//
// Made with a video driver (the program's start-up on a real driver), it
// also plays them: it opens movie and font files through the resource
// index, loads the movies it is asked for, advances the live ones, draws
// them over the frame, writes clip texts, shows a pushed menu's clip until
// it is popped, and gives the pushed menu the pointer and the keys, its
// buttons doing what the menu's are for. The menu stacks, stage events,
// root variables and script calls are not built yet: those operations are
// still recorded, and the pending menu request, the top movie's time, the
// visible clips, the top menu and the answers of script calls are what
// tests set.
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
        // The movie's root render flag, and whether touches reach it.
        bool rootFlag = false;
        bool inputEnabled = true;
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

    // A movie by resource id made current and answered by its key (the id
    // itself); one already loaded only becomes current. Otherwise the other
    // movies are unloaded first with unloadOthers, and the new entry keeps
    // the root flag, whether its stage fits the screen and whether it is a
    // component movie; the host loads its file.
    std::int32_t LoadMovie(std::int32_t id, bool unloadOthers, bool rootFlag, bool fitToScreen, bool componentMovie);
    // The resident component movie (the loading screen, 14203): loaded once
    // under m_residentMovie, drawing no longer suppressed; and unloaded.
    static constexpr std::int32_t kResidentMovieId = 14203;
    void LoadResidentMovie(bool unloadOthers);
    void UnloadResidentMovie();
    // One movie dropped (an absent key: nothing); the current key and the
    // resident key forget it.
    void UnloadMovie(std::int32_t key);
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
    std::int32_t m_residentMovie = -1;
    // Movies are laid out but not drawn (the briefing sets it).
    bool m_suppressDraw = false;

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
    // The on-screen keyboard's state, "MenuKeyboard", added to the movies.
    void AddKeyboardState();
    void PushState(const std::string& name, std::int32_t movie, bool show)
    {
        CallLog::Record("MenuManager::PushState " + name + " " + std::to_string(movie) + (show ? " true" : " false"));
    }
    void RefreshTexts() { CallLog::Record("MenuManager::RefreshTexts"); }
    bool TopMovieHasMenu() const { return topMovieHasMenu || !m_pushedMenus.empty(); }
    std::map<std::string, MenuBase*> states;
    // What the HUD's movie set-up calls: a loaded movie (not -1) made
    // current; a state added to the movies (owned from then on
    // and found by its name); touches to the selected movies (-1 the
    // current one, -2 every one; with liveOnly the live ones) switched on or
    // off, their focus cleared; and every state's post-load hook (recorded).
    void SetCurrentMovie(std::int32_t index);
    void AddState(MenuBase* state, std::int32_t movie);
    void SetInputEnabled(bool enabled, std::int32_t index, bool liveOnly);
    void NotifyStatesLoaded() { CallLog::Record("MenuManager::NotifyStatesLoaded"); }
    // What the HUD's visibility and notifications call: a movie made active
    // (its fade 0) or inactive (hidden, fading out for 2000 ms), and a text clip's text (as HTML or
    // plain) written by its path in a movie (recorded).
    void SetMovieActive(std::int32_t movie, bool active);
    void SetClipText(std::int32_t movie, const std::string& path, const std::string& text, bool html);
    std::vector<std::unique_ptr<MenuBase>> m_addedStates;
    bool topMovieHasMenu = false;
    std::uint8_t m_briefing = 0;

    // A text made ready for a movie's text field: every '|' becomes the byte
    // 0x11 and a space before one of ! $ % + - : ; ? a no-break space
    // (U+00A0), so that the sign cannot start a line; every other byte,
    // valid UTF-8 or not, is copied unchanged.
    static void FormatText(vantle::String& out, const char* text);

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
    // The movies a selector picks: a key (-1 the current one), -2 every
    // one in key order; with liveOnly only the live ones.
    std::vector<Movie*> SelectMovies(std::int32_t index, bool liveOnly);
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
