// The HUD's message streams: the lines each kind of message formats (its
// texts as checked formats, names escaped and cut at character
// boundaries), the three queues handing a built HUD clip one message at a
// time with their timeouts, ready and finished notices, the pause and the
// clear, the game mode's objective, and the movie's natives.

#include "menus/HudMessageNatives.h"
#include "menus/InGameMessageChallengeCompleted.h"
#include "menus/InGameMessageGameEvent.h"
#include "menus/InGameMessageGenericwArg.h"
#include "menus/InGameMessageKill.h"
#include "menus/InGameMessagePlayerGeneric.h"
#include "menus/InGameMessageStringGeneric.h"
#include "menus/InGameMessageXP.h"
#include "menus/MenuHUD.h"
#include "menus/MenuManager.h"
#include "menus/MenuMultiMessage.h"
#include "hud/Hud.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "support/ConsoleCapture.h"
#include "support/InGameStatesMovie.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"
#include "support/ProgressionTables.h"
#include "support/RecordingSoundManager.h"

#include "contentkit/LanguageWriter.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace menu_multi_message_test {

using gametest::MenuTestFiles;
using gametest::TestMovieNode;

// Pack 0 of the test language: the message formats.
enum Text : std::int32_t
{
    kTitle = 0,
    kXpFormat = 1,
    kArgFormat = 2,
    kArgument = 3,
    kPlayerFormat = 4,
    kTwoTexts = 5,
    kCondition = 6,
    kValueFormat = 7,
    kObjective = 8,
};

std::string LanguageFile()
{
    // The pack is declared with 9 entries, enough for the highest index, kObjective = 8. A text
    // added to the enum needs a larger count here too.
    const auto bytes = contentkit::BuildLanguageFile(
        {gametest::SparseLanguagePack("Messages", 9,
                                      {{kTitle, "Kill"},
                                       {kXpFormat, "%s%d XP%s"},
                                       {kArgFormat, "Got %s!"},
                                       {kArgument, "a crate"},
                                       {kPlayerFormat, "%s took the flag"},
                                       // Two conversions where one text is given.
                                       {kTwoTexts, "%s%s"},
                                       {kCondition, "Win %s matches"},
                                       {kValueFormat, "Score %d"},
                                       {kObjective, "Hold the zone"}})});
    // Built from the byte range and not from a C string, since a zero byte in the file would end
    // the text early.
    return std::string(bytes.begin(), bytes.end());
}

// Fourteen Hangul syllables: 42 bytes.
std::string Korean14()
{
    std::string name;
    for (int i = 0; i < 14; ++i)
        name += "\xEA\xB0\x80";
    return name;
}

// As a base class it is set up before the members of a fixture and outlives them, so the files
// exist for as long as the string table does. Both languages carry the same texts, so a difference
// after a language switch comes from the name rules alone.
struct MessageFiles
{
    MenuTestFiles files{{}, {{"text_en_lang", LanguageFile()}, {"text_ko_lang", LanguageFile()}}};
};

// Checks the text of single messages without a movie. The string table is loaded first because
// messages name their texts by index and are formatted from the loaded language.
struct MessageLinesTest : testing::Test, MessageFiles
{
    StringTable strings;
    void SetUp() override
    {
        ASSERT_TRUE(files.Loaded());
        ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
    }
    static std::string Line(const InGameMessage& message, std::int32_t line)
    {
        // Left uninitialised on purpose of the check: a message has to write a terminated text
        // even for a line it does not use, which then reads as "".
        char buffer[InGameMessage::kLineBytes];
        message.GetText(buffer, line);
        return buffer;
    }
};

TEST_F(MessageLinesTest, ExperienceAmountSignAndMultiplier)
{
    struct Case
    {
        std::int32_t xp;
        std::int32_t multiplier;
        const char* line1;
    } const cases[] = {
        {0, 3, ""}, {50, 1, "+50 XP"}, {50, 3, "+50 XP (X3)"}, {-20, 2, "--20 XP (X2)"},
    };
    // The format "%s%d XP%s" takes a sign, the amount and a multiplier text. 50 with 3 becomes
    // "+", 50 and " (X3)", a multiplier of 1 adds nothing, and an amount of 0 leaves the whole
    // line empty.
    for (const Case& c : cases) {
        const InGameMessageXP xp(kTitle, c.xp, c.multiplier, kXpFormat, 0, 7);
        EXPECT_EQ("Kill", Line(xp, 0)) << c.xp;
        EXPECT_EQ(c.line1, Line(xp, 1)) << c.xp << " x" << c.multiplier;
        EXPECT_EQ("", Line(xp, 2));
    }
}

TEST_F(MessageLinesTest, FormatsWhoseConversionsDoNotMatchShowAsTheyAre)
{
    const InGameMessageStringGeneric crate(kArgFormat, kArgument, 2, 5);
    EXPECT_EQ("Got a crate!", Line(crate, 0));
    EXPECT_EQ("Got !", Line(InGameMessageStringGeneric(kArgFormat, -1, 2, 5), 0)) << "no argument: empty text";
    // One text cannot fill two conversions, so the format itself is shown and no missing argument
    // is read.
    EXPECT_EQ("%s%s", Line(InGameMessageStringGeneric(kTwoTexts, kArgument, 0, -1), 0));
    // An integer format given an integer.
    EXPECT_EQ("Score 12", Line(InGameMessageGenericwArg(kValueFormat, 12, 0, 0), 2));
}

TEST_F(MessageLinesTest, ChallengeLineHoldsConditionAndGroupedTarget)
{
    gametest::ProgressionTables tables;
    contentkit::ChallengeSource level;
    level.condition = 0;
    // Five digits, so that the separator shows. The number reaches the line as the text "12,345",
    // which is why the condition uses %s and not %d.
    level.targetValue = 12345;
    tables.SetChallenges(1, {1}, {level});
    tables.SetUnlockConditions({kCondition});
    ASSERT_EQ(12345, ChallengesMP::Get()->GetConditionValue(0, 0));
    const InGameMessageChallengeCompleted done(kTitle, 100, 2, kXpFormat, 0, 0, 1, 4, 8625);
    EXPECT_EQ("Kill", Line(done, 0));
    EXPECT_EQ("Win 12,345 matches", Line(done, 1));
    EXPECT_EQ("+100 XP (X2)", Line(done, 2));
}

TEST_F(MessageLinesTest, KillLinesColourEscapedNamesCutByLanguage)
{
    // The lines are markup, so <, > and & in a name are replaced by entities. Otherwise the <b> in
    // this name would act as a tag in the label.
    const InGameMessageKill kill("Ann<b>&", "Bo", "#FF0000", "#00FF00", 1, 9);
    EXPECT_EQ("<font color='#FF0000'>Ann&lt;b&gt;&amp;</font>", Line(kill, 0));
    EXPECT_EQ("<font color='#00FF00'>Bo</font>", Line(kill, 1));
    EXPECT_EQ("", Line(kill, 2));
    EXPECT_EQ(1, kill.GetKillType());
    EXPECT_EQ(9, kill.GetIcon());
    EXPECT_EQ(InGameMessage::KIND_KILL, kill.GetKind());

    EXPECT_EQ(Korean14(), InGameMessageKill(Korean14().c_str(), "", "", "", 0, 0).GetKillerName())
        << "English keeps all 14 characters";
    // Nineteen letters are cut to fifteen. English thus counts characters, and the 14 syllables
    // above fit although they take 42 bytes.
    EXPECT_EQ("abcdefghijklmno", InGameMessageKill("abcdefghijklmnopqrs", "", "", "", 0, 0).GetKillerName());
    // The cut follows the language loaded when the message is built, so the names below are built
    // after the switch.
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_KO));
    // Three whole syllables are 9 bytes: a fourth would cross the 10th.
    EXPECT_EQ(Korean14().substr(0, 9), InGameMessageKill(Korean14().c_str(), "", "", "", 0, 0).GetKillerName());
    EXPECT_EQ(Korean14().substr(0, 9), InGameMessageGameEvent(kPlayerFormat, Korean14().c_str(), "").GetPlayerName());
    EXPECT_EQ(Korean14(), InGameMessagePlayerGeneric(kPlayerFormat, Korean14().c_str(), "", -1, -1).GetPlayerName())
        << "a plain player message is not cut short";
}

TEST_F(MessageLinesTest, PlayerLines)
{
    // The name is coloured first and then put in place of %s, so the colour ends before the rest
    // of the sentence.
    const InGameMessagePlayerGeneric flag(kPlayerFormat, "Cy", "#123456", -1, -1);
    EXPECT_EQ("<font color='#123456'>Cy</font> took the flag", Line(flag, 0));
    EXPECT_EQ("", Line(flag, 1));
    // A format index of -1 gives an empty line, not the bare name.
    EXPECT_EQ("", Line(InGameMessagePlayerGeneric(-1, "Cy", "#123456", -1, -1), 0)) << "no format";
    const InGameMessageGameEvent event(kPlayerFormat, "Dee", "#FFFFFF", 12);
    EXPECT_EQ("<font color='#FFFFFF'>Dee</font> took the flag", Line(event, 0));
    EXPECT_EQ(InGameMessage::KIND_GAME_EVENT, event.GetKind());
    EXPECT_EQ(-1, event.GetIcon());
}

TEST_F(MessageLinesTest, LongLinesAreCutAtACharacterBoundary)
{
    // 100 three-byte characters: the line keeps 85 of them (255 bytes).
    std::string name;
    for (int i = 0; i < 100; ++i)
        name += "\xEA\xB0\x80";
    // The tag and 100 characters come to more than 300 bytes, too long for the buffer, so the cut
    // falls somewhere among the three-byte characters.
    const std::string line = InGameMessage::ColouredName(name.c_str(), "x");
    char buffer[InGameMessage::kLineBytes];
    InGameMessage::WriteLine(buffer, line);
    const std::string written = buffer;
    EXPECT_LE(written.size(), InGameMessage::kLineBytes - 1);
    // The written text has to be an exact beginning of the full line. The closing tag may be lost,
    // but nothing is replaced or added.
    EXPECT_EQ(line.substr(0, written.size()), written);
    // The opening tag is 16 bytes long, and 16 and 13 leave the same remainder when divided by 3.
    // The result is 0 only if whole characters follow the tag.
    EXPECT_EQ(0u, (written.size() - 13) % 3) << "no character cut in two";
}

// ---- The queues on a built HUD clip.

// What the clip's methods were handed, as "method(arg, arg)" with texts
// quoted.
std::vector<std::string>& Calls()
{
    // Kept in a function because the recorders are plain functions with no way to reach a fixture.
    // It lasts across tests, so SetUp empties it.
    static std::vector<std::string> calls;
    return calls;
}

// The native interface takes a bare function pointer, so the method is told apart by the template
// argument: each instance is a function of its own. The number indexes kNames and has to agree
// with the name passed to Install.
template <int kMethod> void RecordMethod(const vantle::FunctionCall& fn)
{
    static const char* const kNames[] = {"showKilledLabel", "showGameEventLabel", "rewardsEventMsg",
                                         "StartGameObjective"};
    std::string line = std::string(kNames[kMethod]) + "(";
    for (std::int32_t i = 0; i < fn.nargs; ++i) {
        const vantle::ASValue& arg = fn.arg(i);
        line += i ? ", " : "";
        // Numbers are written as whole numbers without quotes, so a number can be told from a text
        // with the same digits, and the expected strings need no decimals.
        if (arg.isNumber())
            line += std::to_string(static_cast<int>(arg.toNumber()));
        else
            line += "\"" + std::string(arg.toString().c_str()) + "\"";
    }
    Calls().push_back(line + ")");
}

// Follows messages from AddMessage to the clip. A message waits in its queue until Update, or goes
// out at once with the show-now flag, and is handed over as a call of a clip method, which a
// recorder stands in for. The queue then stays busy until a finished notice or the timeout brings
// its shown count back to 0. Tests drive time only through Update, so each timeout is exact.
struct MessageQueuesTest : testing::Test, MessageFiles
{
    static constexpr std::int32_t kKey = 9980;
    StringTable strings;
    Gameplay gameplay;
    MenuManager menus;
    gametest::RecordingSoundManager& sounds = gametest::RecordingSoundManager::Get();
    std::unique_ptr<gametest::InGameStatesMovie> movie;
    MenuMultiMessage* state = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(files.Loaded());
        ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
        sounds.Reset();
        Calls().clear();
        // A clip with the labels "show" and "hide", and inside it the ShowGameMode clip that the
        // objective test looks at.
        movie = std::make_unique<gametest::InGameStatesMovie>(
            menus, std::vector<TestMovieNode>{{"MultiMessages",
                                               false,
                                               10,
                                               {{0, "show"}, {5, "hide"}},
                                               {{"ShowGameMode", false, 4, {{0, "show"}}, {}}}}},
            kKey);
        state = new MenuMultiMessage();
        menus.AddState(state, kKey);
        // Install writes to the clip of the state, so this comes after the state has been added to
        // the manager.
        Install<0>("showKilledLabel");
        Install<1>("showGameEventLabel");
        Install<2>("rewardsEventMsg");
        Install<3>("StartGameObjective");
    }
    // Drops the movie while the manager it was built with, a member of this fixture, is still
    // alive.
    void TearDown() override { movie.reset(); }

    template <int kMethod> void Install(const char* name)
    {
        vantle::ASValue method;
        // Wraps the recorder as a script function, so the state calls it like any method defined
        // in the movie.
        method.setObject(new vantle::ASCppFunction(movie->Fx().getPlayer(), &RecordMethod<kMethod>));
        state->clip.setMember(vantle::String(name), method);
    }
    // Only the killer differs between messages, so a test finds out which one was handed over by
    // searching for that name. Icon 7 and kill type 2 turn up as the numbers in the call.
    static std::unique_ptr<InGameMessage> Kill(const char* killer)
    {
        return std::make_unique<InGameMessageKill>(killer, "Vic", "#F00", "#0F0", 2, 7);
    }
    std::vector<std::string> TakeCalls()
    {
        // Copies and then empties the list, so each check sees only the calls made since the one
        // before.
        std::vector<std::string> calls = Calls();
        Calls().clear();
        return calls;
    }
};

TEST_F(MessageQueuesTest, KillsAreHandedOverOneAtATimeUntilFinishedOrTimedOut)
{
    state->AddMessage(Kill("Al"), MenuMultiMessage::QUEUE_KILLS, false);
    state->AddMessage(Kill("Bea"), MenuMultiMessage::QUEUE_KILLS, false);
    EXPECT_TRUE(TakeCalls().empty()) << "nothing before the next update";
    state->Update(16);
    EXPECT_EQ((std::vector<std::string>{
                  "showKilledLabel(\"<font color='#F00'>Al</font>\", 7, \"<font color='#0F0'>Vic</font>\", 2)"}),
              TakeCalls());
    // Well below the 15000 ms timeout, so the queue stays busy and Bea keeps waiting.
    state->Update(5000);
    EXPECT_TRUE(TakeCalls().empty()) << "the first is still on screen";
    state->OnMessageFinished(MenuMultiMessage::QUEUE_KILLS);
    state->Update(16);
    ASSERT_EQ(1u, Calls().size());
    EXPECT_NE(std::string::npos, TakeCalls()[0].find("Bea"));

    // Without a finished notice the 15 s timeout frees the queue.
    state->AddMessage(Kill("Cal"), MenuMultiMessage::QUEUE_KILLS, false);
    // The time of a message counts from the update that handed it over. Bea is at exactly 15000 ms
    // here, and the queue is freed only beyond that, at 15001.
    state->Update(MenuMultiMessage::kTimeoutMs);
    EXPECT_TRUE(TakeCalls().empty()) << "15000 ms is not yet past";
    state->Update(1);
    ASSERT_EQ(1u, Calls().size());
    EXPECT_NE(std::string::npos, TakeCalls()[0].find("Cal"));
    // Bea was released and Cal handed over in the same update, so the count is back at 1 and not
    // at 2.
    EXPECT_EQ(1, state->GetShownCount(MenuMultiMessage::QUEUE_KILLS));
}

// A queue whose movie never takes its messages keeps only the newest ones
// waiting, however long the match.
TEST_F(MessageQueuesTest, AQueueKeepsOnlyItsNewestWaitingMessages)
{
    // No update runs in between, so messages can leave the queue only by being pushed out. The ten
    // oldest, P0 to P9, go, and P10 becomes the first in line.
    for (std::size_t i = 0; i < MenuMultiMessage::kMaxPending + 10; ++i)
        state->AddMessage(Kill(("P" + std::to_string(i)).c_str()), MenuMultiMessage::QUEUE_KILLS, false);
    ASSERT_EQ(MenuMultiMessage::kMaxPending, state->GetPendingCount(MenuMultiMessage::QUEUE_KILLS));
    const auto* oldest = dynamic_cast<const InGameMessageKill*>(state->GetPending(MenuMultiMessage::QUEUE_KILLS, 0));
    ASSERT_NE(oldest, nullptr);
    EXPECT_EQ("P10", oldest->GetKillerName());
}

TEST_F(MessageQueuesTest, ShowNowIsHandedOverAtOnceOverAShownMessage)
{
    state->AddMessage(Kill("Al"), MenuMultiMessage::QUEUE_KILLS, false);
    state->Update(16);
    state->AddMessage(Kill("Bea"), MenuMultiMessage::QUEUE_KILLS, false);
    // Goes past both the shown Al and the waiting Bea without an update, and Bea keeps its place
    // in the queue.
    state->AddMessage(Kill("Now"), MenuMultiMessage::QUEUE_KILLS, true);
    const std::vector<std::string> calls = TakeCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_NE(std::string::npos, calls[1].find("Now"));
    // Both messages count as shown, so it takes two finished notices before Bea can follow.
    EXPECT_EQ(2, state->GetShownCount(MenuMultiMessage::QUEUE_KILLS));
    state->OnMessageFinished(MenuMultiMessage::QUEUE_KILLS);
    state->Update(16);
    EXPECT_TRUE(TakeCalls().empty()) << "one still shown";
    state->OnMessageFinished(MenuMultiMessage::QUEUE_KILLS);
    state->Update(16);
    ASSERT_EQ(1u, Calls().size());
    EXPECT_NE(std::string::npos, TakeCalls()[0].find("Bea"));
}

TEST_F(MessageQueuesTest, AnExpiryFreesOnlyItsQueue)
{
    state->AddMessage(Kill("Al"), MenuMultiMessage::QUEUE_KILLS, false);
    state->Update(16);
    // Leaves the kill at 10000 ms, so that the two queues run out at different times.
    state->Update(10000);
    state->AddMessage(std::make_unique<InGameMessageGameEvent>(kPlayerFormat, "Dee", "#FFF"),
                      MenuMultiMessage::QUEUE_GAME_EVENTS, false);
    state->Update(16);
    EXPECT_EQ((std::vector<std::string>{
                  "showKilledLabel(\"<font color='#F00'>Al</font>\", 7, \"<font color='#0F0'>Vic</font>\", 2)",
                  "showGameEventLabel(\"<font color='#FFF'>Dee</font> took the flag\")"}),
              TakeCalls());
    // The kill is now at 10000 + 16 + 5000 = 15016 ms and expires, while the game event is at only
    // 5000 ms.
    state->Update(5000);
    EXPECT_EQ(0, state->GetShownCount(MenuMultiMessage::QUEUE_KILLS)) << "past 15000 ms";
    EXPECT_EQ(1, state->GetShownCount(MenuMultiMessage::QUEUE_GAME_EVENTS)) << "the other queue keeps its own";
    EXPECT_TRUE(state->IsReady(MenuMultiMessage::QUEUE_KILLS));
    // Far past another timeout: a queue with nothing shown must not be released again, or its
    // count would drop below 0.
    state->Update(60000);
    EXPECT_EQ(0, state->GetShownCount(MenuMultiMessage::QUEUE_KILLS)) << "freed once";
}

TEST_F(MessageQueuesTest, AFinishedNoticeWithNothingShownLeavesZero)
{
    // The count stops at 0. At -1 it would no longer match what is on screen, and the next message
    // would bring it only to 0.
    state->OnMessageFinished(MenuMultiMessage::QUEUE_REWARDS);
    EXPECT_EQ(0, state->GetShownCount(MenuMultiMessage::QUEUE_REWARDS));
    // Neither 7 nor -1 is one of the three queues. Both calls have to return without touching a
    // queue.
    state->OnMessageFinished(7);
    state->SetChannelReady(-1);
}

TEST_F(MessageQueuesTest, RewardsCarryKindIconThreeLinesAndTheirSounds)
{
    state->AddMessage(std::make_unique<InGameMessageXP>(kTitle, 50, 3, kXpFormat, 0, 11, 8627),
                      MenuMultiMessage::QUEUE_REWARDS, false);
    state->Update(16);
    // An experience message has no third line, yet the clip gets an empty text for it, so the
    // method is called with five arguments whatever the kind.
    EXPECT_EQ((std::vector<std::string>{"rewardsEventMsg(0, 11, \"Kill\", \"+50 XP (X3)\", \"\")"}), TakeCalls());
    EXPECT_EQ(1u, sounds.PlaysOf(8627));
    // Frees the queue, as the next message would otherwise wait behind the first one and its sound
    // would not be heard by the next update.
    state->OnMessageFinished(MenuMultiMessage::QUEUE_REWARDS);
    state->AddMessage(std::make_unique<InGameMessagePlayerGeneric>(kPlayerFormat, "", "#FFF", 2, 3, 55),
                      MenuMultiMessage::QUEUE_REWARDS, false);
    state->Update(16);
    // The 55 arrives as an event of the sound manager, whereas the 8627 above was counted as a
    // direct play.
    ASSERT_EQ(1u, sounds.events.size());
    EXPECT_EQ(55, sounds.events[0].eventId) << "the group sound";
}

TEST_F(MessageQueuesTest, PausedMessagesAreDroppedAndClearEmptiesEveryQueue)
{
    // The pause is checked when a message is added, even one to be shown at once. The message is
    // lost and not held back: the update after the pause hands over nothing.
    gameplay.m_paused = true;
    state->AddMessage(Kill("Al"), MenuMultiMessage::QUEUE_KILLS, true);
    gameplay.m_paused = false;
    state->Update(16);
    EXPECT_TRUE(TakeCalls().empty());

    // Two messages for each queue, so that after the update one is shown and one still waits, and
    // Clear has both to deal with.
    for (std::int32_t queue = 0; queue < MenuMultiMessage::kQueueCount; ++queue) {
        state->AddMessage(std::make_unique<InGameMessageStringGeneric>(kArgFormat, kArgument, 0, -1), queue, false);
        state->AddMessage(std::make_unique<InGameMessageStringGeneric>(kArgFormat, kArgument, 0, -1), queue, false);
    }
    state->Update(16);
    EXPECT_EQ(3u, TakeCalls().size());
    state->Clear();
    for (std::int32_t queue = 0; queue < MenuMultiMessage::kQueueCount; ++queue) {
        EXPECT_EQ(0u, state->GetPendingCount(queue));
        // Queues are not tied to a kind of message, so a kill serves for all three here.
        state->AddMessage(Kill("New"), queue, false);
    }
    // No finished notice was sent, so these go out only because Clear also reset the shown counts.
    state->Update(16);
    EXPECT_EQ(3u, TakeCalls().size()) << "each queue shows its next message at once";
}

TEST_F(MessageQueuesTest, GameObjectiveWaitsForTheMenuStackToEmpty)
{
    // Any state on the stack of the current movie holds the objective back, and here it is the
    // message state itself.
    movie->Menu()->pushMenu(MenuMultiMessage::kStateName);
    menus.SetCurrentMovie(kKey);
    ASSERT_EQ(1, movie->Menu()->getStackSize());
    state->StartGameObjective(kObjective);
    EXPECT_TRUE(state->IsGameModePending());
    EXPECT_TRUE(TakeCalls().empty());
    state->Update(16);
    EXPECT_TRUE(state->IsGameModePending());
    movie->Menu()->clearStack();
    // The wait ends in Update, not in clearStack: the objective starts on the first update that
    // finds the stack empty.
    state->Update(16);
    EXPECT_FALSE(state->IsGameModePending());
    EXPECT_TRUE(movie->Visible("MultiMessages.ShowGameMode"));
    EXPECT_EQ(0, movie->Frame("MultiMessages.ShowGameMode")) << "its \"show\"";

    state->StartGameObjective(kObjective);
    // The calls were last taken before the stack was emptied, so a single call is expected for the
    // deferred start and this one together. No update is needed this time, as nothing is in the
    // way.
    EXPECT_EQ((std::vector<std::string>{"StartGameObjective(\"Hold the zone\")"}), TakeCalls());
}

TEST_F(MessageQueuesTest, NativesReachTheHudsQueuesByName)
{
    Hud hud;
    // The natives take no state as an argument. They find it through the gameplay and its HUD, so
    // both links have to be set before the first call.
    hud.m_menuMultiMessage = state;
    gameplay.m_hud = &hud;
    // A native needs a call record from the player, so it is set as a method of the clip and
    // invoked by name. Each call replaces the function of the call before.
    const auto call = [this](vantle::NativeFunction native, const char* keyword) {
        vantle::ASValue function;
        function.setObject(new vantle::ASCppFunction(movie->Fx().getPlayer(), native));
        state->clip.setMember(vantle::String("native"), function);
        const vantle::ASValue argument(keyword);
        state->clip.invokeMethod(vantle::String("native"), &argument, 1);
    };
    struct Case
    {
        const char* keyword;
        std::int32_t finished;
    } const finishedCases[] = {{"KilledEvent", 0}, {"GameEvent", 1}, {"TopScreenMessage", 2}};
    for (const Case& c : finishedCases) {
        // Shown at once, so the count is 1 before any notice arrives.
        state->AddMessage(Kill("Al"), c.finished, true);
        call(&NativeSetReadyState, c.keyword);
        EXPECT_EQ(1, state->GetShownCount(c.finished)) << c.keyword << " is no ready notice";
        // The right word in the wrong case releases nothing.
        call(&NativeSetMsgAvailable, "killedevent");
        EXPECT_EQ(1, state->GetShownCount(c.finished)) << "names compare exactly";
        call(&NativeSetMsgAvailable, c.keyword);
        EXPECT_EQ(0, state->GetShownCount(c.finished)) << c.keyword;
        // The ready notice uses the same word with "Ready" added, for example "KilledEventReady"
        // for queue 0.
        call(&NativeSetReadyState, (std::string(c.keyword) + "Ready").c_str());
        EXPECT_TRUE(state->IsReady(c.finished));
    }
    // A release with nothing shown is warned about and leaves the count at 0.
    const std::string warned =
        gametest::LoggedLines(AKLP_GENERAL, 0, [&] { call(&NativeSetMsgAvailable, "KilledEvent"); });
    EXPECT_NE(std::string::npos, warned.find("WARNING m_currentMessageCount < 0")) << warned;
    EXPECT_EQ(0, state->GetShownCount(0));
    // Without a HUD the native has no queue to reach and must simply return. The link also has to
    // be cut because hud is local to this test, while gameplay belongs to the fixture and outlives
    // it.
    gameplay.m_hud = nullptr;
    call(&NativeSetMsgAvailable, "KilledEvent");
    hud.m_menuMultiMessage = nullptr;
}

} // namespace menu_multi_message_test
