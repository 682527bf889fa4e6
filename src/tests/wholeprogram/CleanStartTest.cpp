// Each level of the content, and the main menu, started headless with the
// console on and played for a few seconds of game time without input: a
// player who starts the game should see no error, no missing file, and no
// line said over and over. The lines said at start are checked for errors;
// those said during play (or on the main menu) are also counted, and a line
// said more than once a second of play is a fault (a lookup that fails
// every frame, for example).

#include "HeadlessRun.h"

#include "brum/Console.h"
#include "brum/ImplAppBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kPlaySeconds = 5;
constexpr std::int32_t kFramesPerSecond = 60;
// The first frames of play still load and place the level's objects.
constexpr std::int32_t kSettleFrames = kFramesPerSecond;
constexpr const char* kPlayMark = "-- play settled --";
constexpr const char* kEndMark = "-- play ends --";

// Whether the runs mark their settled play and its end on standard output:
// with the console on, not with it off, so that a run with it off prints
// nothing of the test's.
bool g_marks = false;

void Mark(const char* mark)
{
    if (!g_marks)
        return;
    std::printf("\n%s\n", mark);
    std::fflush(stdout);
}

// Marks the settled play and its end, and ends the run there; frame counts
// from 1 in the state watched.
void MarkFrame(iFPS& game, std::int32_t frame)
{
    if (frame == kSettleFrames)
        Mark(kPlayMark);
    if (frame == kSettleFrames + kPlaySeconds * kFramesPerSecond) {
        Mark(kEndMark);
        game.Shutdown(true);
    }
}

struct QuietGame : wholeprogram::PlayedGame
{
    using PlayedGame::PlayedGame;
    void Play(Character&, std::int32_t frame) override { MarkFrame(*this, frame); }
};

// A recorded run played through: from its settled play to the frame after
// the macro's last, with no frame limit of the run's but a generous one of
// its own.
struct RecordedRun : wholeprogram::PlayedGame
{
    using PlayedGame::PlayedGame;
    static constexpr std::int32_t kRunFrameLimit = 20000;
    static inline std::int32_t s_runFrames = 0;
    static inline std::int32_t s_played = 0;
    void Play(Character&, std::int32_t) override {}
    void UpdateStates(std::int32_t dt) override
    {
        iFPS::UpdateStates(dt);
        const bool playing = GetCurrentStateType() == kGameplayState && Player() != nullptr;
        if (playing && ++s_played == 1)
            if (GameSettings* settings = GameSettings::GetInstance())
                settings->aimAssist = false;
        if (s_played == kSettleFrames)
            Mark(kPlayMark);
        const bool macroDone = s_played > 0 && GetImpl()->GetAutoStartMacro() == nullptr;
        if (macroDone || ++s_runFrames == kRunFrameLimit) {
            Mark(kEndMark);
            Shutdown(true);
        }
    }
};

// The program started without a level: its frames on the main menu count
// as play.
struct QuietMenu : QuietGame
{
    using QuietGame::QuietGame;
    static constexpr std::int32_t kMainMenuState = 3;
    static inline std::int32_t s_menuFrames = 0;
    void UpdateStates(std::int32_t dt) override
    {
        QuietGame::UpdateStates(dt);
        if (GetCurrentStateType() == kMainMenuState)
            MarkFrame(*this, ++s_menuFrames);
    }
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// What a player reads as something gone wrong.
bool SaysSomethingWentWrong(const std::string& line)
{
    static const char* const kWords[] = {"error", "missing", "not found", "could not", "can't", "cannot",
                                         "failed", "invalid", "not supported", "no available"};
    const std::string lower = Lower(line);
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&](const char* word) { return lower.find(word) != std::string::npos; });
}

// Lines still said today, each until the piece of the game that removes it
// lands, by a text each holds: none now (the content makes every kind the
// game's code pools or makes by fixed metatypes). A line not listed here
// fails the test.
const std::vector<std::string> kKnownLines;

bool IsKnown(const std::string& line)
{
    return std::any_of(std::begin(kKnownLines), std::end(kKnownLines),
                       [&](const std::string& known) { return line.find(known) != std::string::npos; });
}

struct Level
{
    const char* name;
    std::vector<std::string> words;
    bool menu = false;
    // A recorded run (-startDataMacro) played through.
    bool recorded = false;
};

// The run of a level's words, its status; what it printed in out.
int RunLevel(const Level& level, bool marks, std::string& out)
{
    setenv("ARKWARDEN_AUDIO", "null", 1);
    setenv("ARKWARDEN_MP_SECRET", "clean-start", 1);
    const wholeprogram::UnreadFrames unread;
    setenv("ARKWARDEN_MP_PORT", "0", 1);
    QuietMenu::s_menuFrames = 0;
    g_marks = marks;
    RecordedRun::s_runFrames = RecordedRun::s_played = 0;
    const int status = level.recorded ? wholeprogram::RunHeadless<RecordedRun>(level.words, out)
                       : level.menu   ? wholeprogram::RunHeadless<QuietMenu>(level.words, out)
                                      : wholeprogram::RunHeadless<QuietGame>(level.words, out);
    unsetenv("ARKWARDEN_MP_SECRET");
    unsetenv("ARKWARDEN_MP_PORT");
    return status;
}

const Level kLevels[] = {
    Level{"MainMenu", {"arkwarden"}, true},
    Level{"Outpost", {"arkwarden", "outpost.lvl"}},
    Level{"Bunker", {"arkwarden", "bunker.lvl"}},
    Level{"Range", {"arkwarden", "range.lvl"}},
    Level{"Warren", {"arkwarden", "warren.lvl"}},
    Level{"OutpostMatch", {"arkwarden", "outpost_mp.lvl"}},
    Level{"RecordedMission", {"arkwarden", "outpost.lvl", "-startDataMacro", "macros/mission.macro"}, false, true},
    Level{"RecordedRange", {"arkwarden", "range.lvl", "-startDataMacro", "macros/range.macro"}, false, true},
};

std::string LevelName(const ::testing::TestParamInfo<Level>& info) { return std::string(info.param.name); }

class CleanStart : public ::testing::TestWithParam<Level>
{
};

TEST_P(CleanStart, SaysNothingWrongAndRepeatsNothing)
{
    setenv("ARKWARDEN_CONSOLE", "1", 1);
    std::string out;
    const bool console = brum::SetOutputDebugString(true);
    const int status = RunLevel(GetParam(), true, out);
    brum::SetOutputDebugString(console);
    unsetenv("ARKWARDEN_CONSOLE");
    ASSERT_EQ(status, 0) << out;
    const std::size_t mark = out.find(kPlayMark);
    ASSERT_NE(mark, std::string::npos) << "play never settled:\n" << out;
    const std::size_t end = out.find(kEndMark, mark);
    ASSERT_NE(end, std::string::npos) << "play never ended:\n" << out;

    std::vector<std::string> wrong;
    std::map<std::string, std::int32_t> saidInPlay;
    std::istringstream lines(out);
    std::size_t at = 0;
    for (std::string line; std::getline(lines, line); at += line.size() + 1) {
        if (line.empty() || line == kPlayMark || line == kEndMark)
            continue;
        if (SaysSomethingWentWrong(line) && !IsKnown(line))
            wrong.push_back(line);
        if (at > mark && at < end && !IsKnown(line))
            ++saidInPlay[line];
    }
    // A second of play for each 60 frames between the marks (five seconds
    // of a quiet start).
    const std::int32_t seconds =
        GetParam().recorded ? std::max(1, (RecordedRun::s_played - kSettleFrames) / kFramesPerSecond) : kPlaySeconds;
    std::string repeated;
    for (const auto& [line, count] : saidInPlay)
        if (count > seconds)
            repeated += "  " + std::to_string(count) + "x " + line + "\n";
    std::sort(wrong.begin(), wrong.end());
    wrong.erase(std::unique(wrong.begin(), wrong.end()), wrong.end());
    std::string said;
    for (const std::string& line : wrong)
        said += "  " + line + "\n";
    EXPECT_TRUE(wrong.empty()) << "lines that say something went wrong:\n" << said;
    EXPECT_TRUE(repeated.empty()) << "lines said more than once a second of play:\n" << repeated;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CleanStart, ::testing::ValuesIn(kLevels), LevelName);

// With the console off a player reads on standard output what the README
// says the program prints there: the one line "First frame drawn", no empty
// line before it. (What goes wrong is said on standard error.)
constexpr const char* kReadmeOutput = "First frame drawn\n";
class QuietOutput : public ::testing::TestWithParam<Level>
{
};

TEST_P(QuietOutput, PrintsOnlyItsFirstFrameLineOnStandardOutputWithTheConsoleOff)
{
    unsetenv("ARKWARDEN_CONSOLE");
    const bool console = brum::SetOutputDebugString(false);
    std::string out;
    const int status = RunLevel(GetParam(), false, out);
    brum::SetOutputDebugString(console);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(kReadmeOutput, out);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, QuietOutput, ::testing::ValuesIn(kLevels), LevelName);

} // namespace
