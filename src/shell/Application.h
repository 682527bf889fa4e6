#pragma once

#include "brum/App.h"
#include "online/OnlineServicesManager.h"
#include "online/SocialLinks.h"
#include "records/PerformanceProfile.h"
#include "resources/DataPaths.h"
#include "graphics/GraphicsSettings.h"
#include "graphics/RenderSettings.h"
#include "shell/FrameRedraw.h"
#include "keynav/KeyNavigationState.h"
#include "shell/MenuKeyNavHost.h"

#include "zanith/gui/IGUIStaticText.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"
#include "zanith/core/vector3d.h"

namespace brum {
class TlsNode;
}
namespace zanith {
class IDevice;
class ILogger;
namespace video {
class IVideoDriver;
}
} // namespace zanith

class AccelerometerBase;
class AvatarsManager;
class CWlanIPhone;
class FileSystemBrum;
class GameState;
class GyroscopeAndroid;
class MenuFlashBase;
class StringTable;
class TouchScreenAndroid;
class VirtualKeyboardRequest;
namespace vantle {
class EditTextCharacter;
class RenderFX;
} // namespace vantle

// The game's application object over the framework's App: one exists
// (s_instance), made by CreateApplication. It owns the engine device and the
// services the game builds over the framework (touch tracker, accelerometer
// and gyroscope wrappers, file-system adapter, transport, string table,
// debug texts), answers the framework's creation settings and runs the
// game's frame: start-up in the first frames, then input, network, states,
// rendering and sound once per frame. The game application (iFPS) derives
// from it and answers the game-level queries from its current state.
//
// The frame runs on the main thread; the data-path services run on any
// thread, each resolving into a buffer of its own.
class Application : public brum::App
{
public:
    // impl: the platform layer (null for the framework's base layer).
    explicit Application(brum::ImplAppBase* impl);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* s_instance;
    // Debug drawing of the level's objects, and of the cover zones.
    static bool s_debugDrawing;
    static bool s_coverDebug;
    // The render settings the level scene, the post effects and the water
    // read (RenderSettings), under the application's names.
    static inline std::int32_t& s_viewDistance = RenderSettings::s_viewDistance;
    static inline bool& s_lensDirt = RenderSettings::s_lensDirt;
    static inline bool& s_sunOff = RenderSettings::s_sunOff;
    static inline bool& s_screenOverride = RenderSettings::s_screenOverride;
    static inline std::int32_t (&s_screenOverrideSize)[2] = RenderSettings::s_screenOverrideSize;
    static inline bool& s_shadowMaps = RenderSettings::s_shadowMaps;
    static inline bool& s_shadowFitting = RenderSettings::s_shadowFitting;
    static inline bool& s_planeReflection = RenderSettings::s_planeReflection;
    static inline bool& s_distortionMap = RenderSettings::s_distortionMap;
    static inline bool& s_outline = RenderSettings::s_outline;
    static inline bool& s_portalCurtains = RenderSettings::s_portalCurtains;
    static inline bool& s_portalDebug = RenderSettings::s_portalDebug;
    static inline bool& s_hideGameObjects = RenderSettings::s_hideGameObjects;
    static inline std::int32_t& s_segmentCacheInterval = RenderSettings::s_segmentCacheInterval;
    static inline float& s_minimumScreenSize = RenderSettings::s_minimumScreenSize;
    static inline float& s_sortDistance = RenderSettings::s_sortDistance;
    static inline std::int32_t& s_graphicsLevel = RenderSettings::s_graphicsLevel;
    static inline bool& s_highQualityWater = RenderSettings::s_highQualityWater;
    // The high-definition menus: a movie file opens as its "_HD" variant
    // when the resource index has one. Off: the content makes one form of
    // each movie.
    static inline bool s_flashHD = false;

    // The factory main hands the framework: builds the one game application
    // (a second call constructs nothing), keeps the command line in the
    // framework's globals, and answers s_instance.
    static brum::App* CreateApplication(int argc, char** argv);
    static Application* CreateInstance();

    // The framework's operations.
    bool OnEvent(const brum::CoreEvent& event) override;
    bool Init(CreationSettings& settings) override;
    // The game's creation settings in the framework's record.
    static void FillCreationSettings(CreationSettings& settings);
    // The framework's frame operation: the game's frame.
    void Update() override { Frame(); }
    bool SupportsExternalDisplay() const { return false; }

    // Start-up steps 0 (device, adapter, wrappers) and 1 (Init with the device).
    void StartupStep(std::int32_t step);
    // Keeps the engine device (releasing any earlier one) and prepares the
    // driver, the texture manager, the debug texts and the frame clock.
    virtual bool Init(const boost::intrusive_ptr<zanith::IDevice>& device);
    using brum::App::Shutdown;
    // Ends the game: disconnects a multiplayer level, destroys the transport
    // and stops the frame loop; always true.
    virtual bool Shutdown(bool game);

    // The frame and its rendering half.
    void Frame();
    virtual void UpdateAndDraw(std::int32_t dt);
    virtual void RenderScreen(std::int32_t screen);
    // One pump step for loading code that blocks the frame loop.
    void UpdateWhileLoading();
    static void PumpWhileLoading();
    // Drops every tracked touch and the pending touch events (the game
    // states do it when they hand over); nothing without an application.
    static void ClearTrackedTouches();
    void UpdateFrameFactor(std::int32_t dt);
    float GetFrameFactor() const { return m_frameFactor; }
    // The next frame does not count the time spent before this call.
    void ResetFrameClock();

    // Game-level queries that the game application answers from its current
    // state; the defaults draw nothing, ask for no clear and render always.
    virtual bool DrawScene(std::int32_t screen);
    virtual bool DrawOverlay(std::int32_t screen);
    virtual void UpdateStates(std::int32_t dt);
    virtual bool GetClearColor(std::uint32_t& colour);
    virtual bool HasSceneLayer(std::int32_t screen);
    virtual bool DrawsSceneOnScreen(std::int32_t screen);
    // The screen's picture under the menus is the one last drawn
    // (GameState::DrawsStill).
    virtual bool DrawsStill(std::int32_t screen);
    virtual bool NeedsRendering();
    virtual bool IsLoading();
    virtual void ChangeLanguage(std::int32_t language);
    virtual GameState* GetCurrentState() = 0;
    virtual std::int32_t GetCurrentStateType() = 0;

    bool IsNullVideoDriver() const;
    // Errors shown to the player. The platform's alert shows the message
    // without its "|" characters, cut to kAlertTextLimit.
    static constexpr std::size_t kAlertTextLimit = 2067;
    static std::string StripAlertText(const char* message);
    void ShowSystemAlert(const char* title, const char* message, const char* buttonLabel);
    // "ON_ERROR" from the stage of the menu movie on screen; nothing without one.
    void ShowError(const char* message);
    // The multiplayer error popup for a code of the multiplayer error table:
    // deferred codes wait for the next frame. False when a pending
    // custom-match request was processed in place of the error.
    bool ShowErrorMP(std::int32_t code, bool deferred);
    // Frame step: hides the social-network buttons this platform lacks.
    void HideGooglePlusButtons();
    void HideFacebookButtons();
    // Key navigation's state: every focus field and page flag to its
    // starting value (once, from the constructor), and the clears of the
    // page-flag groups: the mode-0 and mode-1 lobby rows, the main menu's
    // option pages and, handing the keys back to the in-game options frame,
    // the in-game option pages (no focus field changes).
    void InitKeyNavigationState();
    void ClearLobbyRowPageFlags();
    void ClearLobbyRowPageFlagsMode1();
    void ClearOptionPageFlags();
    void ResetKeyNavigationState();
    // The lobby and pause button rows' key handlers and resets.
    void NavigateLobbyRow(std::int32_t key);
    void NavigateLobbyRowMode1(std::int32_t key);
    void ResetLobbyRow();
    void ResetLobbyRowMode1();
    void ResetPauseRow();
    void FocusPauseRowFirstButton();
    // The keys held down as the HUD pauses are play's: their releases do
    // not reach the pause row.
    void KeepHeldKeysFromPauseRow();
    // The multiplayer item shop, the armory's weapon selection and the two
    // specialisation menus.
    void NavigateMenuShop(std::int32_t key);
    void NavigateMenuArmorySelect(std::int32_t key);
    void NavigateMenuSpecialization(std::int32_t key);
    void NavigateMenuSpecDetails(std::int32_t key);
    // The back handler, which every released key reaches before the
    // dispatcher (it acts on the system back 54 and the overlay back 56),
    // and the back-only pages, the splash screen and the HUD layout dialog.
    void HandleBackKey(std::int32_t key);
    void NavigateMenuHistory(std::int32_t key);
    void NavigateMenuChangeName(std::int32_t key);
    void NavigateBackOnlyPage(std::int32_t key);
    void NavigateMenuSplashScreen(std::int32_t key);
    void NavigateMenuCustomizeHudDialog(std::int32_t key);
    // The single-player road: the main menu, the level selection, the
    // notification pop-ups, and the death, legal and credits menus.
    void NavigateMenuStartThree(std::int32_t key);
    void NavigateMenuSelectLevel(std::int32_t key);
    void NavigatePopError(std::int32_t key);
    void NavigatePopConfirm(std::int32_t key);
    void NavigatePopConfirmInGame(std::int32_t key);
    void NavigatePopRate(std::int32_t key);
    void NavigatePopBuy(std::int32_t key);
    void NavigatePopPlayerOptions(std::int32_t key);
    void NavigateMenuDeath(std::int32_t key);
    void NavigateMenuLegal(std::int32_t key);
    void NavigateMenuCredits(std::int32_t key);
    // The main menu's option pages that are lists and grids: sounds,
    // cheats, language and advanced, each while its page flag is set.
    void NavigateMenuSounds(std::int32_t key);
    void NavigateMenuCheats(std::int32_t key);
    void NavigateMenuLanguage(std::int32_t key);
    void NavigateMenuAdvanced(std::int32_t key);
    // The profile pages, the social panel, the login, challenges and
    // information menus, and the loading pop-up.
    void NavigateMenuSignature(std::int32_t key);
    void NavigateMenuStats(std::int32_t key);
    void NavigateMenuChallengeDetails(std::int32_t key);
    void NavigateMenuSocial(std::int32_t key);
    void NavigateMenuLogin(std::int32_t key);
    void NavigateMenuChallenge(std::int32_t key);
    void NavigateMenuInfos(std::int32_t key);
    void NavigatePopLoading(std::int32_t key);
    // The in-game options frame beside the page named menuName ("menu_sounds"),
    // and the option pages of both menus' options that the frame hands the
    // keys to: controls, gyroscope, help and the in-game sounds and cheats.
    void NavigateOptionsFrameInGame(std::int32_t key, const std::string& menuName, bool pageEntered);
    void NavigateMenuControls(std::int32_t key);
    void NavigateMenuControlsInGame(std::int32_t key);
    void NavigateMenuGyro(std::int32_t key);
    void NavigateMenuHelp(std::int32_t key);
    void NavigateMenuHelpInGame(std::int32_t key);
    void NavigateMenuSoundsInGame(std::int32_t key);
    void NavigateMenuCheatsInGame(std::int32_t key);
    // The custom game creation menu and the military shop.
    void NavigateMenuCreateCustom(std::int32_t key);
    void NavigateMenuMilitaryShop(std::int32_t key);
    // The multiplayer lobby's play page, the armory's loadouts in both lobby
    // navigation modes and during a match, the match lobby, the custom-games
    // list, the headquarters, the playlist choice, the match report and the
    // debriefing.
    void NavigateMenuPlayerLobbyPlay(std::int32_t key);
    void NavigateMenuArmoryLoadoutsMode0(std::int32_t key);
    void NavigateMenuArmoryLoadoutsMode1(std::int32_t key);
    void NavigateMenuArmory(std::int32_t key);
    void NavigateMenuMatchLobby(std::int32_t key);
    void NavigateMenuJoinCustom(std::int32_t key);
    void NavigateMenuHeadquarters(std::int32_t key);
    void NavigateMenuLobbySelectPlaylist(std::int32_t key);
    void NavigateMenuReport(std::int32_t key);
    void NavigateMenuDebrief(std::int32_t key);
    // The multiplayer start and campaign menus, the mode-1 lobby's play page,
    // the loading screen, military support and difficulty selection.
    void NavigateMenuMpStart(std::int32_t key);
    void NavigateMenuCampaign(std::int32_t key);
    void NavigateMenuPlayerLobbyPlayMode1(std::int32_t key);
    void NavigateMenuLoadingScreen(std::int32_t key);
    void NavigateMenuMilitarySupport(std::int32_t key);
    void NavigateMenuSelectDiff(std::int32_t key);
    // The pause menu's row, the in-game advanced and gyroscope pages, and
    // the main menu's options frame beside the page named menuName.
    void NavigatePauseRow(std::int32_t key);
    void NavigateMenuAdvancedInGame(std::int32_t key);
    void NavigateMenuGyroInGame(std::int32_t key);
    void NavigateOptionsFrame(std::int32_t key, const std::string& menuName, bool pageEntered);
    // The single entry of the menus' keys: the handler of the pop-up or menu
    // on screen gets the key (a released key's code, or the frame's 555 and
    // 666), or none does.
    void DispatchMenuKey(std::int32_t key);
    // A key while the player is in a cutscene: select, confirm and start ask
    // the HUD to skip it; every key forgets start's release, so that the
    // frame does not take it as well.
    void OnCutsceneKey(std::int32_t key);
    // Clears the two HUD-button flags and the two HUD counters, so that the
    // next frame lays the HUD's buttons out anew.
    void ResetHudButtonState();

    // The top menu is the menu manager's current movie: its component movie
    // (null when it is a menu movie or there is none), the movie that plays
    // (its menu movie, else its component movie; null without a current
    // movie) and that movie's focused edit text (null when the focus is
    // elsewhere or its input is off).
    MenuFlashBase* GetTopMenuHandle() const;
    vantle::RenderFX* GetTopMenuMovie() const;
    vantle::EditTextCharacter* GetFocusedTextField() const;

    // Hooks that do nothing on this platform: every pressed key, resume, after
    // the debug overlay, the in-game menu closing, the store's update link
    // and the social-network button; and the screen query that answers false.
    void OnKeyPressedHook(std::int32_t) {}
    void OnResumeHook() {}
    void OnDebugOverlayDrawn() {}
    void OnInGameMenuClosed() {}
    void OpenStoreUpdateLink() {}
    void OnSocialNetworkButton() {}
    bool IsSecondScreenActive() const { return false; }

    // Events and life cycle. The framework's window-state report arrives as
    // OnPlatformPause (1 hidden, anything else shown).
    void OnPlatformPause(int state) override;
    void OnWindowState(bool hidden);
    void OnKeyboardText(const char* text) override { SetKeyboardText(text); }
    void OnKeyboardClosed() override { CloseKeyboardRequest(); }
    void OnInputKind(bool keys) override;
    void OnGameControllers(std::int32_t open) override;
    bool OnOrientation(std::int32_t code);
    bool OnSystemEvent(std::int32_t code);
    bool OnDisplayEvent(std::uint8_t subType);
    void Pause();
    void PauseIfInitialised();
    void Resume();
    void ResumeIfInitialised();
    void RequestPause() { m_pauseRequested = true; }
    void ClearPauseRequest() { m_pauseRequested = false; }
    bool IsPauseRequested() const { return m_pauseRequested; }
    bool IsPaused() const { return m_paused; }
    // Key state by code: codes outside 0-127 are never recorded.
    bool IsKeyDown(std::int32_t code) const;
    bool IsKeyReleased(std::int32_t code) const;
    void ClearKeysDown();
    void ClearKeysReleased();
    // One code's released flag; codes outside 0-127 change nothing.
    void ClearKeyReleased(std::int32_t code);
    void SetLoadingMode(bool on);
    bool IsLoadingMode() const { return m_loadingMode; }
    // The framework's display-mode value: 3 while loading or fixed, else 0.
    std::int32_t GetDisplayMode() const { return m_displayMode; }
    void SetGyroscopeAiming(bool on);
    static bool IsGyroscopeSupported();
    // Blocks about three seconds while the gyroscope settles.
    void Calibrate(bool start);
    // The calibration's wait between two of its console lines, in
    // microseconds: the thread sleeps when it is null. Tests put a short
    // wait in its place so that a calibration does not take three seconds.
    static inline void (*s_calibrationSleep)(std::int32_t microseconds) = nullptr;

    // The request between the platform keyboard and a menu text field,
    // created on first use.
    VirtualKeyboardRequest* GetKeyboardRequest();
    bool IsKeyboardRequestActive() const;
    void CloseKeyboardRequest();
    void SetKeyboardText(const char* text);
    void DeleteKeyboardRequest();
    // Frame step: keeps the platform keyboard and the top menu's focused
    // text field in step.
    void UpdateVirtualKeyboard();

    // Device class and performance profile.
    // The renderer name the classification reads: the video driver's, ""
    // without one.
    virtual const char* GetRendererName() const;
    // Sets the processor-family globals and answers the profile to load.
    const char* DetectDeviceGeneration();
    // Reads the named profile (null: the one with an empty name) from the
    // profiles file into the active profile; false when it is missing, not
    // there or damaged (the active profile is then left as it was).
    bool LoadPerformanceProfile(const char* name);
    // The same over a file's bytes into profile.
    static bool ReadPerformanceProfile(const void* data, std::int32_t size, const char* name,
                                       Structs::PerformanceProfile& profile);
    // This platform's changes to the loaded profile for a logical screen width.
    static void AdjustPerformanceProfile(Structs::PerformanceProfile& profile, std::int32_t screenWidth);
    // Init's step: classify, load the profile it names and adjust it, then
    // take the render settings.
    virtual void DetectDeviceAndLoadProfile();
    // The frame's render settings at start: the overlay range (with its
    // depth ranges) for a graphics processor whose name holds
    // "Generation3"; shadows off on every device; shadow fitting, plane
    // reflection, distortion map and outline from the graphics settings.
    static void ApplyRenderSettings(const char* renderer, const GraphicsSettings& graphics);
    bool IsRenderScaled() const { return m_activeProfile.GetRenderScale() < 1.0f; }
    static float GetDeviceGeneration();

    // Network play.
    void CreateComms(std::int32_t mode, bool host, const char* serverName, std::uint16_t port, std::int32_t extra);
    void DestroyComms();
    void Logout();
    static bool IsNetworkAvailable();
    // When set, answers IsNetworkAvailable in place of the platform (tests).
    static inline bool (*s_networkProbe)() = nullptr;
    bool IsOnlineMode() const;
    bool IsRankedOnlineMode() const;
    // What the weapons' tracer intervals are divided by (1 unless set).
    float GetTracerDivisor() const { return m_tracerDivisor; }
    float m_tracerDivisor = 1.0f;
    bool IsInNetworkSession() const;
    static void SetRoomName(const char* name);
    void AutoStartGame(bool host, const char* roomName);
    void AutoStartGameMode(std::int32_t mode, const char* roomName) { AutoStartGame(mode == 1, roomName); }
    static void ClearAutoStart();
    static void SetLastLobby(std::int32_t id) { s_lastLobby = id; }
    void HandleDeepLink();
    // Makes the social links (their asset starts downloading) the first time;
    // they stay for the rest of the run.
    void CreateSocialLinks();
    void OpenOrbnetPage();
    void OpenSupportPage();
    void OpenSocialPage();
    static char* s_roomName;
    static bool s_autoStartGame;
    static bool s_autoStartGameHost;
    static std::int32_t s_lastLobby;
    // Web host of the social network's pages and the product's identifier there.
    static char s_orbnetHost[64];
    static char s_orbnetProduct[32];
    // The maker's advertising redirect service (its host, with or without a
    // scheme; empty: no redirect links) and the source, cross-promotion and
    // operator codes this product uses there.
    static char s_redirectHost[64];
    static char s_redirectFrom[16];
    static char s_xpr[16];
    static char s_redirectOperator[16];
    // The community site (its pages' base) and the game's pages on the
    // social networks: the social links' defaults.
    static char s_communitySite[96];
    static char s_facebookPage[96];
    static char s_twitterPage[96];
    // The user name the login page is prefilled with ("" for none). There is
    // no stored password: the page's password field always starts empty.
    static char s_loginPrefillName[64];
    // The social network's page, its code percent-encoded.
    static std::string GetOrbnetPageAddress();
    // The social links; null until they are made.
    const SocialLinks* GetSocialLinks() const { return m_socialLinks.get(); }

    // Identity, version, language and angles.
    static const char* GetClientId();
    static const char* GetVersionText();
    static const char* GetFullVersionText();
    static std::int32_t GetPid() { return s_pid; }
    static std::int32_t GetQpi() { return s_qpi; }
    static const char* GetPlatformName() { return s_platform; }
    static const char* GetServicePlatformName() { return "linux"; }
    static std::int32_t GetDeviceLanguage() { return 0; }
    // The movie text's style for the string table's language, or a given one.
    void ApplyLanguageTextStyle();
    static void ApplyLanguageTextStyle(std::int32_t language);
    static float GetAngleDeltaDegrees(float a, float b);
    static float GetAngleDelta(float a, float b);
    static zanith::core::vector3df GetAnglesDeltaDegrees(const zanith::core::vector3df& u,
                                                        const zanith::core::vector3df& v);
    static zanith::core::vector3df GetAnglesDelta(const zanith::core::vector3df& u, const zanith::core::vector3df& v);
    static zanith::core::vector3df InterpolateAnglesDegrees(const zanith::core::vector3df& u,
                                                           const zanith::core::vector3df& v, float t);
    static zanith::core::vector3df InterpolateAngles(const zanith::core::vector3df& u, const zanith::core::vector3df& v,
                                                    float t);
    static float GetSignedAngle(const zanith::core::vector3df& u, const zanith::core::vector3df& v,
                                const zanith::core::vector3df& side);
    // (pitch, yaw) of a direction.
    static zanith::core::vector2df DirectionToAngles(const zanith::core::vector3df& direction);
    static std::string MakeRootPath(const char* name);
    void OnHudNavigationKey(std::int32_t key);
    void SetInMenuSection(bool on) { m_inMenuSection = on; }
    bool IsInMenuSection() const { return m_inMenuSection; }
    bool IsHighResolutionTablet() const;

    // The debug statistics line of the frame with the given figures, and its
    // background colour for a cost (blink: the frame's alternation bit).
    struct DebugFigures
    {
        std::int32_t fps = 0;
        std::int32_t drawCalls = 0;
        std::int32_t sceneCalls = 0;
        std::int32_t menuCalls = 0;
        std::int32_t primitives = 0;
        std::int32_t postDraws = 0;
    };
    std::string ComposeDebugLine(const DebugFigures& figures) const;
    static std::uint32_t DebugLineColour(std::int32_t cost, bool blink);
    static std::uint32_t MemoryWarningColour(std::int32_t warnings);

    // Null until the first frame has created the device.
    zanith::IDevice* GetDevice() const { return m_device.get(); }
    zanith::video::IVideoDriver* GetVideoDriver() const { return m_driver; }

    // The screen in pixels, and the video driver's current viewport, between
    // which touch positions are rescaled.
    std::int32_t GetScreenWidth() const { return m_screenWidth; }
    std::int32_t GetScreenHeight() const { return m_screenHeight; }
    void SetScreenSize(std::int32_t width, std::int32_t height)
    {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    // The screen size made the engine screen's, once the device has taken
    // the window's drawable size (a window sized by the player, full screen
    // switched): the movies' stages, the touches' space and the HUD's scale
    // follow it from this frame on. True when it changed.
    bool FollowScreenSize();
    const zanith::core::recti& GetViewport() const { return m_viewport; }
    void SetViewport(const zanith::core::recti& viewport) { m_viewport = viewport; }
    // While set, touch positions are rescaled only over a menu movie with
    // content or during a cutscene.
    bool IsRescaleRestricted() const { return m_rescaleRestricted; }
    void SetRescaleRestricted(bool restricted) { m_rescaleRestricted = restricted; }

    // Capacity of each thread's path buffer.
    static constexpr std::uint32_t kPathBufferSize = DataPaths::kPathBufferSize;

    // Whether the file is stored in the archives under its hidden name.
    static bool IsArchivedAssetPath(const char* path);
    // Whether path names a ".hkt" file that opens for reading below the data
    // folder.
    static bool IsCachedPhysicsFile(const char* path);
    // The name to open for a data path, in the calling thread's buffer (valid
    // until that thread's next resolution); "" when it does not fit.
    static const char* ResolveDataPath(const char* path);
    // ResolveDataPath of the resource's path; marks the resource used. ""
    // for an id the index does not hold.
    static const char* GetResourcePath(std::int32_t resourceId);

    // The surface switch: while it is off, every level material gets surface
    // type 0 without its textures being looked at.
    bool GetSurfaceSwitch() const { return m_surfaceSwitch != 0; }
    void SetSurfaceSwitch(bool on) { m_surfaceSwitch = on ? 1 : 0; }

    // Product configuration and platform names.
    static std::int32_t s_pid;
    static std::int32_t s_qpi;
    static char s_platform[32];
    static char s_shop[16];
    static std::int32_t s_port;
    // The frame's passes (RenderSettings::s_drawMask).
    static constexpr std::int32_t kStartDrawMask = RenderSettings::kStartDrawMask;
    static inline std::int32_t& s_drawMask = RenderSettings::s_drawMask;
    static bool s_LaunchAutoLogin;

    // Start-up: 0 and 1 pending, 2 sound loading, 3 running.
    std::int32_t m_startupStep = 0;
    std::int32_t m_startupProgress = 20;

    // Members the frame reads, which the start-up, the events and the menus
    // set. Nothing in the game changes the touch-input switch, the held
    // buttons, the gyroscope's mapping, response and axis swap, the look
    // options, the field-of-view factor, the surface footsteps, the tablet
    // resolution or the menus-over-scene switch: they keep their start value.
    boost::intrusive_ptr<zanith::IDevice> m_device;
    zanith::video::IVideoDriver* m_driver = nullptr;
    TouchScreenAndroid* m_touchScreen = nullptr;
    // Whether the platform has a touch screen, asked when the touch tracker
    // is made: the HUD's on-screen controls show only on one.
    bool m_hasTouchScreen = false;
    FileSystemBrum* m_fileSystemAdapter = nullptr;
    AccelerometerBase* m_accelerometer = nullptr;
    GyroscopeAndroid* m_gyroscope = nullptr;
    CWlanIPhone* m_transport = nullptr;
    AvatarsManager* m_avatars = nullptr;
    StringTable* m_stringTable = nullptr;
    Structs::PerformanceProfile m_activeProfile;
    OnlineServicesManager m_onlineServices;
    // The device between start-up steps 0 and 1, and the engine logger installed by Init.
    boost::intrusive_ptr<zanith::IDevice> m_startupDevice;
    boost::intrusive_ptr<zanith::ILogger> m_logger;

    // What the HUD and its controls read of the screen: the display factors
    // (x, y), the HUD scale factors that the HUD movie's viewport takes, and
    // the pending-rescale counter (the HUD engine sets it to 3 when it
    // pushes a layout, the HUD lowers it each time it applies its scale).
    zanith::core::vector2df m_displayFactor{1.0f, 1.0f};
    zanith::core::vector2df m_hudScaleFactors{1.0f, 1.0f};
    std::int32_t m_pendingRescale = 0;
    // The device's high-definition flag (the HUD's 1024 x 768 design and its
    // layout list) and its two second-output flags (while either is set the
    // HUD's controls do not sway). No display of this platform reports
    // either, and external displays are refused, so nothing sets them.
    bool m_highDefinition = false;
    bool m_secondOutputs[2] = {};
    bool HasSecondOutput() const { return m_secondOutputs[0] || m_secondOutputs[1]; }

    bool m_deepLinkPending = false;
    std::uint64_t m_lastFrameTime = 0;
    // The statistics line, a second line, a spare line, the centred message
    // box, another spare line, the keyboard edit box and the memory-warning
    // line; null when not made.
    enum
    {
        kStatisticsLine,
        kSecondLine,
        kSpareLine,
        kMessageBox,
        kOtherSpareLine,
        kKeyboardBox,
        kMemoryWarningLine,
        kDebugTextCount
    };
    boost::intrusive_ptr<zanith::gui::IGUIStaticText> m_debugTexts[kDebugTextCount];
    // Whole screen, menus' first pass, scene pass and debug pass: calls and
    // primitives of each.
    std::int32_t m_drawStatistics[8] = {};
    bool m_gyroscopeAiming = false;
    // Gyroscope aiming: whether a gyroscope delivers readings, the
    // swapped-axis flag, and the look-tripling and look-boost options.
    bool m_gyroscopeAvailable = false;
    bool m_gyroscopeAxisSwap = false;
    bool m_lookTriple = false;
    bool m_lookBoost[2] = {};
    // No option scales the first-person field of view or chooses footsteps
    // by the surface under them: the view keeps its own, the step its sound.
    bool m_loadingMode = true;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    bool m_nativeResolution = false;
    bool m_tabletResolution = false;
    std::int32_t m_screenWidth = 0;
    std::int32_t m_screenHeight = 0;
    std::int32_t m_pendingMPError = -1;
    // The pending code was told once already while no menu could show it:
    // each later frame's retry waits for a menu without telling it again.
    bool m_pendingMPErrorTold = false;
    std::int32_t m_pendingDialogKey = -1;
    char m_dataFolder[512] = {};
    bool m_menusOverScene = true;
    bool m_initialised = false;
    bool m_paused = false;
    std::int32_t m_memoryWarnings = 0;
    bool m_debugOverlay = false;
    std::int32_t m_fps = 0;
    std::int32_t m_countdown = 0;
    bool m_keysDown[128] = {};
    bool m_keysReleased[128] = {};
    bool m_socialRefresh[2] = {true, true};
    // A key code waiting for the back handler, -1 when none.
    std::int32_t m_pendingBackKey = -1;
    // The key whose press a pushed menu of the menu host took, -1 when none:
    // its release acts nowhere else.
    std::int64_t m_menuTakenKey = -1;
    // A controller button that the settings page's rebinding took is
    // followed by the navigation key the platform makes of it, whose press
    // and release are the rebinding's too: kNextNavigationKey until that
    // press comes, then its code until its release, else -1.
    static constexpr std::int64_t kNextNavigationKey = -2;
    std::int64_t m_rebindingKey = -1;
    // Game-pad mode (1 while the player's last input was a key or a game
    // controller's button, 0 after the mouse or a touch), with the game keys
    // in use beside it; the external controller (1 while a game controller
    // is open, else 0).
    bool m_gameKeysActive = false;
    std::int32_t m_xperiaDevice = 0;
    std::int32_t m_mogaState = 0;
    // The Amazon and Kindle device flags the menus ask about: no device of
    // this platform is either, so nothing sets them.
    bool m_amazonDevice = false;
    bool m_kindleDevice = false;
    std::int32_t m_savedHudMode = -1;
    // A request to open the pause menu on its options page, which the next
    // full pause carries out: the page to open and the request itself.
    bool m_openIGMOptions = false;
    std::int32_t m_menuPage = 0;
    // A second screen the game drives: its byte and its counter (either
    // shows one), and the buttons held on its controller, which the pause
    // menu's push lets go.
    bool m_secondScreen = false;
    std::int32_t m_secondScreenCount = 0;
    std::uint32_t m_secondScreenButtons = 0;
    bool DrivesSecondScreen() const { return m_secondScreen || m_secondScreenCount > 0; }
    void ResetSecondScreenButtons() { m_secondScreenButtons = 0; }
    bool m_hudButtonsShown = false;
    bool m_hudButtonsHidden = false;
    std::int32_t m_hudCounters[2] = {};
    std::int32_t m_forcedGeneration = 0;
    std::int32_t m_processorCount = 2;
    bool m_firstFrameDrawn = false;
    bool m_pauseRequested = false;
    bool m_fixedDisplay = false;
    std::int32_t m_displayMode = 0;
    std::int32_t m_displayState = 0;
    bool m_inMenuSection = false;
    // Key navigation of the menus: the handlers' one state record, the host
    // they reach the top menu movie through, and the HUD's navigation hold.
    KeyNavigationState m_keyNavigation;
    MenuKeyNavHost m_keyNavHost;
    bool m_navigationHold = false;
    // The post-login menu and the pending deep link's target.
    std::string m_postLoginMenu;
    std::string m_deepLinkTarget;
    // The menu a deep link leaves for the main menu's first showing (the
    // movies read it through NativeWSOption); emptied from the second
    // showing on.
    std::string m_pendingStartOption;
    // How the last multiplayer match was left: 1 an online match, 2 a local
    // one, 0 otherwise. The main menu reads it on entry (the login page or
    // the local-network page) and resets it; the movies read it through
    // NativeShouldAutoLogin.
    std::int32_t m_multiplayerReturnMode = 0;
    std::unique_ptr<SocialLinks> m_socialLinks;
    // Set by the launch words: an automated load test runs, and levels load
    // without their optional game objects.
    bool m_testRun = false;
    bool m_noGameplay = false;
    // From the performance profile: the post-effects level (none below 1) and
    // whether post effect 3 starts with the machine.
    std::int32_t m_postEffectsLevel = 0;
    bool m_startPostEffect = false;
    // Chosen at start from the device's driver (a desktop's until then).
    GraphicsSettings m_graphicsSettings;
    // World-load options of the performance profile: optional level content
    // (the second graphical-pool, gmap and metatype-pool lists), the extra
    // pooled effect objects, the shadow node, the glow curtain and the
    // number of ragdolls made at load.
    bool m_optionalContent = false;
    bool m_extraEffects = false;
    bool m_shadows = false;
    bool m_glowCurtain = false;
    std::int32_t m_ragdollCount = 0;
    // Computer-controlled humanoids carry a hand prop.
    bool m_humanoidHandProps = false;
    // The folder the data archives are also looked for in while they are
    // opened; the data folder when empty.
    std::string m_archiveDebugFolder;
    // Set once the preloading state has been left.
    bool m_preloadFinished = false;

    // Frame clock and smoothing.
    std::int32_t m_lastDt = 32;
    std::int32_t m_frameTimes[10] = {33, 33, 33, 33, 33, 33, 33, 33, 33, 33};
    std::int32_t m_frameTimeCount = 0;
    std::int32_t m_frameTimeIndex = 0;
    float m_frameFactor = 1.0f;
    std::int32_t m_limiterFrames = 0;
    std::int32_t m_limiterSum = 0;
    std::int32_t m_limiterSleep = 0;
    std::uint32_t m_overlayBlink = 0;

protected:
    // The engine device of start-up step 0 over this application.
    virtual boost::intrusive_ptr<zanith::IDevice> CreateDevice();

private:
    void UpdateHudButtons();
    void UpdateTransport();
    void UpdateKeyNavigation();
    void UpdateMemoryWarning();
    void UpdateFrameLimiter(std::int32_t dt);
    // Whether this frame is drawn (FrameRedraw), from the state, the menus
    // and the platform.
    bool MustDrawFrame();
    FrameRedraw m_frameRedraw;
    std::uint64_t Now() const;
    // In a recorded run, holds the engine's clock at the run's fixed-step
    // time of this frame (the framework's), so that every reader of the
    // clock sees the same times in every replay.
    void FollowRecordedRunTime();

    zanith::core::recti m_viewport;
    bool m_rescaleRestricted = false;
    std::uint8_t m_surfaceSwitch = 1;
    VirtualKeyboardRequest* m_keyboardRequest = nullptr;
};

// Set when the engine's gyroscope sensor exists on this machine.
extern bool gyroscopeSensorSupported;
// Every frame renders and clears to colour 0, whatever the state asks.
extern bool g_mustClearScreen;
// Colour correction is on (the engine's shader-header switch).
extern bool& g_useColorCorrection;
// Draws clear the stencil buffer too.
extern bool enable_Stencil_On_Flash;
// True while the platform keyboard is open for a menu text field.
extern bool isKeyboardActive;
// Set when the sound manager is to apply the master volume again.
extern bool updateMasterVolume;
