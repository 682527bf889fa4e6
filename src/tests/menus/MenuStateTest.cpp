// The menu state base on real movies: the stack's moments reaching the
// state's own operations, the show and hide transitions, pause and resume,
// the confirm box's label, the focus events and the natives the older
// movies call.

#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "hud/Hud.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"

#include "contentkit/LanguageWriter.h"
#include "vantle/render/MenuFX.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/FunctionCall.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace menu_state_test {

using gametest::BuildMenuTestMovie;
using gametest::MenuTestFiles;

// Exercises MenuBase on a built movie that a real MenuManager loads under key 3. Tests reach a
// state through the manager and its clip through the movie, then compare the two: the state's
// status, pause flag and log against the clip's frame, visibility, text and focus. One test drives
// the movie's own stack and lets recording states log what arrives, while others call a state's
// operations directly. The natives test looks at the shared builtin table instead, where the
// functions remain after the state that registered them is gone.
constexpr std::int32_t kMenus = 3;

// A state that notes which of its own operations the stack reached.
class SlotRecorder : public MenuBase
{
public:
    // The log is borrowed and must outlive the calls made on the state. Two recorders can share
    // one vector, so the order of calls between states can be checked too.
    explicit SlotRecorder(const char* name, std::vector<std::string>* log) : MenuBase(name), m_log(log) {}
    void Update(std::int32_t milliseconds) override { Note("Update " + std::to_string(milliseconds)); }
    void OnInit() override { Note("OnInit"); }
    // OnShow and OnHide note the call and then run the base, so the clip still gets its
    // transition; the other overrides replace the base operation altogether.
    void OnShow() override
    {
        Note("OnShow");
        MenuBase::OnShow();
    }
    void OnHide() override
    {
        Note("OnHide");
        MenuBase::OnHide();
    }
    void OnConfirm() override { Note("OnConfirm"); }
    void OnDeactivate() override { Note("OnDeactivate"); }
    void OnCommand(const char* command, const char* argument) override
    {
        Note(std::string("OnCommand ") + command + " " + argument);
    }

private:
    // The state's name goes in front so that a shared log tells the states apart: Update(16) on
    // state_X gives "state_X Update 16".
    void Note(const std::string& what) { m_log->push_back(std::string(GetName()) + " " + what); }
    std::vector<std::string>* m_log;
};

// Entries 371, 373 and 375 are the texts the confirm box test expects for its three commands. The
// size 376 is one more than the highest of them.
contentkit::LanguagePack ConfirmLabels()
{
    return gametest::SparseLanguagePack("Game", 376, {{371, "Quit?"}, {373, "Restart?"}, {375, "Checkpoint?"}});
}

struct MenuStateTest : testing::Test
{
    // Declared before the manager, so it is built first and destroyed last: the files outlive the
    // manager that loads from them.
    MenuTestFiles files{
        {{kMenus, BuildMenuTestMovie({{"menu_A", "menu_B", "menu_C", "menu_ConfirmBox"},
                                      {"state_X", "state_Y", "menu_A.btn"},
                                      {"menu_ConfirmBox.confirmationBox.lbltxt.lbl"}})}},
        {{"text_en_lang", [] {
              // The four filler packs count by their position: they make Game the fifth pack of
              // the file, index 4 counted from 0.
              const auto bytes = contentkit::BuildLanguageFile(
                  {gametest::SparseLanguagePack("P0", 1, {}), gametest::SparseLanguagePack("P1", 1, {}),
                   gametest::SparseLanguagePack("P2", 1, {}), gametest::SparseLanguagePack("P3", 1, {}),
                   ConfirmLabels()});
              return std::string(bytes.begin(), bytes.end());
          }()}}};
    MenuManager menus{nullptr, true};

    // A fatal failure here makes GoogleTest skip the test body, so the tests may use Fx() without
    // checking it for null.
    void SetUp() override
    {
        ASSERT_TRUE(files.Loaded());
        menus.LoadMovie(kMenus, false, true, true, false);
        ASSERT_NE(nullptr, Fx());
    }
    vantle::MenuFX* Fx() { return menus.GetMovie(kMenus)->menuMovie; }
    MenuBase* State(const char* name) { return menus.FindState(name, kMenus); }
    vantle::CharacterHandle Clip(const char* path) { return Fx()->find(path); }
    // The frame a state's clip shows, counted from 0 ("show" 0, "hide" 5).
    std::int32_t Frame(const char* name) { return Clip(name).getCurrentFrame(); }
};

TEST_F(MenuStateTest, TheStacksMomentsReachTheStatesOwnOperations)
{
    std::vector<std::string> log;
    auto* x = new SlotRecorder("state_X", &log);
    auto* y = new SlotRecorder("state_Y", &log);
    menus.AddState(x, kMenus);
    menus.AddState(y, kMenus);
    ASSERT_TRUE(x->IsAttached());
    // Adding a state is enough for OnInit; nothing has been pushed yet.
    EXPECT_EQ((std::vector<std::string>{"state_X OnInit", "state_Y OnInit"}), log);

    // The steps share one stack and depend on their order: it holds X, then X and Y, then X again,
    // then Y alone. Covering X only deactivates it, so the pop brings it back with OnConfirm and
    // no second OnShow. The switch takes X off the stack, which is why OnHide follows its
    // OnDeactivate there. Updates go to the top state alone.
    const struct
    {
        const char* step;
        std::vector<std::string> reached;
    } cases[] = {
        {"push X", {"state_X OnShow", "state_X OnConfirm"}},
        {"update", {"state_X Update 16"}},
        {"command", {"state_X OnCommand go there"}},
        {"push Y", {"state_X OnDeactivate", "state_Y OnShow", "state_Y OnConfirm"}},
        {"update", {"state_Y Update 16"}},
        {"pop", {"state_Y OnDeactivate", "state_Y OnHide", "state_X OnConfirm"}},
        {"switch Y", {"state_X OnDeactivate", "state_X OnHide", "state_Y OnShow", "state_Y OnConfirm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // Emptied before each step, so the comparison below sees the calls of that step and none
        // from earlier ones.
        log.clear();
        const std::string step = c.step;
        // A step name that matches no branch falls through to an update, so a new kind of step
        // needs its own branch here.
        if (step == "push X")
            Fx()->pushMenu("state_X");
        else if (step == "push Y")
            Fx()->pushMenu("state_Y");
        else if (step == "switch Y")
            Fx()->switchMenu("state_Y");
        else if (step == "pop")
            Fx()->popMenu();
        else if (step == "command")
            Fx()->onFSCommand("go", "there");
        else
            Fx()->update(16, 0);
        EXPECT_EQ(c.reached, log);
    }
}

TEST_F(MenuStateTest, ShowAndHidePlayTheirLabelsOnlyWhileAttachedAndRunning)
{
    MenuBase* a = State("menu_A");
    ASSERT_NE(nullptr, a);
    a->OnShow();
    EXPECT_TRUE(a->IsVisible());
    EXPECT_EQ(vantle::MenuFX::State::STATUS_OPENED, a->status);
    // No update has run since OnShow, so the clip must have jumped to its label within the call
    // itself.
    EXPECT_EQ(Clip("menu_A").getLabelFrame("show"), Frame("menu_A"));
    a->OnHide();
    EXPECT_EQ(vantle::MenuFX::State::STATUS_HIDING, a->status);
    EXPECT_EQ(Clip("menu_A").getLabelFrame("hide"), Frame("menu_A"));
    // The stack hides the clip once its "hide" segment has stopped.
    Fx()->pushMenu("menu_C");
    // With menu_C underneath, the pop leaves a state on the stack while menu_A is still playing
    // its way out.
    Fx()->pushMenu("menu_A");
    Fx()->popMenu();
    EXPECT_EQ(vantle::MenuFX::State::STATUS_HIDING, a->status);
    EXPECT_TRUE(a->IsVisible());
    // The limit of ten updates makes a clip that never finishes fail the check below instead of
    // looping forever.
    for (int frame = 0; frame < 10 && a->IsVisible(); ++frame)
        Fx()->update(34, 0);
    EXPECT_FALSE(a->IsVisible());
    // Takes menu_C off as well and leaves the stack empty.
    Fx()->popMenu();
    // A clip without a hide animation goes at once.
    auto* plain = new MenuBase("state_Y");
    menus.AddState(plain, kMenus);
    plain->OnShow();
    EXPECT_TRUE(plain->IsVisible());
    plain->OnHide();
    EXPECT_FALSE(plain->IsVisible());

    // Paused, it neither shows nor hides; a second pause stops nothing more,
    // and resuming a running state plays nothing.
    MenuBase* b = State("menu_B");
    b->OnShow();
    b->Pause();
    EXPECT_FALSE(Clip("menu_B").isPlaying());
    // Set playing behind the state's back: if the second Pause acted on the clip, it would stop
    // here and the check would show it.
    Clip("menu_B").play();
    b->Pause();
    EXPECT_TRUE(Clip("menu_B").isPlaying()) << "a paused state is not stopped again";
    // Ignored while paused, so the status stays at opened; the same call after Resume starts the
    // hiding.
    b->OnHide();
    EXPECT_EQ(vantle::MenuFX::State::STATUS_OPENED, b->status);
    b->Resume();
    EXPECT_FALSE(b->IsPaused());
    b->OnHide();
    EXPECT_EQ(vantle::MenuFX::State::STATUS_HIDING, b->status);
    // Stopped by hand for the same reason as above: a Resume that acted on a state that is not
    // paused would set the clip playing.
    Clip("menu_B").stop();
    b->Resume();
    EXPECT_FALSE(Clip("menu_B").isPlaying()) << "resuming a running state plays nothing";

    // A state no movie took shows, hides and confirms nothing.
    MenuBase loose("menu_nowhere");
    ASSERT_FALSE(loose.IsAttached());
    loose.SetVisible(true);
    loose.OnShow();
    loose.OnConfirm();
    loose.OnHide();
    EXPECT_EQ(vantle::MenuFX::State::STATUS_NONE, loose.status);
    EXPECT_FALSE(loose.IsVisible());
}

TEST_F(MenuStateTest, TheConfirmBoxNamesItsCommandInTheHudsMenuMovie)
{
    // The HUD goes last: it unloads the movies as it goes.
    Gameplay gameplay;
    auto hud = std::make_unique<Hud>();
    // Tells the HUD which movie is its menu movie, so the box's label is looked for in the movie
    // under test.
    hud->m_inGameMenuMovieIndex = kMenus;
    StringTable strings;
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
    MenuBase* box = State("menu_ConfirmBox");
    ASSERT_NE(nullptr, box);
    vantle::CharacterHandle label = Clip("menu_ConfirmBox.confirmationBox.lbltxt.lbl");
    // With a null text the member is set to a value that holds no string, which is the case of a
    // box without a command.
    const auto command = [&](const char* text) {
        vantle::ASValue value;
        if (text != nullptr)
            value.setString(vantle::String(text));
        Clip("menu_ConfirmBox").setMember(vantle::String("commandToExecute"), value);
    };

    // Without a HUD no label is set.
    command("QuitToMenu");
    // "kept" is a marker: if it is still there after OnConfirm, the label was not written.
    label.setHtmlText(vantle::String("kept"));
    box->OnConfirm();
    EXPECT_STREQ("kept", label.getHtmlText().c_str());

    // The HUD stays owned by the unique_ptr. Gameplay only borrows it, and the pointer is cleared
    // at the end before the HUD is destroyed.
    gameplay.m_hud = hud.get();
    const struct
    {
        const char* command;
        const char* shown;
    } cases[] = {
        {"QuitToMenu", "Quit?"},
        {"RestartLevel", "Restart?"},
        {"RestartCheckPoint", "Checkpoint?"},
        {"GoBackToGame", "kept"},
        {nullptr, "kept"},
    };
    for (const auto& c : cases) {
        // The trace needs a real string, so the null command gets a name of its own.
        SCOPED_TRACE(c.command ? c.command : "no command");
        // The marker is put back each round; otherwise a label left by the previous command could
        // pass for this one's.
        label.setHtmlText(vantle::String("kept"));
        command(c.command);
        box->OnConfirm();
        EXPECT_STREQ(c.shown, label.getHtmlText().c_str());
    }
    gameplay.m_hud = nullptr;
}

TEST_F(MenuStateTest, FocusFollowsDragsOnlyWhileTheMoviesInputIsOn)
{
    MenuBase* a = State("menu_A");
    vantle::CharacterHandle button = Clip("menu_A.btn");
    ASSERT_TRUE(button.isValid());
    vantle::RenderFX::InputEvent event;
    event.target = button.getCharacter();

    // A roll-over counts only with its button flag; other kinds always.
    for (const std::int32_t kind : {vantle::RenderFX::EVENT_ROLL_OVER, vantle::RenderFX::EVENT_DRAG_OVER,
                                    vantle::RenderFX::EVENT_PRESS}) {
        for (const bool flag : {false, true}) {
            event.kind = kind;
            event.local.buttonDown = flag;
            // Roll-over without the flag is the one refused case of the six.
            EXPECT_EQ(kind != vantle::RenderFX::EVENT_ROLL_OVER || flag, a->AllowEvent(event)) << kind << flag;
        }
    }

    // Kept so that the input bit can be added and taken away without disturbing the other mode
    // bits.
    const std::int32_t mode = Fx()->getMode();
    event.kind = vantle::RenderFX::EVENT_DRAG_OVER;
    event.local.buttonDown = false;
    // AllowEvent lets a drag over without its flag pass, as the loop above checks, so it is
    // OnEvent that has to ignore it.
    a->OnEvent(event);
    EXPECT_EQ(nullptr, Fx()->getFocus(0)) << "a drag over without its flag moves nothing";
    event.local.buttonDown = true;
    a->OnEvent(event);
    EXPECT_EQ(button.getCharacter(), Fx()->getFocus(0));

    // The bit works the other way round from what its name suggests: with it set, the state's
    // focus handling is off.
    Fx()->setMode(mode | vantle::RenderFX::MODE_FLASH_INPUT);
    event.kind = vantle::RenderFX::EVENT_DRAG_OUT;
    a->OnEvent(event);
    EXPECT_EQ(button.getCharacter(), Fx()->getFocus(0)) << "input off: the focus stays";
    Fx()->setMode(mode);
    a->OnEvent(event);
    EXPECT_EQ(nullptr, Fx()->getFocus(0));

    Fx()->setMode(mode | vantle::RenderFX::MODE_FLASH_INPUT);
    event.kind = vantle::RenderFX::EVENT_DRAG_OVER;
    // The flag is still true from before, so the mode alone keeps the focus away.
    a->OnEvent(event);
    EXPECT_EQ(nullptr, Fx()->getFocus(0)) << "input off: no focus comes";
    Fx()->setMode(mode);
}

// Answers the opposite of the game's own function, so a call shows which of the two is registered.
// The result is checked because a caller may pass none.
void AlwaysTrue(const vantle::FunctionCall& fn)
{
    if (fn.result != nullptr)
        fn.result->setBool(true);
}

TEST_F(MenuStateTest, EveryStateRegistersTheOlderMoviesNativesAgain)
{
    static const char* const kNames[] = {
        "NativePlaySound", "NativeStopSound", "NativePlaySong", "NativePauseSong", "NativeGoToNextPlayList",
        "NativeGoToPreviousPlayList", "NativeGoToNextSong", "NativeGoToPreviousSong", "NativeGetString",
        "NativeGetGyro", "NativeSetDebug", "NativeIsActiveDebug", "NativeReleaseUnusedTexture",
        "NativeGetViewPort", "NativeCloseHints", "NativeTestWiFi", "NativeWSOption", "NativeShouldShowAskReview",
        "NativeNoMoreAskingForReview", "NativeUseSPShopItem", "NativeIntroScreenIsFading", "NativeSetCreditMusic",
        "NativeSetDefaultMusic", "NativeIsKorean", "NativeNotEnoughFunds"};
    // Looked up in the builtin object table itself, so a name missing there fails under its own
    // name.
    for (const char* name : kNames) {
        vantle::ASValue native;
        EXPECT_TRUE(vantle::getBuiltinMember(vantle::BUILTIN_OBJECT, vantle::String(name), &native)) << name;
    }
    // A movie's clip reaches them as its own methods.
    vantle::CharacterHandle clip = Clip("menu_A");
    // Invokes by name on each call, so it reaches whichever function is registered at that moment.
    const auto ask = [&clip] {
        return clip.invokeMethod(vantle::String("NativeShouldShowAskReview"), nullptr, 0);
    };
    // The kind is checked first, because an answer that is no boolean might also read as false.
    EXPECT_TRUE(ask().isBool());
    EXPECT_FALSE(ask().toBool());
    // A later registration replaces the earlier function, and a new state
    // puts the game's back.
    vantle::registerNativeFunction("NativeShouldShowAskReview", &AlwaysTrue);
    EXPECT_TRUE(ask().toBool());
    {
        // The characters are overwritten in place while the state still lives, so a state that
        // went back to the caller's buffer for its name would find only x's. The state is
        // destroyed before the string.
        std::string name = "menu_temporary";
        MenuBase state(name.c_str());
        name.assign(name.size(), 'x');
    }
    // The state is gone by now, yet the function its constructor put back still answers.
    EXPECT_FALSE(ask().toBool());
}

} // namespace menu_state_test
