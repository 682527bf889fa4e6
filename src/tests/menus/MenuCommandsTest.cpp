// The older menu movies' text commands on a built menu movie whose stack
// holds the game's states, over the level kit's application, settings and
// in-game state: the dispatch, the stack rows, the language, difficulty and
// campaign starts, the pause menu's rows, the HUD layout editor, the links,
// and the option screens' display, slider and button commands.

#include "hud/Hud.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/GameState.h"
#include "shell/Gameplay.h"
#include "shell/LoadingState.h"
#include "shell/iFPS.h"
#include "resources/StringTable.h"
#include "support/ConsoleCapture.h"
#include "support/GameplayFixture.h"
#include "support/LogFilterScope.h"
#include "support/MenuCommandStack.h"
#include "support/MenuTestMovie.h"
#include "support/RecordingSoundManager.h"
#include "support/RecordingTransport.h"
#include "world/World.h"

#include "support/ActionAssembler.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace menucommandstest {

using gametest::MenuCommandStack;

// A state that keeps the multiplayer commands it is handed and counts the
// times its texts were written.
class Witness : public MenuBase
{
public:
    explicit Witness(const char* name) : MenuBase(name) {}
    void OnMultiplayerCommand(const char* command, const char* argument) override
    {
        // Joins the two with a single space, so an empty argument leaves a trailing one: command
        // "MP" with "" is kept as "MP ".
        multiplayer.push_back(std::string(command) + " " + argument);
    }
    void LocalizeTexts() override { ++localized; }

    std::vector<std::string> multiplayer;
    int localized = 0;
};

// Shared ground for the command tests and, through OptionScreens, for the option screens. Tests
// push a state, send a command as the movie would, then read back the stack, a clip's frame, the
// settings or the game state.
struct MenuCommands : testing::Test
{
    MenuCommands()
    {
        kit.Start();
        // The movie goes to the manager under kMovie before any state is added, since each
        // AddState below names that same number.
        stack.HandTo(menus(), kMovie);
        // The one state kept by pointer, so tests can read what reached it. The same pointer goes
        // to AddState, and the fixture never deletes it.
        a = new Witness("menu_A");
        menus().AddState(a, kMovie);
        for (const char* name : {"menu_B", "menu_C", "menu_Options", "menu_Background"})
            menus().AddState(new MenuBase(name), kMovie);
    }
    // The destructor's body runs before the members are destroyed, so the manager drops the movie
    // while both stack and kit still exist.
    ~MenuCommands() override { stack.Forget(menus(), kMovie); }

    static constexpr std::int32_t kMovie = 41;
    static MenuManager& menus() { return *MenuManager::GetInstance(); }
    GameSettings& settings() { return *GameSettings::GetInstance(); }
    Gameplay& game() { return *kit.gameplay; }
    vantle::MenuFX& fx() { return stack.fx; }
    // ASSERT_NE needs a function returning void, and its failure leaves only Load, not the test
    // that called it. Tests that use the world or the HUD call this first.
    void Load(std::int32_t world)
    {
        game().SetCurrentWorld(world, false);
        game().LoadLevel();
        ASSERT_NE(nullptr, game().m_world);
    }
    // The command as the movie's button sends it, to the top state.
    void Send(const char* command, const char* argument = "") { fx().onFSCommand(command, argument); }
    // An empty stack gives "(none)" instead of a null name, so a failed comparison prints
    // something readable.
    std::string Top()
    {
        const vantle::MenuFX::State* top = fx().getTopState();
        return top != nullptr ? top->name.c_str() : "(none)";
    }
    std::int32_t Frame(const char* path) { return fx().find(path).getCurrentFrame(); }
    // Expected frames are looked up by label, so the tests hold no matter which frame number the
    // built movie gives "show", "hide" or "on".
    std::int32_t LabelFrame(const char* path, const char* label) { return fx().find(path).getLabelFrame(label); }

    // Declared before stack, and so destroyed after it.
    gametest::GameplayKit kit;
    MenuCommandStack stack;
    Witness* a = nullptr;
};

TEST_F(MenuCommands, MultiplayerCommandsGoToTheirHandlerAndUnknownOnesDoNothing)
{
    fx().pushMenu("menu_A");
    Send("MPHostGame", "room");
    Send("MP", "");
    // The prefix is matched by case: "mp" in small letters is not handed on, which is why the list
    // expected below has two entries and not three.
    Send("mpHostGame", "room");
    Send("NoSuchCommand", "x");
    // A null command is tried both through the movie and straight on the state. Neither may crash,
    // and neither may add to the recorded list.
    fx().onFSCommand(nullptr, "x");
    a->OnCommand(nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"MPHostGame room", "MP "}), a->multiplayer);
    // "MPSwitchMenu" is the multiplayer screens' own, never the stack's row.
    Send("MPSwitchMenu", "menu_B");
    EXPECT_EQ("menu_A", Top());
}

TEST_F(MenuCommands, StackRowsMoveTheStackAndPlayTheTransitions)
{
    // A push finds the state by name in every live movie.
    fx().pushMenu("menu_A");
    Send("PushMenu", "menu_B");
    EXPECT_EQ("menu_B", Top());
    // A name with no state behind it must leave the stack as it was, not push an empty entry.
    Send("PushMenu", "menu_Nowhere");
    EXPECT_EQ("menu_B", Top());

    Send("PopMenu");
    EXPECT_EQ("menu_A", Top());
    // A pop plays two transitions: "hide" on the state that leaves and "show" on the one it
    // uncovers.
    EXPECT_EQ(LabelFrame("menu_B", "hide"), Frame("menu_B"));
    EXPECT_EQ(LabelFrame("menu_A", "show"), Frame("menu_A"));

    // A name that is not on the stack pops nothing; the top plays "hide"
    // then "show".
    Send("PushMenu", "menu_B");
    Send("PushMenu", "menu_C");
    // Parks the clip on another frame first, so finding it at "show" afterwards proves that the
    // command moved it.
    fx().find("menu_C").gotoAndStop(12);
    Send("PopAllAbove", "menu_Options");
    // menu_A, menu_B and menu_C are all still there.
    EXPECT_EQ(3, fx().getStackSize());
    EXPECT_EQ(LabelFrame("menu_C", "show"), Frame("menu_C"));
    // Here the name is on the stack, so the two states above it go and the named one stays: three
    // entries become one.
    Send("PopAllAbove", "menu_A");
    EXPECT_EQ(1, fx().getStackSize());
    EXPECT_EQ("menu_A", Top());
    EXPECT_EQ(LabelFrame("menu_C", "hide"), Frame("menu_C"));

    // A switch replaces the top instead of covering it, so the size stays 1.
    Send("SwitchMenu", "menu_B");
    EXPECT_EQ("menu_B", Top());
    EXPECT_EQ(1, fx().getStackSize());
    // Puts a second state on the stack, so that PopAllMenu has more than one to remove.
    Send("PushMenu", "menu_C");
    Send("PopAllMenu");
    EXPECT_EQ(0, fx().getStackSize());
}

TEST_F(MenuCommands, FocusAndButtonImagesFollowTheirPaths)
{
    fx().pushMenu("menu_A");
    Send("SetFocus", "menu_A.btn");
    EXPECT_EQ(fx().find("menu_A.btn").getCharacter(), fx().getFocus(0));
    Send("SetFocus", "menu_A.nothing");
    EXPECT_EQ(fx().find("menu_A.btn").getCharacter(), fx().getFocus(0)) << "no character: the focus stays";

    vantle::CharacterHandle box = fx().find("menu_Options.buttonAim.txtbox");
    // Starts from "on" so that the later change to "off" can be seen, and so that an argument
    // without a bar has a state to leave alone.
    box.gotoAndStop("on");
    Send("SetBtnImage", "menu_Options.buttonAim.txtbox");
    EXPECT_EQ(LabelFrame("menu_Options.buttonAim.txtbox", "on"), box.getCurrentFrame()) << "no bar: nothing";
    // The text before the bar is the clip's path, the text after it the frame label to stop at.
    Send("SetBtnImage", "menu_Options.buttonAim.txtbox|off");
    EXPECT_EQ(LabelFrame("menu_Options.buttonAim.txtbox", "off"), box.getCurrentFrame());
    EXPECT_FALSE(box.isPlaying());
    // No expectation follows: a path that finds no clip only has to be survived.
    Send("SetBtnImage", "menu_Options.nothing|off");
}

TEST_F(MenuCommands, LanguageWordsChooseTheirLanguageAndEveryWordRelocalises)
{
    StringTable& strings = *StringTable::GetInstance();
    fx().pushMenu("menu_A");
    struct Case
    {
        const char* word;
        std::int32_t language;
    };
    // Begins in French, a language none of the cases asks for, so the first word has to change the
    // table.
    strings.LoadLanguage(StringTable::LANG_FR);
    settings().language = StringTable::LANG_FR;
    for (const Case c : {Case{"Italian", 3}, Case{"Spanish", 4}, Case{"Russian", 9}, Case{"English", 0},
                         Case{"english", 0}, Case{"Klingon", 0}, Case{"", 0}}) {
        const int before = a->localized;
        // Cleared before each word, so a 3, 4 or 9 in the settings can only come from the command.
        // The string table is not reset and carries over from the previous word.
        settings().language = 0;
        Send("ChangeLanguage", c.word);
        EXPECT_EQ(c.language, strings.GetLanguage()) << c.word;
        EXPECT_EQ(static_cast<std::uint32_t>(c.language), settings().language) << c.word;
        // Compared with the count before the command because the counter runs on through the loop.
        // Unknown and empty words also cause exactly one rewrite.
        EXPECT_EQ(before + 1, a->localized) << c.word;
    }
}

TEST_F(MenuCommands, DifficultyAndCampaignStarts)
{
    fx().pushMenu("menu_Background");
    fx().pushMenu("menu_A");
    GameSettings& s = settings();
    // Two values are in play: the selected difficulty is what the menu chose, the current one is
    // what the campaign runs with. Different starting values keep them apart.
    s.selectedDifficulty = 1;
    s.currentDifficulty = -1;
    // The word must match whole and by case; anything else leaves the earlier choice standing.
    for (const char* ignored : {"hard", "HARD", "Impossible", ""}) {
        Send("SetDifficulty", ignored);
        EXPECT_EQ(1, s.selectedDifficulty) << ignored;
    }
    Send("SetDifficulty", "Hard");
    EXPECT_EQ(2, s.selectedDifficulty);
    EXPECT_FALSE(s.IsDirty()) << "the choice is not saved";
    EXPECT_EQ(-1, s.currentDifficulty);

    Send("StartGame", "NewGame");
    EXPECT_EQ(0, fx().getStackSize());
    // Starting the campaign is what copies the selected difficulty into the current one;
    // SetDifficulty alone left it at -1.
    EXPECT_EQ(2, s.currentDifficulty);
    EXPECT_EQ(100, game().m_currentWorldId) << "chapter 0, map 0";
    EXPECT_FALSE(game().m_resumeAtCheckpoint);
    EXPECT_EQ(LabelFrame("menu_Background", "hide"), Frame("menu_Background"));

    // Continue starts the saved place; with none the menu stays as it is.
    fx().pushMenu("menu_A");
    // World numbers count chapters from 1 in the hundreds and maps from 0 in the rest: chapter 1,
    // map 1 gives (1 + 1) * 100 + 1 = 201.
    s.continueChapter = 1;
    s.continueMap = 1;
    Send("StartGame", "Continue");
    EXPECT_EQ(201, game().m_currentWorldId);
    EXPECT_TRUE(game().m_resumeAtCheckpoint);
    fx().pushMenu("menu_A");
    // Cleared so that a wrongly started world would show. A map of -1 alone means there is no
    // saved place, even though the chapter still says 1.
    game().m_currentWorldId = -1;
    s.continueMap = -1;
    Send("StartGame", "Continue");
    EXPECT_EQ(-1, game().m_currentWorldId);
    // The menu pushed before the command is still open, so a refused Continue does not leave the
    // player without a menu.
    EXPECT_EQ(1, fx().getStackSize());
    // Another word only pops and hides.
    fx().find("menu_Background").gotoAndStop(12);
    // The background was moved to frame 12 just before, so its "hide" frame below must come from
    // this command.
    Send("StartGame", "Tutorial");
    EXPECT_EQ(0, fx().getStackSize());
    EXPECT_EQ(-1, game().m_currentWorldId);
    EXPECT_EQ(LabelFrame("menu_Background", "hide"), Frame("menu_Background"));
}

TEST_F(MenuCommands, LoadLevelStartsTheMissionItsNumberNames)
{
    GameSettings& s = settings();
    s.selectedDifficulty = 3;
    struct Case
    {
        const char* argument;
        // The first run of digits, counted from 1, picks the chapter, and its first map starts:
        // "mission 02 of 3" reads 2 and gives 200. A minus sign is skipped, so "-1" gives 100. For
        // -1 here nothing may start: no digits, zero, a chapter past the last, or a number too
        // large to hold.
        std::int32_t world;
    };
    // The kit's campaign has two chapters.
    for (const Case c : {Case{"level2b", 200}, Case{"1", 100}, Case{"mission 02 of 3", 200}, Case{"level3b", -1},
                         Case{"level", -1}, Case{"", -1}, Case{"0", -1}, Case{"99999999999999999999", -1},
                         Case{"-1", 100}}) {
        fx().pushMenu("menu_A");
        game().m_currentWorldId = -1;
        s.currentDifficulty = -1;
        Send("LoadLevel", c.argument);
        EXPECT_EQ(c.world, game().m_currentWorldId) << c.argument;
        // A refused argument must leave all three untouched: no world, no difficulty copied and
        // the menu still open. An accepted one changes them together.
        EXPECT_EQ(c.world == -1 ? -1 : 3, s.currentDifficulty) << c.argument;
        EXPECT_EQ(c.world == -1 ? 1 : 0, fx().getStackSize()) << c.argument;
        // Refused arguments leave menu_A behind, which would spoil the next case's stack count.
        fx().clearStack();
    }
}

TEST_F(MenuCommands, PauseMenuRowsRestartQuitAndGoOn)
{
    fx().pushMenu("menu_A");
    // Without a level nothing restarts.
    Send("RestartCheckPoint");
    Send("RestartLevel");
    EXPECT_FALSE(game().m_reloadCheckpoint);
    // -1 stands for no action waiting; the rows below expect 3 for a restart and 0 for the way to
    // the main menu.
    EXPECT_EQ(-1, game().m_levelAction);

    Load(100);
    Hud& hud = *game().m_hud;
    // Loading may already have logged sound calls, so the log is emptied to hold just those of the
    // restart.
    CallLog::Clear();
    Send("RestartCheckPoint");
    EXPECT_TRUE(game().m_reloadCheckpoint);
    EXPECT_EQ((std::vector<std::string>{"SoundManager::StopSound 903 1000", "SoundManager::StopSound 904 1000"}),
              gametest::GameplayKit::Calls({"SoundManager::StopSound"}));
    game().m_reloadCheckpoint = false;

    Send("RestartLevel");
    EXPECT_EQ(3, game().m_levelAction);
    EXPECT_EQ(0, fx().getStackSize()) << "the restart closes the menus";

    fx().pushMenu("menu_A");
    Send("SkipCutscene");
    EXPECT_TRUE(hud.TestInputFlag(32, false));

    // Single player: nothing is sent, no rate prompt, the main menu.
    FlashMenu::s_instance = nullptr;
    // The restart above left 3 here. Resetting it, and setting the pause flag, makes both results
    // below the work of QuitToMenu.
    game().m_levelAction = -1;
    game().m_paused = true;
    Send("QuitToMenu");
    EXPECT_EQ(0, game().m_levelAction);
    EXPECT_FALSE(game().m_paused);

    game().m_levelAction = -1;
    // A running countdown is set up to show that moving to the next map does not clear it.
    game().m_endOfMatchTimer = 500;
    Send("GoToNextLevel");
    EXPECT_EQ(101, game().m_currentWorldId) << "the chapter's next map";
    EXPECT_EQ(500, game().m_endOfMatchTimer) << "the countdown runs on";
}

TEST_F(MenuCommands, StartLevelWaitsForTheLoadToFinish)
{
    Load(100);
    auto& app = static_cast<iFPS&>(*Application::s_instance);
    // The application is put by hand into the state the command expects; the last two lines of the
    // test undo this before the fixture is torn down.
    app.SetCurrentState(new GameState(nullptr, nullptr));
    app.stateType = 4;
    // Never passed to the command, which has to find the loading state by itself. It is a local,
    // so it lives only as long as this test.
    LoadingState loading(nullptr, nullptr);
    World& world = *game().m_world;
    world.m_currentMusicId = 77;
    // Both music states start at -1, so any other value later shows that the music was set going.
    world.m_currentMusicState = -1;
    world.m_pendingMusicState = -1;
    fx().pushMenu("menu_A");
    Send("StartLevel");
    EXPECT_FALSE(loading.m_readyToPlay) << "still loading";
    EXPECT_EQ(-1, world.m_currentMusicState);
    // The one thing changed between the two sends, so the finished flag alone decides whether
    // StartLevel takes effect.
    loading.m_finished = true;
    Send("StartLevel");
    EXPECT_TRUE(loading.m_readyToPlay);
    EXPECT_NE(-1, world.m_currentMusicState) << "the level's music starts in its first state";
    app.SetCurrentState(nullptr);
    app.stateType = 1;
}

TEST_F(MenuCommands, QuittingALocalMatchDisconnectsBeforeTheTransportGoes)
{
    Load(100);
    Application& app = *Application::s_instance;
    WorldSynchronizer sync;
    // The game holds a plain pointer to a local object, so it has to be cleared before the test
    // returns and sync is destroyed.
    game().m_synchronizer = &sync;
    app.m_transport = new gametest::RecordingTransport(false);
    fx().pushMenu("menu_A");
    gametest::LogFilterScope filters;
    // Must be in place before the command is sent, because the printed line is the evidence that
    // the disconnect went out.
    gametest::ConsoleCapture console;
    // The rate prompt needs a won, still active match: this one is not.
    settings().ratePrompt = true;
    Send("QuitToMenu");
    EXPECT_NE(std::string::npos, console.Take().find("Sending disconnected")) << "sent while the transport lived";
    EXPECT_EQ(nullptr, app.m_transport);
    EXPECT_EQ(0, game().m_levelAction);
    game().m_synchronizer = nullptr;
}

TEST_F(MenuCommands, LayoutEditorRowsAndTheirLogLines)
{
    Load(100);
    Hud& hud = *game().m_hud;
    fx().pushMenu("menu_A");
    gametest::LogFilterScope filters;
    gametest::ConsoleCapture console;
    // The check after the first command means something only if the editor starts closed, so the
    // test stops here otherwise.
    ASSERT_FALSE(hud.m_customizeMode);
    Send("CustomizeInterface");
    EXPECT_TRUE(hud.m_customizeMode);
    Send("InterfaceSaved");
    EXPECT_FALSE(hud.m_customizeMode) << "saving leaves the editor";
    Send("ResetInterface");
    // Taken once after all three commands, so the text holds the output of each.
    const std::string printed = console.Take();
    for (const char* line : {"HUD Customization", "Save HUD Customization", "Reset HUD Customization"})
        EXPECT_NE(std::string::npos, printed.find(line)) << line;
}

TEST_F(MenuCommands, GyroscopeRowsNeverSwitchAimingOnBehindTheReader)
{
    Application& app = *Application::s_instance;
    GameSettings& s = settings();
    fx().pushMenu("menu_A");
    // The application's reading of the sensor and the player's setting are separate flags. Both
    // start off, and the command may not turn the setting on while there is no reading.
    app.SetGyroscopeAiming(false);
    s.gyroscopicAiming = false;
    Send("InitializeGyroscope", "1");
    EXPECT_FALSE(s.gyroscopicAiming) << "not read: nothing changes";
    Send("SetGyroscopicAvailable");
    // The answer goes to the script as a member on the top state's own clip.
    EXPECT_FALSE(fx().find("menu_A").getMember(vantle::String("isGyroAvailable")).toBool());

    s.gyroscopicAiming = true;
    // With the reading on, the same argument "1" that was refused above is now accepted.
    app.SetGyroscopeAiming(true);
    Send("SetGyroscopicAvailable");
    EXPECT_TRUE(fx().find("menu_A").getMember(vantle::String("isGyroAvailable")).toBool());
    Send("InitializeGyroscope", "1");
    EXPECT_TRUE(s.gyroscopicAiming);
    Send("InitializeGyroscope", "0");
    EXPECT_FALSE(s.gyroscopicAiming);
    EXPECT_FALSE(app.m_gyroscopeAiming) << "the save turned the reading off";
}

TEST_F(MenuCommands, TheNetworksPageStopsTheSoundsAndDropsTheFocus)
{
    fx().pushMenu("menu_A");
    fx().setFocus(fx().find("menu_A.btn"), 0, true);
    CallLog::Clear();
    Send("GoToOrbnet");
    EXPECT_EQ((std::vector<std::string>{"SoundManager::StopGroups 0xffffffff 1 0.50"}),
              gametest::GameplayKit::Calls({"SoundManager::StopGroups"}));
    EXPECT_EQ(nullptr, fx().getFocus(0));
    // The first command dropped the focus, so it is given again; otherwise the null below would
    // prove nothing about the second.
    fx().setFocus(fx().find("menu_A.btn"), 0, true);
    Send("GoToGooglePlus");
    EXPECT_EQ(nullptr, fx().getFocus(0));
}

TEST_F(MenuCommands, SwitchControlTakesOnlyTheSchemesTheHudHas)
{
    GameSettings& s = settings();
    fx().pushMenu("menu_A");
    s.controlScheme = 0;
    // The movie counts schemes from 1 and the setting from 0, so "3" is stored as 2.
    Send("SwitchControl", "3");
    EXPECT_EQ(2u, s.controlScheme);
    // Covers both ends just outside 1 to 3, a sign, a word, nothing, and a number too long to fit,
    // which must be refused rather than wrapped into range.
    for (const char* refused : {"0", "4", "-1", "two", "", "99999999999999"}) {
        Send("SwitchControl", refused);
        EXPECT_EQ(2u, s.controlScheme) << refused;
    }
}

// A movie the menu host plays hands its script's "FSCommand:" to the state
// on top of its stack: here the state that opens switches itself for
// another.
TEST(HostedMenuCommands, AScriptsCommandReachesTheTopState)
{
    constexpr std::int32_t kMenus = 3;
    gametest::MenuTestMovieSpec spec{{"menu_A", "menu_B"}, {}, {}};
    // Gives menu_A's "show" a script that sends SwitchMenu with menu_B, so opening the state is
    // enough to trigger the command.
    spec.showActions["menu_A"] = vantle_test::ActionAssembler().getUrl("FSCommand:SwitchMenu", "menu_B").end().bytes();
    gametest::MenuTestFiles files{{{kMenus, gametest::BuildMenuTestMovie(spec)}}};
    ASSERT_TRUE(files.Loaded());
    MenuManager menus{nullptr, true};
    menus.LoadMovie(kMenus, false, true, true, false);
    vantle::MenuFX* fx = menus.GetMovie(kMenus)->menuMovie;
    ASSERT_NE(nullptr, fx);
    menus.PushState("menu_A", kMenus, true);
    // Allows up to three updates for the script to run and stops as soon as menu_B is on top. The
    // limit lets a broken dispatch fail below instead of looping forever.
    for (int frame = 0; frame < 3 && menus.GetTopState(kMenus) != menus.FindState("menu_B", kMenus); ++frame)
        menus.Update(16);
    // Ends the test on an empty stack, since the next line calls through this pointer.
    ASSERT_NE(nullptr, menus.GetTopState(kMenus));
    EXPECT_STREQ("menu_B", menus.GetTopState(kMenus)->GetName());
    EXPECT_EQ(1, fx->getStackSize());
}

// ---- The option screens.

struct OptionScreens : MenuCommands
{
    // Runs after the base constructor has built the movie and its states. The toggles need a
    // boolean "isOn" from the start, because the advanced screen passes over one that holds
    // another type.
    OptionScreens()
    {
        fx().pushMenu("menu_Options");
        for (const char* toggle : MenuCommandStack::kToggles)
            Set(toggle, "isOn", Bool(false));
        for (const char* slider : MenuCommandStack::kSliders)
            Set((std::string(slider) + ".sliderBar").c_str(), "ajustBarValue", Num(0.0));
    }
    static vantle::ASValue Bool(bool on)
    {
        vantle::ASValue value;
        value.setBool(on);
        return value;
    }
    static vantle::ASValue Num(double number)
    {
        vantle::ASValue value;
        value.setNumber(number);
        return value;
    }
    void Set(const char* widget, const char* member, const vantle::ASValue& value)
    {
        fx().find(("menu_Options." + std::string(widget)).c_str()).setMember(vantle::String(member), value);
    }
    // An empty widget name means the screen itself, whose members such as "isGyroscopic" sit
    // directly on menu_Options.
    vantle::ASValue Get(const char* widget, const char* member)
    {
        const std::string path = widget[0] == '\0' ? "menu_Options" : "menu_Options." + std::string(widget);
        return fx().find(path.c_str()).getMember(vantle::String(member));
    }
    // "On", "Off" or "?" by the frame the toggle's "onOff" shows.
    std::string Shown(const char* toggle)
    {
        const std::string path = "menu_Options." + std::string(toggle) + ".onOff";
        const std::int32_t frame = Frame(path.c_str());
        // "?" keeps a toggle resting on neither label from being taken for "Off".
        return frame == LabelFrame(path.c_str(), "On") ? "On" : frame == LabelFrame(path.c_str(), "Off") ? "Off" : "?";
    }
};

TEST_F(OptionScreens, SlidersReadIntoPercentagesHeldToTheirRange)
{
    GameSettings& s = settings();
    struct Case
    {
        vantle::ASValue bar;
        std::uint32_t music;
    };
    vantle::ASValue text;
    text.setString(vantle::String("0.7"));
    // A value no case expects, so even the first case has to overwrite it.
    s.musicVolume = 33;
    // The bar's fraction is multiplied by 100 and cut, not rounded: 0.999 gives 99. Huge values
    // are held to 0 and 100. NaN, an unset value and even the string "0.7" count as 0, as the bar
    // must hold a real number.
    for (const Case& c : {Case{Num(0.5), 50}, Case{Num(0.999), 99}, Case{Num(1e30), 100}, Case{Num(-1e30), 0},
                          Case{Num(std::nan("")), 0}, Case{text, 0}, Case{vantle::ASValue(), 0}}) {
        Set("sliderMusic.sliderBar", "ajustBarValue", c.bar);
        Send("AdjustMusicVolume");
        EXPECT_EQ(c.music, s.musicVolume);
    }
    Set("sliderSounds.sliderBar", "ajustBarValue", Num(0.25));
    Send("AdjustSoundsVolume");
    EXPECT_EQ(25u, s.soundsVolume);
    // One slider serves two settings: each command reads the same bar, so 0.75 ends up as 75 in
    // both.
    Set("sensitivitySlider.sliderBar", "ajustBarValue", Num(0.75));
    Send("AdjustControlsSensitivity");
    Send("AdjustGyroSensitivity");
    EXPECT_EQ(75u, s.controlsSensitivity);
    EXPECT_EQ(75u, s.gyroSensitivity);

    // The sound screen writes the percentages back.
    Set("sliderMusic.sliderBar", "ajustBarValue", Num(0.0));
    // The way back divides by 100: 40 becomes 0.4 and 90 becomes 0.9 on the bars.
    s.musicVolume = 40;
    s.soundsVolume = 90;
    Send("SetSoundsDisplay");
    EXPECT_FLOAT_EQ(0.4f, static_cast<float>(Get("sliderMusic.sliderBar", "ajustBarValue").toNumber()));
    EXPECT_FLOAT_EQ(0.9f, static_cast<float>(Get("sliderSounds.sliderBar", "ajustBarValue").toNumber()));
}

TEST_F(OptionScreens, ControlsScreenShowsTheSchemeAndTheGyroscopeAsRead)
{
    GameSettings& s = settings();
    // The script counts positions from 1, so the stored scheme 2 must come out as position 3 and
    // the label "Pos3".
    Set("controlsSchemesMenu", "currentPos", Num(0));
    s.controlScheme = 2;
    s.gyroscopicAiming = true;
    s.invertYAxis = true;
    // Setting on, reading off: the screen must follow the reading, so the toggle shows "Off"
    // although the setting is true.
    Application::s_instance->SetGyroscopeAiming(false);
    Send("SetControlsDisplay");
    EXPECT_EQ(3.0, Get("controlsSchemesMenu", "currentPos").toNumber());
    EXPECT_EQ(LabelFrame("menu_Options.controlsSchemesMenu.mc_content", "Pos3"),
              Frame("menu_Options.controlsSchemesMenu.mc_content"));
    EXPECT_EQ("On", Shown("InvertAxisOption"));
    EXPECT_EQ("Off", Shown("OnOffGyroscopeAim")) << "not read: shown off";
    EXPECT_FALSE(Get("OnOffGyroscopeAim", "isOn").toBool());
    EXPECT_FALSE(Get("", "isGyroscopic").toBool());
}

TEST_F(OptionScreens, AdvancedScreenFillsEveryToggleItFinds)
{
    GameSettings& s = settings();
    // On and off values are mixed so that a toggle wired to the wrong setting is likely to show.
    // The names differ in places: hitMark drives "OnOffCrossair" and objectiveArrow drives
    // "OnOffObjArrow".
    s.aimAssist = true;
    s.objectiveArrow = false;
    s.hitMark = true;
    s.autoAimGrenade = false;
    s.blood = true;
    s.muteKillSignAudio = true;
    s.leftHanded = false;
    s.hints = true;
    // The screen lacks "OnOffRadar"; a toggle whose "isOn" is no boolean is
    // left as it is.
    Set("OnOffHints", "isOn", Num(1));
    Send("SetAdvancedDisplay");
    const std::vector<std::string> shown = {Shown("OnOffAimAssist"),   Shown("OnOffObjArrow"), Shown("OnOffCrossair"),
                                            Shown("OnOffAutoGrenade"), Shown("OnOffBlood"),
                                            Shown("OnOffMuteKillSounds"), Shown("OnOffLefty")};
    EXPECT_EQ((std::vector<std::string>{"On", "Off", "On", "Off", "On", "On", "Off"}), shown);
    EXPECT_TRUE(Get("OnOffAimAssist", "isOn").toBool());
    // The hints setting is true, yet the member is still the number set above and was not replaced
    // by a boolean.
    EXPECT_TRUE(Get("OnOffHints", "isOn").isNumber());
}

TEST_F(OptionScreens, StartDifficultyAndButtonScreens)
{
    GameSettings& s = settings();
    // Starts as a number, so finding a boolean afterwards proves that the command wrote it even
    // when the answer is false.
    Set("", "previousContext", Num(7));
    s.continueChapter = 0;
    s.continueMap = -1;
    s.currentDifficulty = -1;
    Send("SetStartDisplay");
    EXPECT_FALSE(Get("", "previousContext").toBool());
    EXPECT_TRUE(Get("", "previousContext").isBool());
    // Chapter 0, map 0 is a real saved place, so zero must not be read as nothing saved.
    s.continueMap = 0;
    s.currentDifficulty = 1;
    Send("SetStartDisplay");
    EXPECT_TRUE(Get("", "previousContext").toBool());

    vantle::CharacterHandle extreme = fx().find("menu_Options.btn_extreme");
    Send("SetDifficultyDisplay");
    // Compared with the settings' own answer rather than a fixed one, so the test holds whether or
    // not the difficulty is unlocked.
    EXPECT_EQ(s.IsDifficultyUnlocked(3), extreme.isEnabled());
    EXPECT_EQ(LabelFrame("menu_Options.btn_extreme", s.IsDifficultyUnlocked(3) ? "idle" : "disabled"),
              extreme.getCurrentFrame());

    s.blood = false;
    // The argument names the button, while the frame that changes is that of its "txtbox" child.
    Send("SetBloodButton", "menu_Options.buttonAim");
    EXPECT_EQ(LabelFrame("menu_Options.buttonAim.txtbox", "off"), Frame("menu_Options.buttonAim.txtbox"));
    s.aimAssist = true;
    Send("SetAutoAimButton", "menu_Options.buttonAim");
    EXPECT_EQ(LabelFrame("menu_Options.buttonAim.txtbox", "on"), Frame("menu_Options.buttonAim.txtbox"));
    // A path that finds no button must simply return.
    Send("SetAutoAimButton", "menu_Options.nothing");
}

} // namespace menucommandstest
