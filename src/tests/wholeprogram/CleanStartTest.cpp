// Each level of the content, and the main menu, started headless with the
// console on and played for a few seconds of game time without input: a
// player who starts the game should see no error, no missing file, and no
// line said over and over. The lines said at start are checked for errors;
// those said during play (or on the main menu) are also counted, and a line
// said more than once a second of play is a fault (a lookup that fails
// every frame, for example).

#include "HeadlessRun.h"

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

// Marks the settled play and its end on standard output, and ends the run
// there; frame counts from 1 in the state watched.
void MarkFrame(iFPS& game, std::int32_t frame)
{
    if (frame == kSettleFrames) {
        std::printf("\n%s\n", kPlayMark);
        std::fflush(stdout);
    }
    if (frame == kSettleFrames + kPlaySeconds * kFramesPerSecond) {
        std::printf("\n%s\n", kEndMark);
        std::fflush(stdout);
        game.Shutdown(true);
    }
}

struct QuietGame : wholeprogram::PlayedGame
{
    using PlayedGame::PlayedGame;
    void Play(Character&, std::int32_t frame) override { MarkFrame(*this, frame); }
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
};

class CleanStart : public ::testing::TestWithParam<Level>
{
};

TEST_P(CleanStart, SaysNothingWrongAndRepeatsNothing)
{
    setenv("ARKWARDEN_CONSOLE", "1", 1);
    setenv("ARKWARDEN_AUDIO", "null", 1);
    setenv("ARKWARDEN_MP_SECRET", "clean-start", 1);
    setenv("ARKWARDEN_MP_PORT", "0", 1);
    std::string out;
    QuietMenu::s_menuFrames = 0;
    const int status = GetParam().menu ? wholeprogram::RunHeadless<QuietMenu>(GetParam().words, out)
                                       : wholeprogram::RunHeadless<QuietGame>(GetParam().words, out);
    unsetenv("ARKWARDEN_CONSOLE");
    unsetenv("ARKWARDEN_MP_SECRET");
    unsetenv("ARKWARDEN_MP_PORT");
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
    std::string repeated;
    for (const auto& [line, count] : saidInPlay)
        if (count > kPlaySeconds)
            repeated += "  " + std::to_string(count) + "x " + line + "\n";
    std::sort(wrong.begin(), wrong.end());
    wrong.erase(std::unique(wrong.begin(), wrong.end()), wrong.end());
    std::string said;
    for (const std::string& line : wrong)
        said += "  " + line + "\n";
    EXPECT_TRUE(wrong.empty()) << "lines that say something went wrong:\n" << said;
    EXPECT_TRUE(repeated.empty()) << "lines said more than once a second of play:\n" << repeated;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CleanStart,
                         ::testing::Values(Level{"MainMenu", {"arkwarden"}, true},
                                           Level{"Outpost", {"arkwarden", "outpost.lvl"}},
                                           Level{"Bunker", {"arkwarden", "bunker.lvl"}},
                                           Level{"Range", {"arkwarden", "range.lvl"}},
                                           Level{"Warren", {"arkwarden", "warren.lvl"}},
                                           Level{"OutpostMatch", {"arkwarden", "outpost_mp.lvl"}}),
                         [](const ::testing::TestParamInfo<Level>& info) { return std::string(info.param.name); });

} // namespace
