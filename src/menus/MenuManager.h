#pragma once

#include "menus/MenuButtonPresses.h"
#include "menus/MenuBase.h"
#include "menus/MenuFlashBase.h"
#include "vantle/HostInterface.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/script/ASValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TouchScreenBase;
namespace brum {
struct CoreEvent;
}
namespace vantle {
struct ASNativeEventState;
class MenuFX;
class RenderFX;
struct RenderState;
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
// buttons doing what the menu's are for. Made without a screen but asked to
// host movies, it loads and plays them without drawing. The menu stacks
// are the menu movies' own; stage events, root variables, clip texts and
// script calls act on the loaded movies.
class MenuManager : public vantle::HostInterface
{
public:
    // A loaded movie: the movie object that plays it (null when the host
    // plays no movies), shared with the runs that may outlive its entry. It
    // updates and draws while active or while its fade delay (ms) runs out,
    // with its stage fitted to the screen or not; a component movie is laid
    // out as one.
    struct Movie
    {
        std::shared_ptr<vantle::RenderFX> movie;
        bool active = true;
        std::int32_t fadeDelay = 0;
        bool fitToScreen = false;
        bool component = false;
        // The movie's root render flag, and whether touches reach it.
        bool rootFlag = false;
        bool inputEnabled = true;
        // The movie as a menu movie (its menu stack holds the states) or as
        // a component movie; null for the other kind.
        vantle::MenuFX* menuMovie = nullptr;
        MenuFlashBase* componentMovie = nullptr;
        // The states the movie took, in attach order (owned; they go before
        // the movie), and its "tvBorder" clip (empty when it has none).
        std::vector<std::unique_ptr<MenuBase>> states;
        vantle::CharacterHandle tvBorder;
        // The milliseconds since the movie's menu stack last changed.
        std::int32_t stackAge = 0;
        // The screen size a fixed-stage movie was told last (0 x 0: none).
        std::int32_t toldWidth = 0;
        std::int32_t toldHeight = 0;
        // Whether the movie has run a frame, and a loading-done notice that
        // waits for it: a movie's script hears its stage's events only once
        // its first frame has run.
        bool ranFrame = false;
        bool loadingDonePending = false;
        // The movie that plays; null when none.
        vantle::RenderFX* Player() const { return movie.get(); }
        // How many characters the movie's root holds; 0 without a movie or
        // a root.
        std::int32_t RootContentCount() const;

        // ---- Frame, screens and input: the pointer record fed last, the
        // viewport of the last device-screen layout, and the clips a second screen shows, places or hides, with the
        // visibility they had before a screen's pass.
        struct Pointer
        {
            float x = 0.0f;
            float y = 0.0f;
            bool down = false;
        } pointer;
        struct DeviceViewport
        {
            std::int32_t width = 0;
            std::int32_t height = 0;
            std::int32_t y = 0;
            std::int32_t stageWidth = 0;
            std::int32_t stageHeight = 0;
        } deviceViewport;
        struct SecondScreenClip
        {
            vantle::CharacterHandle clip;
            float x = 0.0f;
            float y = 0.0f;
            vantle::ASValue xScale;
            vantle::ASValue yScale;
            std::int32_t depth = 0;
        };
        std::vector<SecondScreenClip> secondScreenClips;
        std::vector<vantle::CharacterHandle> deviceShownClips;
        std::vector<vantle::CharacterHandle> deviceHiddenClips;
        std::vector<std::pair<vantle::CharacterHandle, bool>> savedVisibility;
        std::vector<vantle::CharacterHandle> keptHidden;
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
    // The movie host over the driver; without a driver the manager keeps its
    // table of movies (their keys, flags and the current one) and plays none.
    explicit MenuManager(zanith::video::IVideoDriver* driver);
    ~MenuManager() override;
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    // The movie host without a screen: movies load through the resource
    // index and play, nothing is drawn (a headless host).
    MenuManager(zanith::video::IVideoDriver* driver, bool hostMovies);

    // The movie of an index, -1 for the current one; null when absent.
    Movie* GetMovie(std::int32_t index);

    void Update(std::int32_t dt);
    // Whether a movie advanced since the last drawn frame; the frame's
    // drawing is over when the flag is cleared.
    bool NeedsRedraw() const { return m_redrawPending; }
    void ClearRedrawFlag();
    // Whether the screen's movies may draw otherwise than in the last frame
    // drawn (DisplayMovies on the device screen): another set of movies to
    // draw, or one of them changed (vantle::RenderFX::hasDisplayChanged), or
    // the HUD's scales. A frame may be left undrawn while it is false.
    bool HasChangedSinceDrawn();
    // The design size the movies are laid out for without a screen.
    static constexpr std::int32_t kDesignWidth = 1024;
    static constexpr std::int32_t kDesignHeight = 768;
    // The milliseconds since the current movie's menu stack last changed
    // (0 without a current movie); the loading pump compares it with 1500.
    std::int32_t GetTopMovieTime() const;
    // Whether the clip of that name in the first live movie that has it
    // (key order) shows; false when no live movie has it.
    bool HasVisibleClip(const std::string& name);
    // An event sent to the clip at a path ("root." is the movie's root) of
    // every loaded movie that has it.
    void DispatchEvent(const std::string& path, const std::string& event);
    // The key handler for presses and releases; true when a pushed menu of
    // the host took the key, which then goes no further: the system back
    // (54) or the menu's back button (123) pressed while the menu on top
    // names its back button (its page's member "menuBack", which its
    // movie's script sets and presses for the key).
    bool OnKey(std::int32_t code, bool pressed);
    // A framework key event (pressed or released) handed to every loaded
    // movie, active or not, in key order: the focused field of a movie
    // edits its text with it.
    void OnEvent(const brum::CoreEvent& event);
    // A menu pushed by its clip's name, in every movie or in one; a
    // component movie is told on its stage instead ("PUSH_MENU").
    void PushMenu(const std::string& name);
    void PushMenu(const std::string& name, std::int32_t parameter);
    // Whether the push of a menu by its name would reach it: a movie holds
    // its clip, or the current movie is a component movie whose script
    // keeps a menu stack ("MenusStack").
    bool CanPushMenu(const std::string& name);
    // A pushed menu's clip hidden and the menu forgotten; a component movie
    // on top is told on its stage ("POP_MENU").
    void PopMenu(const std::string& name);
    // The clip at a path in the first live movie of the selection (-2
    // every movie in key order) that has it: shown and played from its
    // start (its first two frames run at once), or stopped and hidden.
    void ShowClip(const char* path, std::int32_t index);
    void HideClip(const char* path, std::int32_t index);
    // Shown and played from a label.
    void ShowClipAtLabel(const char* name, const char* label, std::int32_t menu);
    // The clip at a path below the root of the movie of that key (-1 the
    // current one), live or not; a leading "root." names the root. Empty
    // when the key is not loaded or the path does not resolve.
    vantle::CharacterHandle FindClip(std::int32_t movie, const std::string& path);

    std::map<std::int32_t, Movie> m_movies;
    std::int32_t m_currentMovie = -1;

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
    void PrecacheBitmaps(bool draw);
    // The top state of the first selected menu movie whose stack is not
    // empty popped: it plays "hide", the state below it "show".
    void PopState(std::int32_t index, bool liveOnly);
    // The state on top of a movie's menu stack; null for an empty stack. The
    // stack brought up to date after a pop (the top state shown), and the
    // resident movie told that loading is done
    // ("ON_LOADING_DONE" on its stage, after the frame step that runs its
    // first frame when it has run none yet).
    MenuBase* GetTopState(std::int32_t movie) const;
    bool IsStateOnStack(const MenuBase* state) const;
    void RefreshStack(std::int32_t movie);
    void OnLoadingDone();
    std::int32_t m_residentMovie = -1;
    // Movies are laid out but not drawn (the briefing sets it).
    bool m_suppressDraw = false;

    // ---- What the game states call: menu states by name over the selected
    // live movies (-2 every movie; key order, then attach order), a label's
    // text in a movie, popping every menu (active ones too, or not), the
    // loading screen opened, every movie laid out or unloaded, a movie's
    // root children all hidden but one, and a host function registered for
    // an event on the dispatcher a script class's static method answers;
    // the briefing flag byte.
    MenuBase* FindState(const std::string& name, std::int32_t movie);
    // The HTML text of the text field at a path below the start clip (an
    // empty start: below the root) of the movie of that key, made ready by
    // FormatText; reserved is not used. Nothing for a key not loaded or a
    // path that does not resolve.
    void SetClipHtmlText(const char* path, const char* text, const vantle::CharacterHandle& start,
                         std::int32_t reserved, std::int32_t index);
    void PopAllMenus(bool activeToo);
    // Every menu of a movie (-1 the current one, -2 every movie), or only
    // its active ones; the pushed menus' clips are hidden too.
    void PopAllMenus(std::int32_t movie, bool activeOnly);
    void LayoutMovies();
    // The host also stops the movie player, which the next load starts again.
    void UnloadAllMovies();
    void ShowOnlyRootChild(std::int32_t movie, const std::string& name);
    // A menu state pushed on its movie (-2: the movie that holds it), and an
    // event dispatched on a movie's stage with the named fields of its event
    // object, each as text.
    // The state goes on the stack of the first selected menu movie it
    // belongs to: the old top plays "hide", the state "show".
    void PushState(MenuBase* state, std::int32_t movie, bool liveOnly);
    // The fields' texts become values: "true" and "false" booleans, a
    // decimal number a number, any other text a string; a dotted name
    // ("data.nbTime") is a member of a script object under the name before
    // the dot.
    using EventFields = std::vector<std::pair<std::string, std::string>>;
    void DispatchStageEvent(std::int32_t movie, const std::string& event, const EventFields& fields);
    // The static method of a script class of a movie, answered as a number
    // (0 when the movie, the class or the method is missing or the answer is
    // undefined), and the movie's controller input switched on or off.
    double CallStaticMethod(std::int32_t movie, const std::string& package, const std::string& className,
                            const std::string& method);
    void SetControllerEnabled(std::int32_t movie, std::int32_t controller, bool on);
    // What the main menu calls: a static method of a script class with one
    // text argument (answered as above), a movie variable (-2 every movie, -1
    // the current one; the value as text), the current movie advanced by
    // some milliseconds, the menu stack's listeners attached to a movie, an
    // on-screen keyboard state added, a state pushed by name, and every
    // movie's texts laid out again.
    double CallStaticMethod(std::int32_t movie, const std::string& package, const std::string& className,
                            const std::string& method, const std::string& argument);
    // A variable of the root of the selected live movies (the first for a
    // key, each for -2), made when missing. Reading: undefined for a missing
    // member, the number 0 for a movie not loaded.
    void SetRootVariable(const char* name, const vantle::ASValue& value, std::int32_t index);
    vantle::ASValue GetRootVariable(const std::string& name, std::int32_t movie);
    void UpdateCurrentMovie(std::int32_t ms);
    // The script menu stack's pushes and pops listened to on a movie: the
    // host's two listeners, which take no action, on the dispatcher its
    // "MenusStack" class answers.
    void AttachMenuStack(std::int32_t movie);
    // The on-screen keyboard's state (MenuKeyboard, "keyboard") added to the movies.
    void AddKeyboardState();
    void PushState(const std::string& name, std::int32_t movie, bool liveOnly);
    // Every movie's text fields laid out again (a changed language or font).
    void RefreshTexts();
    // Whether a state tops the current movie's menu stack or a pushed menu's
    // clip shows.
    bool TopMovieHasMenu() const { return GetTopState(-1) != nullptr || !m_pushedMenus.empty(); }
    // What the HUD's movie set-up calls: a loaded movie (not -1) made
    // current; a state added to the movies: the first selected live movie
    // that has a clip of its name takes it (owned from then on, attached and
    // known to a menu movie's stack), else it stays unattached; touches to
    // the selected movies (-1 the current one, -2 every one; with liveOnly
    // the live ones) switched on or off, their focus cleared.
    void SetCurrentMovie(std::int32_t index);
    void AddState(MenuBase* state, std::int32_t movie);
    void SetInputEnabled(bool enabled, std::int32_t index, bool liveOnly);
    // The key of the loaded movie an added state of that name belongs to,
    // live or not; -1 when none.
    std::int32_t FindMovieOfState(const char* name) const;
    // Whether a menu shows: always while the current movie is a component
    // movie, else whether an added state of the selected live movies (-1
    // the current one, -2 every one) is visible.
    bool HasVisibleMenu(std::int32_t index);
    // Every visible added state hidden.
    void HideAllStates();

    // ---- The movies' states and host callbacks: every state of every
    // movie writes its texts again (key order, then attach order), after a
    // change of language; the render callback of the "flush_text" clips,
    // which puts the text drawn so far on the screen before what follows.
    void LocalizeAllStates();
    static void FlushTextCallback(const vantle::RenderState& state, void* userData);
    // The texture of a movie's image, by the device's variant of its name;
    // null when there is none.
    boost::intrusive_ptr<zanith::video::ITexture> getImage(const char* name, ImageRequest* request) override;
    // The index's name of the device's variant of a movie's image ("" when
    // the name has no such variant).
    static std::string ImageVariantName(const char* imageName, std::uint32_t screenWidth);
    // What the HUD's visibility and notifications call: a movie made active
    // (its fade 0) or inactive (hidden, fading out for 2000 ms).
    void SetMovieActive(std::int32_t movie, bool active);
    // A loaded movie (-1: the current one) made current and the only
    // active one; every other movie fades out.
    void ShowOnlyMovie(std::int32_t index);
    // The states no movie took: the host keeps them until it goes, since
    // their makers (the HUD's own states) do not free them.
    std::vector<std::unique_ptr<MenuBase>> m_addedStates;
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
    // (movie key, clip name) whose clips show until they are popped or
    // their movie's script hides them.
    bool IsMovieHost() const { return m_hostMovies; }
    std::vector<std::pair<std::int32_t, std::string>> m_pushedMenus;

    // ---- Menu stacks: the listeners put on a component movie's script
    // menu stack (the dispatcher its "MenusStack" class answers), which
    // take no action.
    void RegisterMenusStackListeners(vantle::RenderFX* movie);
    static void OnMenuPushed(const vantle::ASNativeEventState& state);
    static void OnMenuPoped(const vantle::ASNativeEventState& state);

    // ---- Frame, screens and input: the movies laid out for a screen of
    // that origin and size and, unless layoutOnly, drawn (or only their
    // "armoryBG" clips, before the scene); every movie given its device
    // viewport back after a second screen; the fixed-stage movies told the
    // size of the screen they are drawn on; the second screen attached and
    // left. Touches reach every movie with input from the frame step; the
    // multi-touch feed (the 3D armory) sends each finger with its id.
    void DisplayMovies(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool secondScreen,
                       bool layoutOnly, bool armoryBackgroundPass);
    void RestoreViewports();
    void ResetHudPosition(bool secondScreen);
    void ComputeSecondScreenScale();
    void LeaveSecondScreen();
    void SetMultiTouch(bool enabled);
    // The second screen's clips (a "DualScreen" member on a child or a
    // grandchild of a root) collected once until every movie is unloaded,
    // hidden and shown around each screen's pass, placed for the second
    // screen, and given back their visibility, places and scales.
    void CollectSecondScreenClips();
    void CollectDualScreenClips(Movie* entry, vantle::CharacterHandle& clip, std::int32_t depth);
    void PrepareDeviceScreen();
    void HideForSecondScreen(Movie* entry, vantle::CharacterHandle& clip, std::int32_t depth);
    void PrepareSecondScreen();
    void RestoreAfterScreens();
    // The touch tracker the movies' pointers come from: the application's
    // unless one is set here.
    TouchScreenBase* m_touchTracker = nullptr;
    bool m_multiTouch = false;
    // The dual-screen mode: a second screen is attached (HUD controls then
    // take their alternative layout values), and the second-controller
    // switch (pointer controller 1 of the movies goes on again with the
    // first when a finger leaves the HUD).
    bool m_secondScreen = false;
    bool m_secondController = false;
    float m_secondScreenScale = 0.0f;
    bool m_scalesChanged = false;
    bool m_clipsCollected = false;
    std::int32_t m_tvMarginPercent = 2;

    // ---- Event table and component movies: a handler of the event
    // table's kind added as host listener for an event on the dispatcher
    // that a script class's static method answers (nothing when the movie,
    // the class or a dispatcher is missing).
    void AddScriptEventListener(std::int32_t movie, const char* package, const char* className, const char* method,
                                const char* event, vantle::NativeEventHandler handler);
    // An event with no arguments on the stage of a loaded movie (by key;
    // nothing for a key not loaded), the movie held until its listeners
    // return, whatever they unload.
    void PushStageEvent(std::int32_t movie, const char* event);

private:
    // The movie player started once for the first movie, and stopped with
    // every movie gone; the movies laid out over a screen and, unless
    // layoutOnly, drawn (or their "armoryBG" clips alone).
    void StartPlayer();
    void StopPlayer();
    // The movies a selector picks: a key (-1 the current one), -2 every
    // one in key order; with liveOnly only the live ones.
    std::vector<Movie*> SelectMovies(std::int32_t index, bool liveOnly);
    // Hides the clips of the menus pushed on a movie (-2 every movie), or
    // of the one of that name alone, and forgets them.
    void HidePushedMenus(std::int32_t key, const std::string& name = {});
    // The pushed menus of a movie that its script closed (hid) forgotten.
    void ForgetClosedMenus(std::int32_t key);
    MenuButtonPresses m_buttonPresses;

    // The clip at a path in the first selected live movie that has it.
    vantle::CharacterHandle FindLiveClip(const char* path, std::int32_t index);
    // The movie's states made from its "menu_" clips, and its "flush_text"
    // clips and "tvBorder" clip found, once it has loaded.
    void TakeMovieClips(Movie& entry);
    // An event field's text as a script value (see DispatchStageEvent).
    static vantle::ASValue TextValue(const std::string& text);
    // An event with its named values on a movie's stage (the caller holds a
    // MovieRun of the movie from before it makes the values until they are
    // gone); a new script object of the movie's player (with one text
    // member when named).
    using StageField = std::pair<std::string, vantle::ASValue>;
    void DispatchOnStage(Movie& movie, const char* event, const std::vector<StageField>& fields);
    static vantle::ASValue NewStageObject(Movie& movie, const char* member, const std::string& text);
    // "PUSH_MENU" or "POP_MENU" with the menu's name, when the key is a
    // loaded component movie.
    bool DispatchComponentMenu(std::int32_t movie, const char* event, const std::string& name);
    // The clip of a menu of that name in the movie shown and kept as
    // pushed; false when the movie has no such clip.
    bool ShowPushedMenu(const std::string& name, std::int32_t parameter);
    // The key of the first movie that holds a clip of that name, if any.
    bool FindMovieOfClip(const std::string& name, std::int32_t& key);
    // Every movie laid out for the screen, or the design size without one.
    void LayOutForScreen();
    // The pops of PopAllMenus.
    void PopEveryMenu(std::int32_t movie, bool activeOnly);
    bool m_redrawPending = false;
    // The movies the device screen draws, in drawing order, as the last
    // frame drew them.
    using DrawnMovies = std::vector<std::pair<std::int32_t, const vantle::RenderFX*>>;
    DrawnMovies m_drawnMovies;
    bool m_drawnOnce = false;
    // Whether DisplayMovies draws the movie of that key (a movie with a
    // player, a screen, not left out in a match or under the mission page).
    bool DrawsMovie(std::int32_t key, const Movie& entry, bool multiplayer) const;
    // The movies the device screen's next frame draws, in drawing order.
    DrawnMovies MoviesToDraw();

    // A movie's own code runs (its frame step, its input, an event or a
    // static method of its scripts): the movie is held until it returns,
    // whatever the code unloads meanwhile, and a stop of the player asked
    // for meanwhile waits until the outermost run is over. The map entry of
    // an unloaded movie goes at once.
    class MovieRun
    {
    public:
        MovieRun(MenuManager& host, const Movie& movie);
        ~MovieRun();
        MovieRun(const MovieRun&) = delete;
        MovieRun& operator=(const MovieRun&) = delete;

    private:
        MenuManager& m_host;
        std::shared_ptr<vantle::RenderFX> m_held;
    };
    std::int32_t m_runDepth = 0;
    bool m_stopPending = false;
    // The keys a selector picks, for loops whose movies may unload others.
    std::vector<std::int32_t> SelectKeys(std::int32_t index, bool liveOnly);

    // ---- Frame, screens and input (private part).
    // The movies' own frame step: the fade, the catch-up switch, the text
    // effects and the touch feed of one movie; false when its fade ran out
    // in this frame, which leaves it out of the rest of the step.
    bool UpdateMovie(std::int32_t key, std::int32_t dt, bool catchUp);
    void FeedTouches(Movie& entry);
    bool CatchUpFrames() const;
    void UpdateTextEffects(const Movie& entry) const;
    // The HUD overlays' backgrounds sized over the whole screen.
    void SizeHudOverlays() const;
    // The screen size the application keeps (the driver's without one).
    void DeviceScreenSize(std::int32_t& width, std::int32_t& height) const;
    void SecondScreenModeSize(std::int32_t& width, std::int32_t& height) const;
    // The stage of the fixed-stage movies for a screen, kept from the last
    // screen whose size it could be computed for.
    void LogicalStageSize(std::int32_t& width, std::int32_t& height);
    std::int32_t m_logicalWidth = 1024;
    std::int32_t m_logicalHeight = 682;
    // A fixed-stage movie told a screen's size ("resetHudPosition"), and
    // the live ones that ran a frame told the device screen's when it is
    // not the size they were told last (a resized window, a movie new to
    // the screen).
    void TellScreenSize(std::int32_t key, std::int32_t width, std::int32_t height);
    void TellChangedScreenSize();
    // One movie placed and scaled for the second screen.
    void PlaceOnSecondScreen(Movie& entry, Movie::SecondScreenClip& record, bool& ratioKnown, std::int32_t& offset);

    zanith::video::IVideoDriver* m_driver = nullptr;
    bool m_hostMovies = false;
    bool m_playerStarted = false;

    struct Unregistered
    {
    };
    explicit MenuManager(Unregistered) {}
};
