// The main-menu state over the recording menu stand-ins: its entry steps,
// modes and movies, the lottery countdown, the music, the network check,
// the mode-0 widgets and update notice, its exit, and the screen ratio and
// language effects it tells the movies.

#include <gtest/gtest.h>

#include <algorithm>

#include "records/StructsFlashMenu.h"
#include "settings/GameSettings.h"
#include "shell/FlashMenu.h"
#include "shell/ShellServices.h"
#include "menus/SoundNatives.h"
#include "support/NativeCallRecord.h"
#include "resources/StringTable.h"
#include "menus/Armory3D.h"
#include "level/CustomSceneManager.h"
#include "shell/GyroscopeAndroid.h"
#include "menus/MenuBase.h"
#include "profile/PlayerProfileOnline.h"
#include "support/ScriptedProfileStorage.h"
#include "support/CurrentOnlineProfile.h"
#include "support/VersionUpdaterAccess.h"
#include "support/GlyphCacheProbe.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKit.h"
#include "support/MenuTestMovie.h"
#include "support/ConsoleCapture.h"
#include "support/OnlineSessionAccess.h"
#include "support/RecordingTransport.h"
#include "support/TympSoundManagerScope.h"
#include "support/RecordingSoundManager.h"
#include "support/RecordingKinds.h"
#include "support/CallLog.h"
#include "vantle/core/String.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/text/drawTextRecords.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using gametest::Logged;

// The main movie's script menu stack, whose event dispatcher is the movie's
// clip "stack".
const gametest::ScriptClassSpec kMenusStack{
    "quorin.components.menus",
    "MenusStack",
    {"getMenuIndexInStack", "getIsMenuOnTopOfStack", "popAllAbove", "getEventDispatcher"}};

std::unique_ptr<gametest::ScriptClassAnswers> AnswerMenusStack(vantle::RenderFX& movie)
{
    auto stack = std::make_unique<gametest::ScriptClassAnswers>(movie, kMenusStack);
    stack->Answer("getEventDispatcher", gametest::ClipValue(movie, "stack"));
    return stack;
}

// Whether the host listens to the script stack's pushes and pops.
bool StackListened(vantle::RenderFX& movie)
{
    const vantle::Character* dispatcher = movie.find("stack").getCharacter();
    return dispatcher != nullptr && dispatcher->hasListener(vantle::String("PUSH_MENU")) &&
           dispatcher->hasListener(vantle::String("POP_MENU"));
}

bool g_menuNetwork = true;
bool MenuNetwork() { return g_menuNetwork; }

bool NativeRegistered(const char* name)
{
    return vantle::getBuiltinMember(vantle::BUILTIN_OBJECT, vantle::String(name), nullptr);
}

// The calls of the log that begin with one of the prefixes, in order.
std::vector<std::string> MenuCalls(std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> calls;
    for (const std::string& call : CallLog::Calls())
        for (const char* prefix : prefixes)
            if (call.rfind(prefix, 0) == 0) {
                calls.push_back(call);
                break;
            }
    return calls;
}

// The application (1280 × 720), the in-game state, settings with a language
// chosen or not, the version updater put back, the network as the test
// says, and the main menu over a record of movies 101, 102 and 103.
struct MenuFixture
{
    MenuFixture()
    {
        record.movieIds[0] = 101;
        record.movieIds[1] = 102;
        record.movieIds[2] = 103;
        Gameplay::s_instance = &level;
        gametest::VersionUpdaterAccess::Reset();
        g_menuNetwork = true;
        Application::s_networkProbe = MenuNetwork;
        vantle::clearBuiltinTables();
        menu = std::make_unique<FlashMenu>(nullptr, &record);
    }
    ~MenuFixture()
    {
        if (main)
            MenuManager::GetInstance()->m_movies.erase(101);
        menu.reset();
        gametest::VersionUpdaterAccess::Reset();
        Gameplay::s_instance = nullptr;
        Application::s_networkProbe = nullptr;
        vantle::clearBuiltinTables();
        vantle::g_disableEffectsOnText = false;
    }
    // Movie 101 held, so that what its stage hears is kept in order, with
    // its script menu stack, and the further clips named.
    gametest::AnswerRecorder& HoldMain(const std::vector<std::string>& clips = {})
    {
        std::vector<std::string> held = {"stack"};
        held.insert(held.end(), clips.begin(), clips.end());
        main = std::make_unique<gametest::HeldMenuMovie>(gametest::MenuTestMovieSpec{{}, held, {}, true},
                                                         std::vector<gametest::ScriptClassSpec>{kMenusStack});
        main->HandTo(*MenuManager::GetInstance(), 101);
        stack = AnswerMenusStack(main->fx);
        told = std::make_unique<gametest::AnswerRecorder>(
            &main->fx, std::vector<std::string>{"GET_UPDATE_AVAILABLE", "POP_MENU", "ON_ERROR"},
            std::vector<std::string>{"data", "success", "errorID", "errorMSG", "updateStatus", "updateMessage"});
        return *told;
    }
    // Entered, with the log cleared after the entry.
    FlashMenu& Entered()
    {
        menu->OnEnter();
        CallLog::Clear();
        return *menu;
    }

    gametest::StandinScope standins;
    gametest::TestApplication app;
    GameSettings settings;
    Gameplay level;
    Structs::FlashMenu record;
    std::unique_ptr<FlashMenu> menu;
    std::unique_ptr<gametest::HeldMenuMovie> main;
    std::unique_ptr<gametest::AnswerRecorder> told;
    std::unique_ptr<gametest::ScriptClassAnswers> stack;
};

TEST(FlashMenu, StartsWithItsInitialValuesAndStartsTheUpdateCheck)
{
    MenuFixture m;
    const FlashMenu& menu = *m.menu;
    EXPECT_EQ(&menu, FlashMenu::s_instance);
    EXPECT_TRUE(gametest::VersionUpdaterAccess::IsStarted());
    EXPECT_EQ(101, menu.GetMainMovie());
    EXPECT_TRUE(menu.m_firstVisit);
    EXPECT_TRUE(menu.m_updateNoticePending);
    EXPECT_EQ(-1, menu.m_lotteryTimeLeft);
    EXPECT_EQ(-1, menu.m_wantedMusic);
    EXPECT_EQ(-1, menu.m_playingMusic);
    EXPECT_FALSE(menu.IsActive());
    EXPECT_FALSE(menu.m_checkUpdateInMainMenu);
    EXPECT_EQ(0, menu.m_requestedMode);
    ASSERT_NE(nullptr, menu.m_armory);
    m.menu.reset();
    EXPECT_EQ(nullptr, FlashMenu::s_instance);
}

// The scene's materials ask the shell for the armoury view's light: the
// menu's armoury answers (its viewer not turned yet), and nothing answers
// once the menu is gone.
TEST(FlashMenu, TheShellAnswersTheArmoryLightFromTheMenusArmory)
{
    MenuFixture m;
    ShellServices shell;
    float angle = -1.0f;
    ASSERT_TRUE(shell.FindLightAngle(angle));
    EXPECT_EQ(m.menu->m_armory->GetLightAngle(), angle);
    EXPECT_EQ(0.0f, angle);
    m.menu.reset();
    angle = -1.0f;
    EXPECT_FALSE(shell.FindLightAngle(angle));
    EXPECT_EQ(-1.0f, angle);
}

// Entry: the transport goes, movie 101 is shown and told the screen and the
// gyroscope, the player is logged out, the return reason or the finished
// campaign picks what the movie is told, the single-player natives are
// installed, and a return from a level is reported.
TEST(FlashMenu, EntryStepsInOrder)
{
    {
        // The main movie alone: a component movie fitted to the screen.
        MenuFixture m;
        MenuManager* menus = MenuManager::GetInstance();
        menus->LoadMovie(500, false, true, true, false);
        m.menu->OnEnter();
        EXPECT_EQ(nullptr, menus->GetMovie(500));
        EXPECT_EQ(101, menus->m_currentMovie);
        ASSERT_NE(nullptr, menus->GetMovie(101));
        EXPECT_TRUE(menus->GetMovie(101)->component && menus->GetMovie(101)->fitToScreen);
    }
    const struct
    {
        std::int32_t reason;
        std::int32_t levelAction;
        std::vector<std::string> told;
        // The menus of movie 101 pushed, in order.
        std::vector<std::string> pushed;
    } cases[] = {
        {1, -1, {"PUSH_LOGIN"}, {}},
        {2, 4, {"PUSH_WIFI", "RETURN_TO_MM_FROM_INGAME_FINISH data=true success=true"}, {}},
        {0, 4, {"RETURN_TO_MM_FROM_INGAME_FINISH data=true success=true"}, {"menu_startThree", "menu_credits"}},
        {0, 1, {"RETURN_TO_MM_FROM_INGAME_FINISH data=true success=true"}, {}},
        {0, -1, {}, {}},
    };
    for (const auto& c : cases) {
        MenuFixture m;
        m.app.m_transport = new gametest::RecordingTransport();
        gametest::OnlineSessionAccess::LogIn(m.app.m_onlineServices);
        m.app.m_multiplayerReturnMode = c.reason;
        m.level.m_levelAction = c.levelAction;
        Gameplay::s_isSectionLoading = true;
        MenuManager* menus = MenuManager::GetInstance();
        // The main movie, held with the menus it may push.
        gametest::HeldMenuMovie main(gametest::MenuTestMovieSpec{{}, {"menu_startThree", "menu_credits", "stack"}, {}, true},
                                     {kMenusStack});
        main.HandTo(*menus, 101);
        const auto stack = AnswerMenusStack(main.fx);
        // Taken as a movie the host has stepped: its stage hears at once.
        menus->GetMovie(101)->ranFrame = true;
        gametest::AnswerRecorder stage(&main.fx, {"PUSH_LOGIN", "PUSH_WIFI", "RETURN_TO_MM_FROM_INGAME_FINISH"});
        CallLog::Clear();
        m.menu->OnEnter();
        const std::vector<std::string> expected = {"CWlanIPhone::update", "CWlanIPhone::~CWlanIPhone"};
        EXPECT_EQ(expected, CallLog::Calls()) << c.reason << " " << c.levelAction;
        EXPECT_EQ(OnlineServicesManager::OSMS_LOGOUT, m.app.m_onlineServices.GetState()) << "the player logged out";
        EXPECT_EQ(c.told, stage.Lines()) << c.reason << " " << c.levelAction;
        EXPECT_TRUE(StackListened(main.fx)) << "the script stack's pushes and pops listened to";
        // The screen's ratio (1280 x 720) and the gyroscope told.
        for (const char* variable : {"isStandardRatio", "isGyroAvailable"}) {
            const vantle::ASValue value = menus->GetRootVariable(variable, 101);
            EXPECT_TRUE(value.isBool() && !value.toBool()) << variable;
        }
        std::vector<std::string> pushed;
        for (const auto& [key, menu] : menus->m_pushedMenus)
            if (key == 101 && main.fx.find(menu.c_str()).isVisible())
                pushed.push_back(menu);
        EXPECT_EQ(c.pushed, pushed) << c.reason << " " << c.levelAction;
        EXPECT_EQ(nullptr, m.app.m_transport);
        EXPECT_FALSE(Gameplay::s_isSectionLoading);
        EXPECT_EQ(0, m.app.m_multiplayerReturnMode);
        EXPECT_EQ(-1, m.level.m_levelAction);
        EXPECT_TRUE(m.menu->IsActive());
        EXPECT_FALSE(m.menu->IsLevelStartRequested());
        EXPECT_EQ(FlashMenu::kMenuMusic, m.menu->m_wantedMusic);
        EXPECT_TRUE(m.menu->m_checkUpdateInMainMenu) << "first visit";
        EXPECT_TRUE(NativeRegistered("NativeGetTouchValues"));
        EXPECT_FALSE(NativeRegistered("NativeShowInGameScore")) << "not the multiplayer list";
        // The held movie goes with its player.
        menus->m_movies.erase(101);
        menus->m_pushedMenus.clear();
    }
}

// A requested mode is shown on the next update: the multiplayer movie with
// its keyboard, background and first menu and the multiplayer natives; the
// third movie as the main one; back to the main movie.
TEST(FlashMenu, ModesShowTheirMoviesOnTheNextUpdate)
{
    MenuFixture m;
    // The three movies, hosted: the multiplayer movie holds its background
    // and its first menu.
    const vantle_test::Bytes component = gametest::BuildMenuTestMovie({{}, {}, {}, true});
    gametest::MenuTestFiles files{
        {{101, component},
         {102, gametest::BuildMenuTestMovie({{"menu_multiBg", "menu_multiplayerstart"}, {}, {}})},
         {103, component}}};
    MenuManager host(nullptr, true);
    FlashMenu& menu = m.Entered();
    menu.RequestMultiplayer();
    EXPECT_EQ(0, menu.m_shownMode) << "not before the update";
    menu.Update(16);
    EXPECT_EQ(1, menu.m_shownMode);
    // The multiplayer movie, a menu movie, in place of the main one, with
    // the on-screen keyboard's state, its background shown and its first
    // menu pushed.
    MenuManager* menus = MenuManager::GetInstance();
    EXPECT_EQ(nullptr, menus->GetMovie(101));
    EXPECT_EQ(102, menus->m_currentMovie);
    ASSERT_NE(nullptr, menus->GetMovie(102));
    EXPECT_FALSE(menus->GetMovie(102)->component);
    const MenuBase* background = menus->FindState("menu_multiBg", 102);
    ASSERT_NE(nullptr, background);
    EXPECT_TRUE(background->IsVisible());
    EXPECT_EQ("show", gametest::TransitionOf(menus->FindClip(102, "menu_multiBg")));
    EXPECT_EQ(menus->FindState("menu_multiplayerstart", 102), menus->GetTopState(102)) << "its first menu pushed";
    EXPECT_TRUE(menus->FindClip(102, "menu_multiplayerstart").isVisible());
    const auto isKeyboard = [](const std::unique_ptr<MenuBase>& state) {
        return std::string(state->GetName()) == "keyboard";
    };
    EXPECT_TRUE(menus->FindState("keyboard", -2) != nullptr ||
                std::any_of(menus->m_addedStates.begin(), menus->m_addedStates.end(), isKeyboard));
    EXPECT_TRUE(NativeRegistered("NativeShowInGameScore"));
    EXPECT_TRUE(NativeRegistered("DownloadAvatarsForFriends"));

    CallLog::Clear();
    menu.RequestThirdMenu();
    menu.Update(16);
    EXPECT_EQ(2, menu.m_shownMode);
    EXPECT_EQ(nullptr, menus->GetMovie(102));
    EXPECT_EQ(103, menus->m_currentMovie);
    ASSERT_NE(nullptr, menus->GetMovie(103));
    EXPECT_TRUE(menus->GetMovie(103)->component);
    CallLog::Clear();
    menu.RequestMainMenu();
    menu.Update(16);
    EXPECT_EQ(101, menus->m_currentMovie);
    ASSERT_NE(nullptr, menus->GetMovie(101));
    EXPECT_TRUE(menus->GetMovie(101)->component);
    EXPECT_EQ(1u, menus->m_movies.size());
    EXPECT_EQ(0, menu.m_shownMode);
}

TEST(FlashMenu, StandardRatioIsFourToThreeWithinHalfAHundredth)
{
    const struct
    {
        std::int32_t width;
        std::int32_t height;
        bool standard;
    } cases[] = {{1024, 768, true}, {1280, 720, false}, {800, 600, true}, {1027, 768, true},
                 {1030, 768, false}, {768, 1024, false}, {1024, 0, false}, {0, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.standard, FlashMenu::IsStandardRatio(c.width, c.height)) << c.width << "x" << c.height;

    MenuFixture m;
    m.app.SetScreenSize(1024, 768);
    gametest::HeldMenuMovie main(gametest::MenuTestMovieSpec{});
    main.HandTo(*MenuManager::GetInstance(), 101);
    m.menu->OnEnter();
    EXPECT_TRUE(MenuManager::GetInstance()->GetRootVariable("isStandardRatio", 101).toBool());
    MenuManager::GetInstance()->m_movies.erase(101);
}

// With a language chosen, every menu state refreshes its texts; the main
// movie also empties the glyph caches and hears whether the language is
// Korean; text effects are off for Japanese, Korean, Chinese and Russian,
// and whenever the glyph texture cache is off.
TEST(FlashMenu, LanguageEffectsFollowTheChosenLanguage)
{
    for (std::int32_t language = 0; language <= GameSettings::kLanguageNotChosen; ++language) {
        for (const bool cacheOff : {false, true}) {
            MenuFixture m;
            gametest::HeldMenuMovie main(gametest::MenuTestMovieSpec{});
            main.HandTo(*MenuManager::GetInstance(), 101);
            gametest::GlyphCacheProbe glyphs;
            m.settings.language = static_cast<std::uint32_t>(language);
            g_disableGlyphTextureCache = cacheOff;
            m.menu->OnEnter();
            g_disableGlyphTextureCache = false;
            const bool chosen = language != GameSettings::kLanguageNotChosen;
            const vantle::ASValue korean = MenuManager::GetInstance()->GetRootVariable("isKorean", 101);
            MenuManager::GetInstance()->m_movies.erase(101);
            EXPECT_EQ(chosen, glyphs.Cleared()) << language;
            EXPECT_EQ(chosen, korean.isBool()) << language;
            if (!chosen)
                continue;
            EXPECT_EQ(language == 6, korean.toBool()) << language;
            const bool off = language == 5 || language == 6 || language == 7 || language == 9 || cacheOff;
            EXPECT_EQ(off, vantle::g_disableEffectsOnText) << language << " cache off " << cacheOff;
        }
    }
    // The multiplayer movie refreshes its texts only.
    MenuFixture m;
    m.settings.language = 6;
    FlashMenu& menu = m.Entered();
    gametest::GlyphCacheProbe glyphs;
    menu.RequestMultiplayer();
    menu.Update(16);
    EXPECT_TRUE(glyphs.HasGlyph());
    EXPECT_TRUE(vantle::g_disableEffectsOnText);
}

// The time left comes from the profile on the first update; the text is
// pushed when a second boundary is crossed, as whole seconds of the new time
// left; running out pushes the ready flag once and stops the timer.
TEST(FlashMenu, LotteryCountdownPushesOnSecondBoundaries)
{
    MenuFixture m;
    gametest::CurrentOnlineProfile current;
    PlayerProfileOnline& profile = current.profile;
    profile.lotteryRunning = true;
    profile.lotterySecondsLeft = 3726;
    m.HoldMain();
    gametest::AnswerRecorder timer(&m.main->fx, {"ON_UPDATE_LOTTERY_TIMER"}, {"data", "success", "isReady", "timer"});
    FlashMenu& menu = m.Entered();
    menu.m_lotteryTimerOn = true;
    menu.Update(16);
    EXPECT_EQ(3726000, menu.m_lotteryTimeLeft);
    EXPECT_TRUE(timer.Lines().empty());

    const struct
    {
        std::int32_t dt;
        std::int32_t left;
        const char* pushed;
    } steps[] = {
        {1000, 3725000, "1:02:05"},
        {16, 3724984, "1:02:04"},
        {16, 3724968, nullptr},
        {968, 3724000, nullptr},
        {1, 3723999, "1:02:03"},
    };
    for (const auto& step : steps) {
        timer.Clear();
        menu.Update(step.dt);
        EXPECT_EQ(step.left, menu.m_lotteryTimeLeft) << step.dt;
        const std::string pushed = step.pushed != nullptr ? step.pushed : "";
        EXPECT_EQ(step.pushed ? std::vector<std::string>{"ON_UPDATE_LOTTERY_TIMER data={isReady=true,timer=" + pushed +
                                                         "} success=true"}
                              : std::vector<std::string>{},
                  timer.Lines())
            << step.left;
    }

    timer.Clear();
    menu.m_lotteryTimeLeft = 500;
    menu.Update(600);
    menu.Update(600);
    EXPECT_EQ((std::vector<std::string>{"ON_UPDATE_LOTTERY_TIMER data={isReady=true} success=true"}), timer.Lines());
    EXPECT_FALSE(menu.m_lotteryTimerOn);
    EXPECT_EQ(-1, menu.m_lotteryTimeLeft);

    // A lottery that stopped running switches the timer off.
    menu.m_lotteryTimerOn = true;
    profile.lotteryRunning = false;
    menu.Update(16);
    EXPECT_FALSE(menu.m_lotteryTimerOn);
    // Seconds from the backend that do not fit milliseconds are capped.
    profile.lotteryRunning = true;
    profile.lotterySecondsLeft = 3000000;
    menu.m_lotteryTimerOn = true;
    menu.Update(16);
    EXPECT_EQ(2147483000, menu.m_lotteryTimeLeft);
    char text[32];
    FlashMenu::FormatLotteryTime(3725000, text, sizeof text);
    EXPECT_STREQ("1:02:05", text);
}

// Music 6760 starts with the first update that has a movie; re-entering
// while it plays does not start it again; leaving fades it over 4000 ms; a
// new wanted music fades the old one out and itself in.
TEST(FlashMenu, MenuMusicFadesAndIsNotRestartedWhilePlaying)
{
    MenuFixture m;
    gametest::RecordingSoundManager* sound = &gametest::RecordingSoundManager::Get();
    FlashMenu& menu = m.Entered();
    menu.Update(16);
    ASSERT_EQ(1u, sound->plays.size());
    EXPECT_EQ(FlashMenu::kMenuMusic, sound->plays[0].soundId);
    EXPECT_EQ(0, sound->plays[0].time) << "no fade-in for the first music";
    EXPECT_EQ(1.0f, sound->plays[0].volume);
    EXPECT_EQ(1.0f, sound->plays[0].pitch);
    sound->playing.insert(FlashMenu::kMenuMusic);

    menu.OnExit();
    EXPECT_TRUE(Logged("SoundManager::StopSound 6760 4000"));
    menu.OnEnter();
    menu.Update(16);
    EXPECT_EQ(1u, sound->plays.size()) << "still playing while it fades";

    menu.SetWantedMusic(6761);
    CallLog::Clear();
    menu.Update(16);
    EXPECT_TRUE(Logged("SoundManager::StopSound 6760 4000"));
    ASSERT_EQ(2u, sound->plays.size());
    EXPECT_EQ(6761, sound->plays[1].soundId);
    EXPECT_EQ(FlashMenu::kMusicFadeMs, sound->plays[1].time);
    EXPECT_EQ(6761, menu.m_playingMusic);
}

// The menus' music natives only choose: credits then default before the next
// update leave the default playing, with no switch; credits alone switch.
TEST(FlashMenu, MusicNativesChooseWhatTheNextUpdatePlays)
{
    MenuFixture m;
    gametest::RecordingSoundManager* sound = &gametest::RecordingSoundManager::Get();
    FlashMenu& menu = m.Entered();
    menu.Update(16);
    ASSERT_EQ(1u, sound->plays.size());
    sound->playing.insert(FlashMenu::kMenuMusic);
    gametest::NativeCaller caller;
    caller.Call(NativeSetCreditMusic);
    caller.Call(NativeSetDefaultMusic);
    CallLog::Clear();
    menu.Update(16);
    EXPECT_EQ(1u, sound->plays.size());
    EXPECT_FALSE(Logged("SoundManager::StopSound 6760 4000"));

    caller.Call(NativeSetCreditMusic);
    menu.Update(16);
    ASSERT_EQ(2u, sound->plays.size());
    EXPECT_EQ(6759, sound->plays[1].soundId);
    EXPECT_TRUE(Logged("SoundManager::StopSound 6760 4000"));
}

// A music the content does not hold is asked for once, so its refusal is
// logged once, not every frame; another wanted music is asked for again.
TEST(FlashMenu, AMenuMusicTheSoundManagerRefusesIsNotAskedForEveryFrame)
{
    MenuFixture m;
    gametest::TympSoundManagerScope tymp;
    FlashMenu& menu = m.Entered();
    auto count = [](const std::string& text, const std::string& line) {
        std::size_t n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    const std::string menuMusic = "PlaySoundEx(int id = " + std::to_string(FlashMenu::kMenuMusic) + "). Invalid index";
    std::string logged = gametest::LoggedLines(AKLP_GENERAL, 0, [&] {
        for (int frame = 0; frame < 60; ++frame)
            menu.Update(16);
    });
    EXPECT_EQ(1u, count(logged, menuMusic)) << logged;
    logged = gametest::LoggedLines(AKLP_GENERAL, 0, [&] {
        menu.SetWantedMusic(6761);
        for (int frame = 0; frame < 60; ++frame)
            menu.Update(16);
    });
    EXPECT_EQ(1u, count(logged, "PlaySoundEx(int id = 6761). Invalid index")) << logged;
    EXPECT_EQ(0u, count(logged, menuMusic)) << logged;
}

// Every 5000 ms: with the network gone and "menu_mpStart" in the stack but
// not on top, everything above it is popped, the lost-connection error
// shown, the player logged out and the transport destroyed; on top, or with
// the network there, nothing.
TEST(FlashMenu, NetworkCheckPopsTheMultiplayerMenusWhenTheNetworkIsGone)
{
    const struct
    {
        bool network;
        double index;
        double onTop;
        bool popped;
    } cases[] = {{false, 2, 0, true}, {false, 2, 1, false}, {false, -1, 0, false}, {true, 2, 0, false}};
    for (const auto& c : cases) {
        MenuFixture m;
        gametest::AnswerRecorder& told = m.HoldMain();
        FlashMenu& menu = m.Entered();
        g_menuNetwork = c.network;
        gametest::ScriptClassAnswers& stack = *m.stack;
        stack.Answer("getMenuIndexInStack", c.index);
        stack.Answer("getIsMenuOnTopOfStack", c.onTop);
        stack.Clear();
        m.app.m_transport = new gametest::RecordingTransport();
        gametest::OnlineSessionAccess::LogIn(m.app.m_onlineServices);
        menu.Update(16);
        std::vector<std::string> asked = {"getMenuIndexInStack menu_mpStart", "getIsMenuOnTopOfStack menu_mpStart"};
        std::vector<std::string> expected;
        if (c.popped) {
            asked.push_back("popAllAbove menu_mpStart");
            expected = {"CWlanIPhone::update", "CWlanIPhone::~CWlanIPhone"};
        }
        EXPECT_EQ(c.popped, m.app.m_onlineServices.GetState() == OnlineServicesManager::OSMS_LOGOUT)
            << "a popped menu logs out: " << c.network << " " << c.index << " " << c.onTop;
        EXPECT_EQ(asked, stack.Calls()) << c.network << " " << c.index << " " << c.onTop;
        EXPECT_EQ(expected, MenuCalls({"OnlineServicesManager::", "CWlanIPhone::"}))
            << c.network << " " << c.index << " " << c.onTop;
        EXPECT_EQ(c.popped ? std::vector<std::string>{"ON_ERROR data=false errorID=-1 errorMSG= success=false"}
                           : std::vector<std::string>{},
                  told.Lines())
            << "the lost connection shown";
        EXPECT_EQ(c.popped, m.app.m_transport == nullptr);
        if (!c.popped)
            continue;
        // Once per check while the condition lasts.
        stack.Clear();
        menu.Update(4999);
        EXPECT_TRUE(stack.Calls().empty());
        menu.Update(2);
        EXPECT_EQ(3u, stack.Calls().size());
    }
    // No movie on screen: no stack to ask, nothing dropped.
    MenuFixture m;
    m.HoldMain();
    FlashMenu& menu = m.Entered();
    g_menuNetwork = false;
    MenuManager::GetInstance()->m_movies.clear();
    m.app.m_transport = new gametest::RecordingTransport();
    m.stack->Clear();
    menu.Update(16);
    EXPECT_TRUE(m.stack->Calls().empty());
    EXPECT_NE(nullptr, m.app.m_transport);
}

// In mode 0 the login widgets are hidden and disabled on every update; the
// update notice goes to the main movie once per pending flag: the updater's
// text, or for a player entering multiplayer the mandatory message (the
// localised fall-back when the updater has none). Without a string table
// and a download both texts are empty.
TEST(FlashMenu, MainMenuWidgetsAndTheUpdateNotice)
{
    MenuFixture m;
    gametest::VersionUpdaterAccess::SetUpdateType(2);
    m.app.SetInMenuSection(true);
    gametest::AnswerRecorder& told = m.HoldMain(
        {"menu_login.mc_infos.login_mc.check_cmp", "menu_login.mc_infos.login_mc.rememberMe_mc", "btn5"});
    // The movie places its clips, shown and enabled, on its first step.
    m.main->fx.update(0, 0);
    vantle::CharacterHandle check = m.main->fx.find("menu_login.mc_infos.login_mc.check_cmp");
    vantle::CharacterHandle remember = m.main->fx.find("menu_login.mc_infos.login_mc.rememberMe_mc");
    vantle::CharacterHandle button = m.main->fx.find("btn5");
    ASSERT_TRUE(check.isVisible() && remember.isVisible() && button.isVisible());
    ASSERT_TRUE(check.isEnabled() && button.isEnabled());
    FlashMenu& menu = m.Entered();
    const std::string notice = "GET_UPDATE_AVAILABLE data={updateMessage=";

    menu.Update(16);
    EXPECT_FALSE(check.isVisible());
    EXPECT_FALSE(check.isEnabled());
    EXPECT_FALSE(remember.isVisible());
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(0.5f, button.getAlpha());
    EXPECT_EQ((std::vector<std::string>{notice + ",updateStatus=2} success=true"}), told.Lines());
    EXPECT_FALSE(menu.m_updateNoticePending);
    EXPECT_FALSE(menu.m_checkUpdateInMainMenu) << "an optional update clears the check";
    told.Clear();
    menu.Update(16);
    EXPECT_TRUE(told.Lines().empty()) << "sent once";

    menu.OnEnteringMultiplayer();
    told.Clear();
    menu.Update(16);
    EXPECT_EQ((std::vector<std::string>{notice + ",updateStatus=2} success=true"}), told.Lines());
    EXPECT_FALSE(menu.m_checkUpdateInMultiplayer);

    // An automatic login opens the section and sends nothing.
    menu.OnEnteringMultiplayer();
    Application::s_LaunchAutoLogin = true;
    m.app.SetInMenuSection(false);
    told.Clear();
    menu.Update(16);
    EXPECT_TRUE(m.app.IsInMenuSection());
    EXPECT_TRUE(told.Lines().empty());
    Application::s_LaunchAutoLogin = false;
}

// A mandatory update is announced in the multiplayer modes too, and keeps
// its check armed in mode 0; no update type above 1, no notice.
TEST(FlashMenu, MandatoryAndAbsentUpdates)
{
    {
        MenuFixture m;
        gametest::VersionUpdaterAccess::SetUpdateType(3);
        m.app.SetInMenuSection(true);
        gametest::AnswerRecorder& told = m.HoldMain();
        FlashMenu& menu = m.Entered();
        menu.RequestMultiplayer();
        menu.Update(16);
        // The multiplayer movie replaced the main one, which the notice is
        // for: the check is spent without a movie to tell.
        EXPECT_EQ(nullptr, MenuManager::GetInstance()->GetMovie(menu.GetMainMovie()));
        EXPECT_TRUE(told.Lines().empty());
        EXPECT_FALSE(menu.m_checkUpdateInMainMenu);
    }
    {
        MenuFixture m;
        gametest::VersionUpdaterAccess::SetUpdateType(3);
        m.app.SetInMenuSection(true);
        FlashMenu& menu = m.Entered();
        menu.Update(16);
        EXPECT_TRUE(menu.m_checkUpdateInMainMenu) << "mandatory: checked again";
        EXPECT_FALSE(menu.m_updateNoticePending);
    }
    MenuFixture m;
    m.app.SetInMenuSection(true);
    gametest::AnswerRecorder& told = m.HoldMain();
    FlashMenu& menu = m.Entered();
    menu.Update(16);
    EXPECT_TRUE(told.Lines().empty());
    EXPECT_TRUE(menu.m_updateNoticePending);

    // The player's answer to the prompt: a mandatory update asks again; an
    // optional one shown for multiplayer closes the prompt.
    menu.m_updateNoticePending = false;
    menu.OnUpdatePromptResponse();
    EXPECT_TRUE(told.Lines().empty()) << "not entering multiplayer";
    menu.OnEnteringMultiplayer();
    menu.m_updateNoticePending = false;
    gametest::VersionUpdaterAccess::SetUpdateType(2);
    menu.OnUpdatePromptResponse();
    EXPECT_FALSE(menu.m_updateNoticePending);
    EXPECT_EQ((std::vector<std::string>{"POP_MENU"}), told.Lines());
    gametest::VersionUpdaterAccess::SetUpdateType(3);
    menu.OnUpdatePromptResponse();
    EXPECT_TRUE(menu.m_updateNoticePending);
}

// The texts the movies are given are the string table's: the lost
// connection (262357) and the fall-backs of an optional update (262160) and
// of the mandatory one (262353), all in pack 4.
TEST(FlashMenu, TheLostConnectionAndTheUpdateFallBackAreLocalisedTexts)
{
    MenuFixture m;
    gametest::LevelResources resources;
    std::vector<gametest::LanguagePack> packs(5);
    for (int entry = 0; entry <= 213; ++entry)
        packs[4].entries.emplace_back("E" + std::to_string(entry), "");
    packs[4].entries[16].second = "A new version";
    packs[4].entries[209].second = "Update to play";
    packs[4].entries[213].second = "Connection lost";
    for (std::size_t i = 0; i < packs.size(); ++i)
        packs[i].name = "P" + std::to_string(i);
    resources.SetNamed(1, "text_en_lang", gametest::BuildLanguageFile(packs));
    resources.Mount();
    StringTable table;
    ASSERT_TRUE(table.LoadLanguage(StringTable::kNoLanguage));

    gametest::AnswerRecorder& told = m.HoldMain();
    FlashMenu& menu = m.Entered();
    g_menuNetwork = false;
    m.stack->Answer("getMenuIndexInStack", 1);
    menu.Update(16);
    EXPECT_EQ((std::vector<std::string>{"ON_ERROR data=false errorID=-1 errorMSG=Connection lost success=false"}),
              told.Lines());

    g_menuNetwork = true;
    gametest::VersionUpdaterAccess::SetUpdateType(2);
    m.app.SetInMenuSection(true);
    menu.m_checkUpdateInMainMenu = false;
    menu.OnEnteringMultiplayer();
    told.Clear();
    menu.Update(16);
    EXPECT_EQ((std::vector<std::string>{"GET_UPDATE_AVAILABLE data={updateMessage=Update to play,updateStatus=2} "
                                        "success=true"}),
              told.Lines());

    // On the main menu itself the optional update's own text.
    menu.m_multiplayerUpdateText = false;
    menu.m_checkUpdateInMultiplayer = false;
    menu.m_checkUpdateInMainMenu = true;
    menu.m_updateNoticePending = true;
    told.Clear();
    menu.Update(16);
    EXPECT_EQ((std::vector<std::string>{"GET_UPDATE_AVAILABLE data={updateMessage=A new version,updateStatus=2} "
                                        "success=true"}),
              told.Lines());
}

TEST(FlashMenu, AutomaticStartAndTheGyroscopeReference)
{
    for (const bool online : {false, true}) {
        MenuFixture m;
        FlashMenu& menu = m.Entered();
        Application::SetRoomName("room7");
        Application::s_autoStartGame = true;
        Application::s_autoStartGameHost = true;
        m.app.m_onlineServices.online = online;
        menu.Update(16);
        // Not logged in yet: the room waits for the lobby's home state.
        EXPECT_EQ("room7", m.app.m_onlineServices.m_pendingRoomName);
        EXPECT_EQ(!online, Application::s_LaunchAutoLogin) << online;
        EXPECT_FALSE(Application::s_autoStartGame);
        EXPECT_FALSE(Application::s_autoStartGameHost);
        Application::SetRoomName(nullptr);
    }

    MenuFixture m;
    m.app.m_gyroscope = new GyroscopeAndroid();
    m.app.m_gyroscope->SetAngles(0.0f, 0.5f, 0.0f);
    m.app.m_gyroscopeAiming = true;
    FlashMenu& menu = m.Entered();
    menu.Update(16);
    menu.Update(16);
    EXPECT_EQ(0.5f, m.app.m_gyroscope->GetReferenceAngle(1));
    // Once per entry: a later reading is not taken until the next entry.
    m.app.m_gyroscope->SetAngles(0.0f, 0.25f, 0.0f);
    menu.Update(16);
    EXPECT_EQ(0.5f, m.app.m_gyroscope->GetReferenceAngle(1));
    menu.OnExit();
    menu.OnEnter();
    menu.Update(16);
    EXPECT_EQ(0.25f, m.app.m_gyroscope->GetReferenceAngle(1));
}

// Leaving: a main-menu section open, every movie unloaded, the armoury's
// scene cleared, the visit over; the level-start condition holds with no
// movie left; the armoury's scene decides what the frame draws.
TEST(FlashMenu, ExitAndRendering)
{
    MenuFixture m;
    FlashMenu& menu = m.Entered();
    boost::intrusive_ptr<CustomSceneManager> scene(new CustomSceneManager(nullptr, nullptr));
    CustomSceneManager* const previousScene = CustomSceneManager::s_instance;
    CustomSceneManager::s_instance = scene.get();
    menu.m_armory->CreateScene();
    ASSERT_TRUE(menu.m_armory->HasScene());
    EXPECT_TRUE(menu.UsesPostEffects(0));
    EXPECT_TRUE(menu.DrawsSceneOnScreen(0));
    EXPECT_FALSE(menu.DrawsSceneOnScreen(1));
    std::uint32_t colour = 0xFFFFFFFF;
    EXPECT_TRUE(menu.GetClearColor(colour));
    EXPECT_EQ(0u, colour);
    EXPECT_TRUE(menu.DrawScene(0)) << "a scene without a shown item draws only the menus";
    EXPECT_FALSE(menu.m_armory->Render());
    menu.RequestThirdMenu();
    menu.OnExit();
    CustomSceneManager::s_instance = previousScene;
    EXPECT_TRUE(m.app.IsInMenuSection());
    EXPECT_FALSE(menu.m_armory->HasScene()) << "leaving clears the armoury's scene";
    EXPECT_TRUE(MenuManager::GetInstance()->m_movies.empty()) << "the movies went";
    EXPECT_FALSE(menu.IsActive());
    EXPECT_FALSE(menu.m_firstVisit);
    EXPECT_EQ(0, menu.m_requestedMode);
    EXPECT_FALSE(menu.UsesPostEffects(0));
    EXPECT_TRUE(menu.IsLevelStartRequested()) << "no movie";
    menu.m_checkUpdateInMainMenu = false;
    menu.OnEnter();
    EXPECT_FALSE(menu.m_checkUpdateInMainMenu) << "not the first visit";
}

// A join by code leaves the main menu for the joining state's search, which
// shows on the menus' movies: they stay loaded for it. Any other way out
// unloads them.
TEST(FlashMenu, AJoinByCodeLeavesTheMoviesToItsSearch)
{
    for (const bool join : {false, true}) {
        SCOPED_TRACE(join ? "a join by code" : "a level");
        MenuFixture m;
        FlashMenu& menu = m.Entered();
        ASSERT_NE(nullptr, MenuManager::GetInstance()->GetMovie(101));
        m.app.m_joinLocalMatch = join;
        m.settings.loopbackConnection = join;
        menu.OnExit();
        EXPECT_EQ(join, MenuManager::GetInstance()->GetMovie(101) != nullptr);
        EXPECT_FALSE(menu.IsActive());
        MenuManager::GetInstance()->UnloadAllMovies();
    }
}

} // namespace
