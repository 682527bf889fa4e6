/*
 * Runs the menus as a state of the game: it loads the movie of the wanted mode, steps it each
 * frame and passes application, update and network news to its script as events. OnEnter prepares
 * the visit and decides which page a returning player lands on. Update reloads when the requested
 * and shown modes differ, steps the menus, then serves work left pending in flags until a movie or
 * a condition is ready. OnExit resets the modes and pending push for the next visit. Beside the
 * menus, the armory viewer decides through its scene how the frame is drawn.
 */
#include "shell/FlashMenu.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "brum/ImplAppBase.h"
#include "records/StructsFlashMenu.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "shell/iFPS.h"
#include "menus/Armory3D.h"
#include "shell/GyroscopeAndroid.h"
#include "menus/MenuBase.h"
#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/InGameMessage.h"
#include "menus/MenuManager.h"
#include "menus/MultiplayerMenuPushes.h"
#include "vantle/vantle.h"
#include "online/OnlineServicesManager.h"
#include "online/PlatformServices.h"
#include "online/VersionUpdater.h"
#include "profile/PlayerProfileOnline.h"
#include "sound/SoundManager.h"
#include "vantle/text/drawTextRecords.h"
#include "zanith/video/IVideoDriver.h"

// Set by the constructor; the latest menu constructed is the one found here.
FlashMenu* FlashMenu::s_instance = nullptr;

namespace {

constexpr const char* kMenusPackage = "quorin.components.menus";
constexpr const char* kMenusStack = "MenusStack";
constexpr const char* kMultiplayerStart = "menu_mpStart";
constexpr std::uint32_t kMandatoryUpdate = VersionUpdater::kRequiredUpdate;
constexpr std::uint32_t kOptionalUpdate = VersionUpdater::kOptionalUpdate;
constexpr std::int32_t kLostConnectionText = 262357;
constexpr std::int32_t kMandatoryUpdateText = 262353;
// The main page's notice, and its texts: of a save that could not be read,
// and of another program on the same home.
constexpr const char* kMainNoticePath = "page_main.main_notice.lbl";
constexpr std::int32_t kSaveBackupReadText = 983040;
constexpr std::int32_t kSaveLostText = 983041;
constexpr std::int32_t kSaveLostAloneText = 983042;
constexpr std::int32_t kAnotherProgramText = 983043;

// The version updater's update type; 0 once it is gone (at process exit).
std::uint32_t UpdateType()
{
    const VersionUpdater* updater = VersionUpdater::GetInstance();
    return updater != nullptr ? updater->GetUpdateType() : 0;
}

// Answers an empty text while there is no string table, so callers can build messages without a
// check.
const char* Text(std::int32_t id)
{
    StringTable* strings = StringTable::GetInstance();
    return strings != nullptr ? strings->GetString(id) : "";
}

// The text of the main page's notice: that nothing is saved while another
// program plays on the same home, and what a save that could not be read at
// the start lost and where the damaged file is kept (taken from the
// settings: told once).
std::string MainNotice(GameSettings& settings, bool playsWithoutSaving)
{
    // The line about the other program comes first. The loss of a save, if there is one, follows
    // after a line break.
    std::string notice = playsWithoutSaving ? Text(kAnotherProgramText) : "";
    std::string keptAs;
    const GameSettings::LoadLoss loss = settings.TakeLoadLoss(keptAs);
    std::int32_t id = -1;
    switch (loss) {
    case GameSettings::LoadLoss::kNone:
        break;
    case GameSettings::LoadLoss::kSinceBackup:
        id = kSaveBackupReadText;
        break;
    case GameSettings::LoadLoss::kEverything:
        id = kSaveLostText;
        break;
    case GameSettings::LoadLoss::kEverythingWithoutBackup:
        id = kSaveLostAloneText;
        break;
    }
    if (id != -1) {
        // The notice is set as HTML text, so a '<' in the file's name would be read as markup if
        // it were not escaped.
        const std::string where = InGameMessage::EscapeMarkup(keptAs);
        notice += (notice.empty() ? "" : "<br>") + StringTable::FormatLocalised(id, Text(id), {where.c_str()});
    }
    return notice;
}

// Tells on the main page what MainNotice says; the next showing of the page
// tells of the save no more. False while the page's movie has no notice
// field yet (its first frame not run).
bool ShowMainNotice(MenuManager* menus, std::int32_t movie)
{
    // An empty notice counts as shown too: the field is set to nothing and the caller stops
    // asking.
    GameSettings* settings = GameSettings::GetInstance();
    MenuManager::Movie* entry = menus != nullptr ? menus->GetMovie(movie) : nullptr;
    if (settings == nullptr || entry == nullptr || entry->Player() == nullptr ||
        !entry->Player()->find(kMainNoticePath).isValid())
        return false;
    const Application* app = Application::s_instance;
    const brum::ImplAppBase* impl = app != nullptr ? app->GetImpl() : nullptr;
    // Composed only after the field is known to exist: MainNotice takes the loss out of the
    // settings, and an earlier call would spend it with nowhere to show it.
    const std::string notice = MainNotice(*settings, impl != nullptr && impl->PlaysWithoutSaving());
    menus->SetClipHtmlText(kMainNoticePath, notice.c_str(), vantle::CharacterHandle(), 0, movie);
    return true;
}

// The current movie's index while the menus have one; -1 otherwise, and then
// events go nowhere.
std::int32_t CurrentMovie(MenuManager* menus)
{
    return menus != nullptr && menus->GetMovie(-1) != nullptr ? menus->m_currentMovie : -1;
}

// Drops the event when there are no menus or the index is CurrentMovie's -1, so callers need not
// test for a movie.
void DispatchFromStage(MenuManager* menus, std::int32_t movie, const char* event,
                       const MenuManager::EventFields& fields = {})
{
    if (menus != nullptr && movie != -1)
        menus->DispatchStageEvent(movie, event, fields);
}

} // namespace

FlashMenu::FlashMenu(StateAutomat::Interface* owner, Structs::SA_State* record)
    : GameState(owner, record), m_armory(new Armory3D())
{
    // A record of another type leaves the movie ids at their initial values.
    if (const auto* menu = dynamic_cast<const Structs::FlashMenu*>(record))
        for (int i = 0; i < 3; ++i)
            m_movieIds[i] = menu->movieIds[i];
    s_instance = this;
    if (VersionUpdater* updater = VersionUpdater::GetInstance())
        updater->Start();
}

FlashMenu::~FlashMenu()
{
    // A newer menu may have registered itself already, and destroying the older one must not clear
    // that.
    if (s_instance == this)
        s_instance = nullptr;
}

void FlashMenu::OnEnter()
{
    GameState::OnEnter();
    Application* app = Application::s_instance;
    if (app != nullptr) {
        app->DestroyComms();
        if (zanith::video::IVideoDriver* driver = app->GetVideoDriver())
            driver->releaseUnusedResources();
    }
    Gameplay::s_isSectionLoading = false;

    m_menus = MenuManager::GetInstance();
    RequestMainMenu();
    ShowModeMovie();
    // The notice's field is on the main page, so it waits for mode 0. Update retries until the
    // movie has the field.
    m_saveNoticePending = m_shownMode == 0;
    // The state at entry is the baseline: Update sends the key names only when the window differs
    // from it.
    m_windowFullScreen = WindowFullScreen();
    m_menus->SetRootVariable("isGyroAvailable", menuanswer::Flag(Application::IsGyroscopeSupported()), -1);

    // OnExit clears m_firstVisit, so later visits do not ask for this check here.
    if (m_firstVisit)
        m_checkUpdateInMainMenu = true;
    // Makes Update take the gyroscope's reference angles anew on each visit.
    m_gyroscopeReferenceTaken = false;
    m_wantedMusic = kMenuMusic;

    if (app != nullptr && app->m_onlineServices.IsLoggedIn())
        app->m_onlineServices.Logout();

    Gameplay* gameplay = Gameplay::s_instance;
    // Read after ShowModeMovie, so that the events below go to the movie it has just loaded.
    const std::int32_t movie = CurrentMovie(m_menus);
    // Taken here and set to 0 further down, so that one return from multiplayer opens its page
    // once.
    const std::int32_t reason = app != nullptr ? app->m_multiplayerReturnMode : 0;
    m_returnPush = nullptr;
    if (reason == 1 || reason == 2) {
        // A movie of the host's own, loaded just now, hears its stage only
        // once its script has run its first frame: the push waits for it.
        const char* push = reason == 1 ? "PUSH_LOGIN" : "PUSH_WIFI";
        const MenuManager::Movie* entry = movie != -1 ? m_menus->GetMovie(movie) : nullptr;
        if (entry != nullptr && entry->movie != nullptr && !entry->ranFrame)
            m_returnPush = push;
        else
            DispatchFromStage(m_menus, movie, push);
    } else if (gameplay != nullptr && gameplay->m_levelAction == 4) {
        // The credits are pushed second, so they lie above menu_startThree in the stack.
        m_menus->PushMenu("menu_startThree", m_movieIds[0]);
        m_menus->PushMenu("menu_credits", m_movieIds[0]);
    }
    if (app != nullptr)
        app->m_multiplayerReturnMode = 0;

    m_levelStartRequested = false;
    m_active = true;
    InstallSinglePlayerNatives();
    if (gameplay != nullptr) {
        if (gameplay->HasPendingAction())
            DispatchFromStage(m_menus, movie, "RETURN_TO_MM_FROM_INGAME_FINISH",
                              {{"data", "true"}, {"success", "true"}});
        // Reset after the tests above have used it, so that the same action does not open the
        // credits again on the next visit.
        gameplay->m_levelAction = -1;
    }
}

// Mode 1 loads movie 1 with the multiplayer pages, mode 2 loads movie 2, and any other mode falls
// back to movie 0. Called by OnEnter and by Update when a new mode has been requested.
void FlashMenu::ShowModeMovie()
{
    if (m_menus == nullptr)
        m_menus = MenuManager::GetInstance();
    const std::int32_t mode = m_requestedMode;
    if (mode == 1) {
        // The index LoadMovie answers replaces the one asked for, and later calls address the
        // movie by it.
        m_movieIds[1] = m_menus->LoadMovie(m_movieIds[1], true, true, true, false);
        m_menus->AddKeyboardState();
        m_menus->UpdateCurrentMovie(0);
        if (MenuBase* background = m_menus->FindState("menu_multiBg", -2))
            background->OnShow();
        m_menus->PushState("menu_multiplayerstart", -2, true);
        InstallMultiplayerNatives();
    } else {
        const int slot = mode == 2 ? 2 : 0;
        m_movieIds[slot] = m_menus->LoadMovie(m_movieIds[slot], true, true, true, true);
        m_menus->UpdateCurrentMovie(0);
        m_menus->AttachMenuStack(m_menus->m_currentMovie);
    }
    // While no language is chosen the refresh is left out; Language answers the same value when
    // there are no settings.
    if (Language() != GameSettings::kLanguageNotChosen)
        RefreshLanguageEffects();
    const Application* app = Application::s_instance;
    const bool standard = app != nullptr && IsStandardRatio(app->GetScreenWidth(), app->GetScreenHeight());
    m_menus->SetRootVariable("isStandardRatio", menuanswer::Flag(standard), -1);
    // Update compares this with the requested mode; without it the movie would be loaded again
    // each frame.
    m_shownMode = mode;
}

bool FlashMenu::IsStandardRatio(std::int32_t width, std::int32_t height)
{
    if (height == 0)
        return false;
    // Divided as floats, since whole numbers would make 1024 by 768 a ratio of 1. The tolerance
    // lets near fits through: 1366 by 1024 is about 1.334 and passes, 1280 by 1024 is 1.25 and
    // does not.
    return std::fabs(static_cast<float>(width) / static_cast<float>(height) - 1.3333334f) <= 0.005f;
}

// Needed after each change of language, and after a movie is loaded, whose root variable and texts
// are set here.
void FlashMenu::RefreshLanguageEffects()
{
    const std::int32_t language = Language();
    if (m_menus == nullptr)
        m_menus = MenuManager::GetInstance();
    m_menus->RefreshTexts();
    if (m_requestedMode == 0) {
        vantle::clearGlyphCaches(nullptr);
        m_menus->SetRootVariable("isKorean", menuanswer::Flag(language == 6), -1);
    }
    // Outlines and shadows do not suit the Japanese, Korean, Chinese and
    // Russian glyphs, and need the glyph texture cache.
    const bool effectsOff =
        language == 5 || language == 6 || language == 7 || language == 9 || g_disableGlyphTextureCache;
    // A global of the text renderer, so it holds for all movies until the next call.
    vantle::g_disableEffectsOnText = effectsOff;
}

std::int32_t FlashMenu::Language() const
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr ? static_cast<std::int32_t>(settings->language) : GameSettings::kLanguageNotChosen;
}

// Arms the notice for UpdateMainMenuMode to send. The last flag makes SendUpdateNotice word an
// optional update like a required one.
void FlashMenu::OnEnteringMultiplayer()
{
    m_updateNoticePending = true;
    m_checkUpdateInMultiplayer = true;
    m_multiplayerUpdateText = true;
}

// A required update arms the notice again, and since UpdateMainMenuMode keeps its check for that
// type, the prompt returns. For another type the multiplayer page is popped, if that is where the
// prompt arose.
void FlashMenu::OnUpdatePromptResponse()
{
    if (UpdateType() == kMandatoryUpdate)
        m_updateNoticePending = true;
    else if (m_multiplayerUpdateText)
        DispatchFromStage(m_menus, CurrentMovie(m_menus), "POP_MENU");
}

// Without a movie the answer is true, since no menu is there to make the request.
bool FlashMenu::IsLevelStartRequested() const
{
    MenuManager* menus = m_menus != nullptr ? m_menus : MenuManager::GetInstance();
    return menus->GetMovie(-1) != nullptr ? m_levelStartRequested : true;
}

void FlashMenu::Update(std::int32_t dt)
{
    if (m_menus == nullptr)
        m_menus = MenuManager::GetInstance();
    // Done before the menus step, so that this frame already runs the movie of the new mode.
    if (m_requestedMode != m_shownMode)
        ShowModeMovie();
    UpdateLottery(dt);

    Application* app = Application::s_instance;
    if (Application::s_autoStartGame && app != nullptr) {
        OnlineServicesManager& online = app->m_onlineServices;
        online.m_pendingRoomName = Application::s_roomName != nullptr ? Application::s_roomName : "";
        // A game that is offline, or logged in and ready, goes straight to the automatic login,
        // which UpdateMainMenuMode reads later in this same frame if the main page is shown.
        // Otherwise the online services continue the start.
        if (!app->IsOnlineMode() || (online.IsLoggedIn() && online.IsReady()))
            Application::s_LaunchAutoLogin = true;
        else
            online.ProcessAutoStart();
        Application::ClearAutoStart();
    }

    if (m_menus->GetMovie(-1) != nullptr) {
        m_menus->Update(dt);
        UpdateMusic();
        // The settings page marks the window's choice at once, however it
        // was made (Alt+Enter as well as the page's own switch).
        if (const bool fullScreen = WindowFullScreen(); fullScreen != m_windowFullScreen) {
            // Stored before the push, so one change of the window sends the names once.
            m_windowFullScreen = fullScreen;
            PushKeyNames();
        }
    }
    // The flag stays set while the field is missing, so this repeats each frame until the notice
    // is placed.
    if (m_saveNoticePending && m_shownMode == 0 && ShowMainNotice(m_menus, m_movieIds[0]))
        m_saveNoticePending = false;
    if (m_returnPush != nullptr) {
        const std::int32_t movie = CurrentMovie(m_menus);
        const MenuManager::Movie* entry = movie != -1 ? m_menus->GetMovie(movie) : nullptr;
        // The menus have stepped above, so a movie that ran its first frame just now gets its push
        // in this frame. A movie that is gone ends the wait too, and with an index of -1 the push
        // is dropped.
        if (entry == nullptr || entry->ranFrame) {
            const char* push = m_returnPush;
            m_returnPush = nullptr;
            DispatchFromStage(m_menus, movie, push);
        }
    }

    // Waits until aiming by gyroscope is on, so switching it on in the settings during a visit
    // still takes the reference, once.
    if (!m_gyroscopeReferenceTaken && app != nullptr && app->m_gyroscopeAiming) {
        if (app->m_gyroscope != nullptr)
            app->m_gyroscope->TakeReferenceAngles();
        m_gyroscopeReferenceTaken = true;
    }
    m_armory->Update(dt);
    CheckNetwork(dt);

    if (m_shownMode == 0) {
        UpdateMainMenuMode();
    } else if (m_checkUpdateInMainMenu && Application::IsNetworkAvailable() &&
               UpdateType() == kMandatoryUpdate) {
        // Outside the main page just a required update is told, and the check is spent by it.
        m_checkUpdateInMainMenu = false;
        if (m_updateNoticePending)
            SendUpdateNotice();
    }
}

// Rounds down to whole seconds: 3725000 ms gives 3725 s and the text "1:02:05", and 59999 ms gives
// "0:00:59".
void FlashMenu::FormatLotteryTime(std::int32_t ms, char* out, std::size_t size)
{
    const std::int32_t seconds = ms / 1000;
    std::snprintf(out, size, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// Reads the time left once from the profile, then counts it down with the frame time and sends the
// movie a new text about once a second.
void FlashMenu::UpdateLottery(std::int32_t dt)
{
    if (!m_lotteryTimerOn)
        return;
    const PlayerProfileOnline* profile = GameSettings::GetOnlineProfile();
    // The timer stops without an event here: the profile is gone or its lottery no longer runs.
    if (profile == nullptr || !profile->IsLotteryRunning()) {
        m_lotteryTimerOn = false;
        return;
    }
    // -1 means not read yet. This frame only reads the time, and the countdown begins with the
    // next.
    if (m_lotteryTimeLeft == -1) {
        // Seconds from the backend: kept within what milliseconds can hold.
        const std::int32_t seconds = profile->GetLotterySecondsLeft();
        // 90 s become 90000 ms, and 2147483 s or more are held at 2147483000 ms. Zero or less
        // becomes 0, which the next frame treats as run out.
        m_lotteryTimeLeft = seconds <= 0 ? 0 : seconds >= INT32_MAX / 1000 ? INT32_MAX / 1000 * 1000 : seconds * 1000;
        return;
    }
    // Kept to see whether this frame crosses a whole second. With a dt of 16, 5010 leaves 10 above
    // the second, less than 16, so the text for 4994, "0:00:04", is sent; 5020 leaves 20 and sends
    // nothing.
    const std::int32_t before = m_lotteryTimeLeft;
    m_lotteryTimeLeft -= dt;
    if (m_lotteryTimeLeft <= 0) {
        // A null text instead of a time marks the end of the countdown.
        sendLotteryTimer(true, nullptr);
        m_lotteryTimeLeft = -1;
        m_lotteryTimerOn = false;
    } else if (before % 1000 < dt) {
        char text[32];
        FormatLotteryTime(m_lotteryTimeLeft, text, sizeof text);
        sendLotteryTimer(true, text);
    }
}

// Brings the playing track in line with m_wantedMusic, where -1 asks for no change. It runs each
// frame, so a track that has ended is started again.
void FlashMenu::UpdateMusic()
{
    if (m_wantedMusic == -1)
        return;
    SoundManager* sound = SoundManager::s_instance;
    if (sound == nullptr)
        return;
    bool stopped = false;
    // The old track is stopped only if it still plays; stopped then gives the new track the same
    // fade time, and otherwise it gets 0.
    if (m_playingMusic != -1 && m_playingMusic != m_wantedMusic && sound->IsPlaying(m_playingMusic, 0)) {
        sound->StopSound(m_playingMusic, kMusicFadeMs);
        m_playingMusic = -1;
        stopped = true;
    }
    // Wanting another track forgets the refusal, so a track once refused can be tried again later.
    if (m_wantedMusic != m_refusedMusic)
        m_refusedMusic = -1;
    if (m_refusedMusic == -1 && !sound->IsPlaying(m_wantedMusic, 0)) {
        const std::int32_t played = sound->PlaySoundEx(m_wantedMusic, nullptr, true, 1.0f, 1.0f,
                                                       stopped ? kMusicFadeMs : 0, false, nullptr, 0, -1.0f, -1.0f,
                                                       nullptr, 0, nullptr);
        // Remembered so that a track the sound manager cannot play is not requested again each
        // frame.
        if (played == -1)
            m_refusedMusic = m_wantedMusic;
        m_playingMusic = m_wantedMusic;
    }
}

// Every kNetworkCheckMs, looks whether the network was lost while a page above the multiplayer
// start page is open, and if so brings the player back to that page with an error.
void FlashMenu::CheckNetwork(std::int32_t dt)
{
    m_networkCheckCountdown -= dt;
    if (m_networkCheckCountdown >= 0)
        return;
    m_networkCheckCountdown = kNetworkCheckMs;
    // Without a movie no menu is in any stack: an empty handle's answers are
    // not a stack to pop.
    const std::int32_t movie = CurrentMovie(m_menus);
    if (movie == -1)
        return;
    // Answers -1 when the multiplayer start page is not in the stack, so the other menus are left
    // alone.
    const double index =
        m_menus->CallStaticMethod(movie, kMenusPackage, kMenusStack, "getMenuIndexInStack", kMultiplayerStart);
    const double onTop =
        m_menus->CallStaticMethod(movie, kMenusPackage, kMenusStack, "getIsMenuOnTopOfStack", kMultiplayerStart);
    // With the start page itself on top there is nothing above it to close.
    if (Application::IsNetworkAvailable() || index == -1.0 || onTop != 0.0)
        return;
    // Closes the pages before the session below them is ended by the logout and the end of the
    // comms.
    m_menus->CallStaticMethod(movie, kMenusPackage, kMenusStack, "popAllAbove", kMultiplayerStart);
    Application* app = Application::s_instance;
    if (app == nullptr)
        return;
    app->ShowError(Text(kLostConnectionText));
    app->m_onlineServices.Logout();
    app->DestroyComms();
}

// Runs each frame while the main page is shown. The clips are set anew each time, so one that the
// movie creates later is covered as well.
void FlashMenu::UpdateMainMenuMode()
{
    const std::int32_t movie = CurrentMovie(m_menus);
    MenuManager* menus = m_menus != nullptr ? m_menus : MenuManager::GetInstance();
    vantle::CharacterHandle check = menus->FindClip(movie, "root.menu_login.mc_infos.login_mc.check_cmp");
    check.setVisible(false);
    check.setEnabled(false);
    menus->FindClip(movie, "root.menu_login.mc_infos.login_mc.rememberMe_mc").setVisible(false);
    vantle::CharacterHandle button = menus->FindClip(movie, "root.btn5");
    button.setEnabled(false);
    button.setAlpha(0.5f);

    Application* app = Application::s_instance;
    if (app == nullptr)
        return;
    const bool mandatory = UpdateType() == kMandatoryUpdate;
    // One branch at most runs in a frame: the automatic login goes before opening the menu
    // section, and that before the update checks.
    if (Application::s_LaunchAutoLogin) {
        app->SetInMenuSection(true);
    } else if (!app->IsInMenuSection() && Application::IsNetworkAvailable() && m_mainMenuFocused) {
        MarkMenuSectionOpen();
    } else if (m_checkUpdateInMainMenu && Application::IsNetworkAvailable()) {
        // A required update keeps its check, so that the notice can be sent again once
        // OnUpdatePromptResponse has armed it.
        if (!mandatory)
            m_checkUpdateInMainMenu = false;
        if (m_updateNoticePending)
            SendUpdateNotice();
    } else if (m_checkUpdateInMultiplayer) {
        // The same rule for the check that OnEnteringMultiplayer asks for, which does not test the
        // network.
        if (!mandatory)
            m_checkUpdateInMultiplayer = false;
        if (m_updateNoticePending)
            SendUpdateNotice();
    }
}

void FlashMenu::SendUpdateNotice()
{
    const VersionUpdater* updater = VersionUpdater::GetInstance();
    const std::uint32_t type = updater != nullptr ? updater->GetUpdateType() : 0;
    // Types 0 and 1 have no notice, and m_updateNoticePending stays set. A missing updater gives 0
    // and returns here, so the pointer can be used below.
    if (type <= 1)
        return;
    std::string message = updater->GetUpdateText();
    // Only the wording changes: the status sent is still the optional type. The string table's
    // text stands in when the updater has no message.
    if (m_multiplayerUpdateText && type == kOptionalUpdate) {
        message = updater->GetUpdateMessage(kMandatoryUpdate);
        if (message.empty())
            message = Text(kMandatoryUpdateText);
    }
    DispatchFromStage(m_menus, m_menus != nullptr && m_menus->GetMovie(m_movieIds[0]) != nullptr ? m_movieIds[0] : -1,
                      "GET_UPDATE_AVAILABLE",
                      {{"data.updateStatus", std::to_string(type)}, {"data.updateMessage", message}, {"success", "true"}});
    m_updateNoticePending = false;
}

void FlashMenu::OnExit()
{
    Application* app = Application::s_instance;
    if (app != nullptr)
        app->SetInMenuSection(true);
    // Called after the menu section has been set on the application.
    OnMainMenuSectionEntered();
    if (m_menus == nullptr)
        m_menus = MenuManager::GetInstance();
    // A join by code leaves for its search (the joining state, which the
    // loopback flag leads to), which runs over the movies' page that shows
    // it: WaitConnection unloads them when it ends.
    const auto* game = dynamic_cast<const iFPS*>(app);
    const GameSettings* settings = GameSettings::GetInstance();
    // The cast above gives null for a null application or one of another type, and then the movies
    // are unloaded as usual.
    const bool joinSearch =
        game != nullptr && game->m_joinLocalMatch && settings != nullptr && settings->loopbackConnection;
    if (!joinSearch)
        m_menus->UnloadAllMovies();
    // The push was meant for a movie of this visit and must not reach one of the next.
    m_returnPush = nullptr;
    m_active = false;
    m_firstVisit = false;
    // Both modes go back to the main page, whichever was shown, so neither carries over into the
    // next entry.
    m_shownMode = 0;
    m_requestedMode = 0;
    m_armory->ClearScene();
    SoundManager* sound = SoundManager::s_instance;
    // m_playingMusic keeps its value; on the next visit UpdateMusic asks whether the track plays
    // and starts it if not.
    if (m_playingMusic != -1 && sound != nullptr && sound->IsPlaying(m_playingMusic, 0))
        sound->StopSound(m_playingMusic, kMusicFadeMs);
    GameState::OnExit();
}

bool FlashMenu::DrawScene(std::int32_t)
{
    // Without a shown item the viewer draws nothing and the frame keeps
    // only the menus.
    m_armory->Render();
    return true;
}

// Gives 0 on every call, with or without a shown item.
bool FlashMenu::GetClearColor(std::uint32_t& colour)
{
    colour = 0;
    return true;
}

// The armory's scene answers this and the two queries below: with an item the frame has post
// effects and is not still, without one the reverse.
bool FlashMenu::UsesPostEffects(std::int32_t) { return m_armory->HasScene(); }

// The item is drawn on screen 0 alone; other screens get no scene.
bool FlashMenu::DrawsSceneOnScreen(std::int32_t screen) { return m_armory->HasScene() && screen == 0; }

// Must stay the opposite of HasScene: a frame with an item in it is not to be taken for a still
// one.
bool FlashMenu::DrawsStill(std::int32_t) { return !m_armory->HasScene(); }
