// The recorded mission: the program started as
//   arkwarden outpost.lvl -startDataMacro macros/mission.macro
// on the data folder the build made, headless, plays the outpost's mission
// macro from its first frame. A recorded run goes by the framework's fixed
// step, so what the game does at each frame is the same in every replay,
// however fast the machine draws. The game's own objects are read at each
// frame of play: the player (where it stands and looks, its health and its
// rifle's rounds), the level's soldiers, the World's shot count and the
// mission's kills.

#include "brum/Globals.h"
#include "brum/ImplAppBase.h"
#include "brum/Macro.h"
#include "brum/PropertyMap.h"
#include "brum/input/InputBindings.h"
#include "characters/Character.h"
#include "hud/HUDControl.h"
#include "hud/Hud.h"
#include "hud/HudBindings.h"
#include "makecontent/ContentSources.h"
#include "platform/AppImpl.h"
#include "random/GameRandom.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/iFPS.h"
#include "support/CallLog.h"
#include "weapons/Objective.h"
#include "weapons/ObjectiveEngine.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/os/Timer.h"
#include "menus/MenuManager.h"
#include "support/ProgramFolder.h"
#include "wholeprogram/HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr const char* kMacro = "macros/mission.macro";

struct Soldier
{
    std::string name;
    zanith::core::vector3df at;
    float health = 0.0f;
    bool operator==(const Soldier& o) const { return name == o.name && at == o.at && health == o.health; }
};

// The game at one frame of play.
struct Sample
{
    // The run's frame (the framework's count) and the engine's clock.
    std::int64_t frame = 0;
    std::uint32_t time = 0;
    std::int32_t dt = 0;
    zanith::core::vector3df at;
    float yaw = 0.0f;
    float health = 0.0f;
    std::int32_t clip = -1;
    std::int32_t reserve = -1;
    std::int32_t shots = 0;
    std::int32_t kills = 0;
    // The World's count of the player's shots that hit, and the mission's
    // statistics of its shots and hits, which its debriefing shows.
    std::int32_t hitsLanded = 0;
    std::int32_t statShots = 0;
    std::int32_t statHits = 0;
    bool firePressed = false;
    // The mission's objective: in progress, done or failed (-1: none).
    std::int32_t objective = -1;
    std::vector<Soldier> soldiers;

    bool operator==(const Sample& o) const
    {
        return std::tie(frame, time, dt, at, yaw, health, clip, reserve, shots, kills, firePressed, objective,
                        soldiers) == std::tie(o.frame, o.time, o.dt, o.at, o.yaw, o.health, o.clip, o.reserve,
                                              o.shots, o.kills, o.firePressed, o.objective, o.soldiers);
    }
};

std::ostream& operator<<(std::ostream& out, const Sample& s)
{
    out << "frame " << s.frame << " time " << s.time << " dt " << s.dt << " at " << s.at.X << " " << s.at.Y << " "
        << s.at.Z << " yaw " << s.yaw << " health " << s.health << " rounds " << s.clip << "+" << s.reserve
        << " shots " << s.shots << " kills " << s.kills << " fire " << s.firePressed << " objective "
        << s.objective;
    for (const Soldier& soldier : s.soldiers)
        out << " " << soldier.name << " " << soldier.health << " at " << soldier.at.X << " " << soldier.at.Y << " "
            << soldier.at.Z;
    return out;
}

// What a run left: its status, its samples, the game's next random draw
// after it (every draw the run made leads to it), the macro's frame count as
// its text gives it, the menus the game pushed, and what the program
// printed.
struct Played
{
    int status = -1;
    std::vector<Sample> samples;
    std::int32_t nextDraw = -1;
    std::int32_t macroFrames = -1;
    std::vector<std::string> menusPushed;
    // The host's shown pushed menus at the last frame: a push of a menu that
    // a loaded movie holds shows its clip and stands there until a pop.
    std::vector<std::pair<std::int32_t, std::string>> pushedBefore;
    std::string out;
    // Whether the run plays with the settings of a player who turned the
    // look sensitivity up, inverted it and moved Fire to R (as the settings
    // page sets them, before the level); and those settings as the run left
    // them.
    bool playersOwnSettings = false;
    bool settingsChanged = false;
    std::string settingsAfter;
};

// The player's settings as a line: sensitivity, invert-Y, and Fire's
// binding as play would take it and as the settings file lists it.
std::string PlayersSettings()
{
    const GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return "no settings";
    const brum::PropertyMap* properties = brum::PropertyMap::sThis;
    return "sensitivity " + std::to_string(settings->controlsSensitivity) +
           (settings->invertYAxis ? ", inverted" : ", not inverted") + ", fire " +
           brum::InputBindings::Format(HudBindings::Player().Get(brum::InputBindings::ACTION_FIRE)) +
           ", the file's fire " + (properties != nullptr ? properties->GetString("bind.fire") : "");
}

Played* sRun = nullptr;
// Frames of play after which a run that has not ended is ended: the macro
// is far shorter.
constexpr std::size_t kFrameLimit = 20000;

// The game's application as the program makes it, sampling each frame of
// play; the run ends once the macro has played its last frame.
struct MissionGame : iFPS
{
    using iFPS::iFPS;
    void UpdateStates(std::int32_t dt) override
    {
        iFPS::UpdateStates(dt);
        World* world = Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr;
        auto* player = world ? dynamic_cast<Character*>(world->m_mainCharacter) : nullptr;
        GameSettings* settings = GameSettings::GetInstance();
        const brum::PropertyMap* properties = brum::PropertyMap::sThis;
        // Before the level, once the settings file is read.
        if (sRun->playersOwnSettings && !sRun->settingsChanged && settings != nullptr && properties != nullptr &&
            properties->IsLoaded()) {
            HudBindings::Player();
            // As the settings page sets them: the slider's top, the invert
            // switch, and the rebinding's next key.
            settings->SetControlsSensitivity(1.0f);
            if (!settings->invertYAxis)
                settings->ToggleInvertYAxis();
            HudBindings::AwaitKey("fire");
            HudBindings::TakeAwaitedKey(static_cast<std::int32_t>(HudBindings::kKeyR));
            settings->Save();
            sRun->settingsChanged = true;
        }
        sRun->settingsAfter = PlayersSettings();
        wholeprogram::NoteMenusPushed(sRun->pushedBefore, sRun->menusPushed);
        if (player == nullptr)
            return;
        Sample sample;
        sample.time = zanith::os::Timer::getTime();
        // The clock holds the run's time with this frame counted: frame n of
        // the run at n * 1000 / 60 ms.
        sample.frame = (static_cast<std::int64_t>(sample.time) * 60 + 999) / 1000;
        sample.dt = dt;
        sample.at = player->GetPosition();
        sample.yaw = player->GetRotation().Y;
        sample.health = player->health;
        if (const Weapon* weapon = player->GetCurrentWeapon()) {
            sample.clip = weapon->GetClipAmmo();
            sample.reserve = player->GetReserveAmmo(weapon->GetAmmoType());
        }
        sample.shots = world->m_shotsFired;
        sample.kills = world->m_missionStats.m_kills;
        sample.hitsLanded = world->m_shotsHit;
        sample.statShots = world->m_missionStats.m_shots;
        sample.statHits = world->m_missionStats.m_hits;
        const Hud* hud = Gameplay::CurrentHud();
        sample.firePressed = hud && hud->GetFireButton() && hud->GetFireButton()->m_pressed;
        const ObjectiveEngine* objectives = Gameplay::s_instance->m_objectiveEngine;
        if (const Objective* mission = objectives ? objectives->GetRoot() : nullptr)
            sample.objective = mission->m_state;
        std::int32_t count = 0;
        GameObject** characters = world->GetCharacters(&count);
        for (std::int32_t i = 0; i < count; ++i)
            if (auto* soldier = dynamic_cast<Character*>(characters[i]); soldier && !soldier->IsPlayer())
                sample.soldiers.push_back({soldier->GetName(), soldier->GetPosition(), soldier->health});
        std::sort(sample.soldiers.begin(), sample.soldiers.end(),
                  [](const Soldier& a, const Soldier& b) { return a.name < b.name; });
        sRun->samples.push_back(sample);
        if (GetImpl()->GetAutoStartMacro() == nullptr || sRun->samples.size() >= kFrameLimit)
            Shutdown(true);
    }
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Plays the mission once, with frames at the given headless rate (0: as fast
// as the machine can), one drawn in every drawEvery, on the small frame:
// nothing here reads its pixels.
Played PlayTheMission(const char* rate, const char* drawEvery, bool playersOwnSettings = false)
{
    const gametest::EnvScope frameSize("ARKWARDEN_HEADLESS_SIZE", wholeprogram::kSmallFrame);
    const gametest::EnvScope drawn("ARKWARDEN_HEADLESS_DRAW_EVERY", drawEvery);
    Played run;
    run.playersOwnSettings = playersOwnSettings;
    const std::string text = ReadText(std::string(ARKWARDEN_DATA_DIR) + "/" + kMacro);
    brum::Macro macro(nullptr, "", false, 0);
    macro.SetData(text.data(), static_cast<std::uint32_t>(text.size()));
    run.macroFrames = macro.CountFrames();

    const std::string root = gametest::MakeProgramFolder("arkwarden-mission");
    if (root.empty())
        return run;
    setenv("ARKWARDEN_HEADLESS_RATE", rate, 1);
    setenv("ARKWARDEN_AUDIO", "null", 1);
    sRun = &run;
    CallLog::Clear();
    run.status = wholeprogram::RunHeadlessIn<MissionGame>(
        root, {"arkwarden", "outpost.lvl", "-startDataMacro", kMacro}, run.out);
    CallLog::Clear();
    // The bindings live on in the process after the run: the next run's
    // player has the defaults again.
    if (playersOwnSettings)
        HudBindings::UseStoredBindings(brum::InputBindings());
    run.nextDraw = GameRandom::Next();
    sRun = nullptr;
    unsetenv("ARKWARDEN_HEADLESS_RATE");
    gametest::RemoveProgramFolder(root);
    return run;
}

class Mission : public ::testing::Test
{
protected:
    // One run shared by the checks of a single play, and the macro's steps
    // as its source gives them.
    static void SetUpTestSuite()
    {
        s_first = new Played(PlayTheMission("0", wholeprogram::kDrawEvery));
        s_sources = new ContentSources();
        std::vector<std::string> errors;
        s_sources->Read(ARKWARDEN_GAME_SOURCES_DIR, errors);
    }
    static void TearDownTestSuite()
    {
        delete s_first;
        s_first = nullptr;
        delete s_sources;
        s_sources = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(0, s_first->status) << s_first->out;
        ASSERT_FALSE(s_first->samples.empty()) << "the outpost was never played\n" << s_first->out;
        const auto mission = std::find_if(s_sources->macros.begin(), s_sources->macros.end(),
                                          [](const ContentSources::Macro& m) { return m.name == "mission"; });
        ASSERT_NE(s_sources->macros.end(), mission);
        m_spec = mission->spec;
    }

    // Whether the macro holds the key at the run's frame (counted from 1).
    bool Holds(std::uint32_t key, std::int64_t frame) const
    {
        std::int64_t first = 1;
        for (const contentkit::MacroStep& step : m_spec.steps) {
            if (frame >= first && frame < first + step.frames)
                return std::find(step.keys.begin(), step.keys.end(), key) != step.keys.end();
            first += step.frames;
        }
        return false;
    }

    static Played* s_first;
    static ContentSources* s_sources;
    contentkit::MacroSpec m_spec;
};

Played* Mission::s_first = nullptr;
ContentSources* Mission::s_sources = nullptr;

} // namespace

// Play goes by the fixed step from its start to the macro's end. The level
// loads within one frame of play, pumping the framework meanwhile (those are
// frames of the run too); from the frame after, each frame of play is the
// run's next, 16 or 17 ms of game time after the one before, and the run
// ends in the frame after the macro's last.
TEST_F(Mission, PlaysHeadlessOnTheFixedStepToTheMacrosLastFrame)
{
    const std::vector<Sample>& samples = s_first->samples;
    EXPECT_EQ(contentkit::MacroFrames(m_spec), s_first->macroFrames);
    std::size_t loaded = 1;
    while (loaded < samples.size() && samples[loaded].frame != samples[loaded - 1].frame + 1)
        ++loaded;
    EXPECT_LE(loaded, 2u) << "frames of play before the level is loaded";
    EXPECT_EQ(100, samples[loaded - 1].dt) << "the load's frame is cut to the longest step";
    for (std::size_t i = loaded; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i - 1].frame + 1, samples[i].frame) << samples[i];
        ASSERT_EQ(samples[i].time - samples[i - 1].time, static_cast<std::uint32_t>(samples[i].dt)) << samples[i];
        ASSERT_TRUE(samples[i].dt == 16 || samples[i].dt == 17) << samples[i];
    }
    EXPECT_EQ(s_first->macroFrames + 1, samples.back().frame) << samples.back();
    EXPECT_EQ(static_cast<std::uint32_t>((s_first->macroFrames + 1) * 1000 / 60), samples.back().time);
}

// The macro's keys reach the game as a player's would: the fire key held
// presses the HUD's fire control, through the virtual finger the key puts on
// it, and only while it is held.
TEST_F(Mission, TheFireKeyPressesTheHudsFireControlWhileTheMacroHoldsIt)
{
    std::int32_t held = 0, pressed = 0, stray = 0;
    std::ostringstream missed;
    for (const Sample& sample : s_first->samples) {
        const bool holds = Holds(HudBindings::kKeySpace, sample.frame);
        held += holds;
        pressed += holds && sample.firePressed;
        stray += !holds && sample.firePressed;
        if (holds != sample.firePressed)
            missed << sample << "\n";
    }
    SCOPED_TRACE(missed.str());
    EXPECT_GT(held, 0);
    EXPECT_EQ(held, pressed);
    EXPECT_EQ(0, stray);
}

// A second replay, at the display's rate rather than as fast as the machine
// can, and every frame drawn rather than one in a few, ends in the same
// state after the same frames: the same times, places, rounds, shots, kills
// and random draws at every frame. It plays in the home of a player whose
// look sensitivity is at its top, inverted, and whose Fire is on R: the
// recorded run plays by the defaults it was recorded under all the same,
// and leaves the player's settings as they were.
TEST_F(Mission, TwoReplaysEndInTheSameState)
{
    const Played second = PlayTheMission("60", "1", true);
    ASSERT_EQ(0, second.status) << second.out;
    EXPECT_TRUE(second.settingsChanged);
    EXPECT_EQ("sensitivity 100, inverted, fire r space pad_right_trigger, the file's fire r space pad_right_trigger",
              second.settingsAfter);
    ASSERT_EQ(s_first->samples.size(), second.samples.size());
    for (std::size_t i = 0; i < second.samples.size(); ++i)
        ASSERT_EQ(s_first->samples[i], second.samples[i]) << "frame of play " << i;
    EXPECT_EQ(s_first->nextDraw, second.nextDraw);
    EXPECT_EQ(s_first->menusPushed, second.menusPushed);
    const Sample& end = second.samples.back();
    EXPECT_EQ(2u, end.soldiers.size()) << "the soldiers were compared too: " << end;
}

namespace {

bool Inside(const ContentSources::Box& box, const zanith::core::vector3df& at)
{
    const float p[3] = {at.X, at.Y, at.Z};
    for (int axis = 0; axis < 3; ++axis)
        if (p[axis] < static_cast<float>(box.low[axis]) || p[axis] > static_cast<float>(box.high[axis]))
            return false;
    return true;
}

} // namespace

// The macro walks the outpost's route on foot, as a player would: from the
// hall through the corridor and the store into the stairwell, up its stairs
// to the gallery's storey and through the gallery into the lookout, ending
// in the way out's zone; walls and floors hold it on the navigation mesh.
TEST_F(Mission, ThePlayerWalksTheRouteUpToTheWayOut)
{
    const auto level = std::find_if(s_sources->levels.begin(), s_sources->levels.end(),
                                    [](const ContentSources::Level& l) { return l.name == "outpost"; });
    ASSERT_NE(s_sources->levels.end(), level);
    std::vector<std::string> visited;
    for (const Sample& sample : s_first->samples) {
        for (const ContentSources::Room& room : level->rooms)
            if (Inside(room.box, sample.at) && (visited.empty() || visited.back() != room.name))
                visited.push_back(room.name);
        ASSERT_GT(sample.health, 0.0f) << sample;
    }
    EXPECT_EQ((std::vector<std::string>{"hall", "corridor", "store", "stairwell", "gallery", "lookout"}), visited);
    const auto exit = std::find_if(level->exits.begin(), level->exits.end(),
                                   [](const ContentSources::Zone& z) { return z.name == "way_out"; });
    ASSERT_NE(level->exits.end(), exit);
    EXPECT_TRUE(Inside(exit->box, s_first->samples.back().at)) << s_first->samples.back();
}

// The HUD's numbers follow the fight: each shot the World counts takes a
// round from the rifle's clip (its reserve untouched), and the soldiers'
// shots that hit take the player's health down.
TEST_F(Mission, EachShotTakesARoundAndHitsTakeHealth)
{
    const std::vector<Sample>& samples = s_first->samples;
    ASSERT_EQ(30, samples.front().clip) << "the player starts loaded";
    std::int32_t hits = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const Sample& before = samples[i - 1];
        const Sample& now = samples[i];
        ASSERT_EQ(before.clip - now.clip, now.shots - before.shots) << now;
        ASSERT_EQ(before.reserve, now.reserve) << now;
        hits += now.health < before.health;
    }
    EXPECT_GT(samples.back().shots, 0);
    EXPECT_GT(hits, 0) << "the soldiers fired back";
}

// The player's shots at the soldiers in the reticle hit them: both die,
// each counted once as the mission's kill, the mission's statistics count
// its shots and hits, and with the way out reached the
// mission ends as won, its objective done and the debriefing pushed once.
TEST_F(Mission, BothSoldiersDieAndTheMissionEndsAsWon)
{
    const Sample& end = s_first->samples.back();
    ASSERT_EQ(2u, end.soldiers.size()) << end;
    for (const Soldier& soldier : end.soldiers)
        EXPECT_LE(soldier.health, 0.0f) << soldier.name << " lives: " << end;
    EXPECT_EQ(2, end.kills) << end;
    // The mission's statistics counted every shot and every hit of the
    // player's, for the debriefing's accuracy.
    EXPECT_EQ(end.shots, end.statShots) << end;
    EXPECT_EQ(end.hitsLanded, end.statHits) << end;
    EXPECT_GT(end.statHits, 0) << end;
    EXPECT_LE(end.statHits, end.statShots) << end;
    EXPECT_EQ(Objective::kStateDone, end.objective) << end;
    EXPECT_EQ(1, std::count(s_first->menusPushed.begin(), s_first->menusPushed.end(), "menu_debrief"))
        << "the debriefing's pushes\n"
        << s_first->out;
}
