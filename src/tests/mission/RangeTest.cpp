// The firing range played by its recorded run: the program started as
//   arkwarden range.lvl -startDataMacro macros/range.macro
// on the data folder the build made, headless. The run fires at the three
// targets in the marker's order, pauses and resumes with Escape once the
// range is clear, and walks out behind its start. Each frame of play reads
// what the HUD movie's objective field shows (the range's score), the
// targets' health, the shots the World counted and the pause; every wait
// is a count of the run's frames, which go by the fixed step of recorded
// runs.

#include "brum/Globals.h"
#include "brum/ImplAppBase.h"
#include "characters/Character.h"
#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "platform/AppImpl.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/iFPS.h"
#include "support/CallLog.h"
#include "weapons/Objective.h"
#include "weapons/ObjectiveEngine.h"
#include "world/World.h"
#include "zanith/os/Timer.h"
#include "support/ProgramFolder.h"
#include "wholeprogram/HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace rangetest {

constexpr const char* kMacro = "macros/range.macro";
// Frames of play after which a run that has not ended is ended: the macro
// is far shorter.
constexpr std::size_t kFrameLimit = 6000;
// The frames a step's text may trail the fall that completes the step: the
// objectives see the fall at their next update, the HUD at the one after.
constexpr std::int64_t kScoreLag = 3;

// The game at one frame of play.
struct Sample
{
    std::int64_t frame = 0;
    std::uint32_t time = 0;
    std::string score;
    std::int32_t down = 0;
    std::int32_t shots = 0;
    std::int32_t hits = 0;
    bool paused = false;
    bool pauseMenu = false;
    std::int32_t objective = -1;
    // The player's heading and the targets down, by name.
    float yaw = 0.0f;
    std::string fallen;
};

std::ostream& operator<<(std::ostream& out, const Sample& s)
{
    return out << "frame " << s.frame << " time " << s.time << " score \"" << s.score << "\" down " << s.down
               << " shots " << s.shots << " hits " << s.hits << " paused " << s.paused << " pause menu "
               << s.pauseMenu << " objective " << s.objective << " yaw " << s.yaw << " fallen" << s.fallen;
}

struct Played
{
    int status = -1;
    std::vector<Sample> samples;
    std::vector<std::string> menusPushed;
    std::vector<std::pair<std::int32_t, std::string>> pushedBefore;
    std::string out;
};

Played* sRun = nullptr;

// The text a field of the HUD movie shows; empty without the field.
std::string ShownText(const Hud& hud, const char* path)
{
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie* movie = menus ? menus->GetMovie(hud.m_hudMovieIndex) : nullptr;
    vantle::RenderFX* player = movie ? movie->Player() : nullptr;
    vantle::CharacterHandle field = player ? player->find(path) : vantle::CharacterHandle();
    return field.isValid() ? std::string(field.getText().c_str()) : std::string();
}

struct RangeGame : iFPS
{
    using iFPS::iFPS;
    void UpdateStates(std::int32_t dt) override
    {
        iFPS::UpdateStates(dt);
        wholeprogram::NoteMenusPushed(sRun->pushedBefore, sRun->menusPushed);
        Gameplay* gameplay = Gameplay::s_instance;
        World* world = gameplay ? gameplay->m_world : nullptr;
        const Hud* hud = Gameplay::CurrentHud();
        if (world == nullptr || hud == nullptr || world->m_mainCharacter == nullptr)
            return;
        Sample sample;
        sample.time = zanith::os::Timer::getTime();
        // Frame n of the run at n * 1000 / 60 ms.
        sample.frame = (static_cast<std::int64_t>(sample.time) * 60 + 999) / 1000;
        sample.score = ShownText(*hud, Hud::kObjectiveTextPath);
        std::int32_t count = 0;
        GameObject** characters = world->GetCharacters(&count);
        for (std::int32_t i = 0; i < count; ++i)
            if (auto* target = dynamic_cast<Character*>(characters[i]);
                target && !target->IsPlayer() && target->health <= 0.0f) {
                ++sample.down;
                sample.fallen += " " + std::string(target->GetName());
            }
        sample.yaw = world->m_mainCharacter->GetRotation().Y;
        sample.shots = world->m_shotsFired;
        sample.hits = world->m_shotsHit;
        sample.paused = gameplay->m_paused;
        sample.pauseMenu = gameplay->IsPauseMenuOpen();
        if (const ObjectiveEngine* objectives = gameplay->m_objectiveEngine)
            sample.objective = objectives->GetCurrentIndex();
        sRun->samples.push_back(sample);
        if (GetImpl()->GetAutoStartMacro() == nullptr || sRun->samples.size() >= kFrameLimit)
            Shutdown(true);
    }
};

Played PlayTheRange()
{
    Played run;
    const std::string root = gametest::MakeProgramFolder("arkwarden-range");
    if (root.empty())
        return run;
    setenv("ARKWARDEN_AUDIO", "null", 1);
    // Nothing here reads the frames' pixels.
    const wholeprogram::UnreadFrames unread;
    sRun = &run;
    CallLog::Clear();
    run.status = wholeprogram::RunHeadlessIn<RangeGame>(root, {"arkwarden", "range.lvl", "-startDataMacro", kMacro},
                                                        run.out);
    CallLog::Clear();
    sRun = nullptr;
    gametest::RemoveProgramFolder(root);
    return run;
}

class Range : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_run = new Played(PlayTheRange()); }
    static void TearDownTestSuite()
    {
        delete s_run;
        s_run = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(0, s_run->status) << s_run->out;
        ASSERT_FALSE(s_run->samples.empty()) << "the range was never played\n" << s_run->out;
    }
    static Played* s_run;
};

Played* Range::s_run = nullptr;

const char* const kScores[] = {"Targets down: 0 of 3", "Targets down: 1 of 3", "Targets down: 2 of 3",
                               "Range clear: 3 of 3"};

} // namespace rangetest

using namespace rangetest;

// The HUD's objective field is the range's score: it counts the targets
// down as each falls, never ahead of the falls and never more than a few
// frames behind them, in the order 0, 1, 2 of 3, then the range clear.
TEST_F(Range, TheHudsScoreCountsTheTargetsDownAsTheyFall)
{
    std::vector<std::string> shown;
    std::int64_t lastFallFrame = -1;
    std::int32_t lastDown = 0;
    for (const Sample& sample : s_run->samples) {
        if (sample.down > lastDown)
            lastFallFrame = sample.frame;
        lastDown = sample.down;
        if (sample.score.empty())
            continue;
        if (shown.empty() || shown.back() != sample.score)
            shown.push_back(sample.score);
        const auto known = std::find(std::begin(kScores), std::end(kScores), sample.score);
        ASSERT_NE(std::end(kScores), known) << sample;
        const auto counted = static_cast<std::int32_t>(known - std::begin(kScores));
        EXPECT_LE(counted, sample.down) << sample;
        if (counted < sample.down) {
            EXPECT_LE(sample.frame - lastFallFrame, kScoreLag) << sample;
        }
    }
    EXPECT_EQ(std::vector<std::string>(std::begin(kScores), std::end(kScores)), shown);
    EXPECT_EQ(3, s_run->samples.back().down) << s_run->samples.back();
}

// Every target fell to the player's shots: the World counted hits enough
// for three falls (a fall takes three), and no more hits than shots.
TEST_F(Range, TheTargetsFallToThePlayersHits)
{
    // The run's aim is timed from the start of play, which follows the
    // level's load: a load of more or fewer recorded frames moves the
    // targets' approach against the aim.
    const Sample& end = s_run->samples.back();
    std::int64_t playFrom = s_run->samples.front().frame;
    for (std::size_t i = 1; i < s_run->samples.size(); ++i)
        if (s_run->samples[i].frame > s_run->samples[i - 1].frame + 1) {
            playFrom = s_run->samples[i].frame;
            break;
        }
    EXPECT_EQ(" target_east target_middle target_west", end.fallen) << end << ", play from frame " << playFrom;
    EXPECT_GE(end.hits, 9) << end << ", play from frame " << playFrom;
    EXPECT_LE(end.hits, end.shots) << end;
}

// Escape pauses the range as it pauses a mission: the pause menu is pushed
// once and play stays paused for the frames it is up; Escape again
// resumes.
TEST_F(Range, EscapePausesTheRangeAndEscapeAgainResumes)
{
    EXPECT_EQ(1, std::count(s_run->menusPushed.begin(), s_run->menusPushed.end(), "menu_pause")) << s_run->out;
    std::int32_t pausedFrames = 0;
    bool resumed = false;
    for (const Sample& sample : s_run->samples) {
        pausedFrames += sample.paused;
        resumed = resumed || (pausedFrames > 0 && !sample.paused);
    }
    EXPECT_GE(pausedFrames, 60);
    EXPECT_TRUE(resumed);
}

// With the range clear, the way out behind the start ends the session with
// the debriefing, once.
TEST_F(Range, TheWayOutEndsTheClearedRangeWithTheDebriefing)
{
    EXPECT_EQ(1, std::count(s_run->menusPushed.begin(), s_run->menusPushed.end(), "menu_debrief")) << s_run->out;
}
