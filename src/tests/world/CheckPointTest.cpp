/*
 * Drives World's checkpoint save and load through a real file and checks both the bytes written
 * and the level state that comes back. A typical test sets up a CheckPointLevel, saves with
 * SaveCheckPointFile or writes a sample record by hand, then calls LoadCheckPointFile and compares
 * player, statistics, HUD and objectives. In the save call the first argument chooses the short
 * mission-start record, the second an object whose place is stored instead of the player's, and
 * the third skips the save delay. Loading with true reads just the header. Saving while
 * m_checkpointSaveDelay runs writes nothing, so tests that load first set it back to 0 before they
 * save.
 */
#include <gtest/gtest.h>

#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "support/MenuTestMovie.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "brum/Fs.h"
#include "brum/ReplaceFile.h"
#include "level/CustomSceneManager.h"
#include "physics/PhysicsManager.h"
#include "records/RecordReader.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "support/CallLog.h"
#include "support/SaveFiles.h"
#include "level/SceneRoom.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCheckPoint.h"
#include "support/LevelKitPhysics.h"
#include "support/LevelSceneFixture.h"
#include "records/CheckPointRecord.h"

using gametest::CheckPointLevel;
using gametest::ConsoleCapture;
using gametest::WeaponFields;
using zanith::core::vector3df;

namespace {

// Both weapon classes fall under the launcher rule: with 10 rounds in reserve and 3 in the clip,
// class 6 and class 9 are expected to store the same numbers.
constexpr std::int32_t kLauncher = 6;
constexpr std::int32_t kLauncherAlt = 9;

// Compares whole strings, so a logged call matches only when its text is exactly the one asked
// for.
bool Logged(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Copied with memcpy because the float does not lie on a four-byte boundary: the single byte for
// the special action shifts the fields behind it, which puts the mission time at 121 plus 8 per
// slot, an odd offset.
float FloatAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// GoogleTest builds a new fixture for each test, so a changed level does not leak into the next
// one. Tests that loop over cases mostly make their own CheckPointLevel inside the loop for the
// same reason.
class CheckPoint : public ::testing::Test
{
protected:
    CheckPointLevel level;
};

} // namespace

// The byte layout of both kinds of record, for 0, 3 and 8 slots, and what a
// full read of each gives back.
TEST_F(CheckPoint, BothRecordsLieAtTheirOffsetsAndReadBackWhole)
{
    // No slots, some slots, and as many as the player can hold. The slot list is the part of the
    // record whose length varies, so these counts show that the fields behind it move along
    // correctly.
    for (std::int32_t n : {0, 3, 8}) {
        SCOPED_TRACE("slots " + std::to_string(n));
        CheckPointLevel fresh;
        fresh.AddRifles(n);
        Character& player = *fresh.player;
        // The last slot is the current one, and -1 stands for no current slot when the player
        // carries nothing.
        player.m_currentSlot = n > 0 ? n - 1 : -1;
        player.SetGrenadeCount(2, 0);
        player.SetGrenadeCount(5, 1);
        for (std::int32_t t = 0; t < Character::kAmmoTypes; ++t)
            player.SetReserveAmmo(t, 40 + t);
        player.m_specialAction = true;
        fresh.settings.GetLocalProfile()->SetTotalCreditsEarned(275);
        MissionStats& stats = fresh.world.m_missionStats;
        // Each word its own value: words 0, 1, 2, 5, 6, 7, 8, 9, 11, 4, 12.
        std::int32_t* const words[] = {&stats.m_kills, &stats.m_specialKills, &stats.m_headshots,
                                       &stats.m_shots, &stats.m_hits,         &stats.m_stat7,
                                       &stats.m_stat8, &stats.m_stat9,        &stats.m_chainKills,
                                       &stats.m_stat4, &stats.m_totalDeaths};
        // In the order of the words in the file, which is not the order of the numbers in the
        // member names: m_stat4 comes tenth, behind m_chainKills. Since the values all differ, two
        // exchanged words would fail the comparison.
        const std::int32_t values[] = {7, 21, 2, 55, 66, 70, 80, 90, 11, 4, 3};
        for (std::size_t i = 0; i < std::size(words); ++i)
            *words[i] = values[i];
        stats.m_flags[1] = 0;
        stats.m_totalTime = 61.25f;
        stats.m_flags[4] = 1;
        fresh.world.m_currentMusicId = 880;
        fresh.world.m_currentMusicState = 2;
        fresh.world.m_checkpoint = 1;
        // Fractions chosen to show the rounding. Positions are stored as whole units and lose
        // their fraction, while angles are stored in hundredths: 1.579 becomes 157 and -0.5
        // becomes -50. The view limits below follow the angle rule, so 0.785 becomes 78.
        player.m_position = {12.9f, -40.7f, 300.0f};
        player.m_rotation = {0.0f, 1.579f, -0.5f};
        fresh.hud.yawHalfRange = 0.785f;
        fresh.hud.pitchHalfRange = -1.0f;
        fresh.hud.yawCentre = 3.14159f;
        fresh.hud.pitchCentre = -0.2f;
        fresh.objectives.StartAt(6);
        fresh.hud.HideControl(2);
        fresh.hud.HighlightControl(14, false);
        fresh.hud.shopButtonShown = true;

        ASSERT_TRUE(fresh.world.SaveCheckPointFile(false, nullptr, false));
        const std::vector<std::uint8_t> file = CheckPointLevel::FileBytes();
        // Each slot takes two words, so s is the distance by which everything behind the slot list
        // moves. With 3 slots s is 24 and the file has 267 bytes; with 8 slots s is 64 and it has
        // 307.
        const std::size_t s = 8 * static_cast<std::size_t>(n);
        ASSERT_EQ(file.size(), 243 + s);
        auto word = [&](std::size_t offset) { return gametest::WordAt(file, offset); };
        EXPECT_EQ(word(0), 17);
        EXPECT_EQ(word(4), 1);
        EXPECT_EQ(word(8), 1);
        EXPECT_EQ(word(12), 2);
        EXPECT_EQ(word(16), 275);
        EXPECT_EQ(word(20), 2) << "the checkpoint number raised by one";
        EXPECT_EQ(fresh.world.m_checkpoint, 2);
        EXPECT_EQ(word(24), n);
        EXPECT_EQ(word(28), n > 0 ? n - 1 : -1);
        EXPECT_EQ(word(32), 2);
        EXPECT_EQ(word(36), 5);
        // The slot count stands directly ahead of the slot pairs and tells the reader how many
        // follow. It equals the word at 24 here, but the two are separate fields: this one sets
        // the length of the record, the other is the number of weapons present.
        EXPECT_EQ(word(40), n);
        for (std::int32_t i = 0; i < n; ++i) {
            // The clip is the first word of the pair. The rifle in slot i holds 5 + i rounds, so a
            // pair written at the wrong index shows up.
            EXPECT_EQ(word(44 + 8 * std::size_t(i)), 5 + i);
            EXPECT_EQ(word(48 + 8 * std::size_t(i)), 1);
        }
        for (std::size_t t = 0; t < 8; ++t)
            EXPECT_EQ(word(44 + s + 4 * t), 40 + std::int32_t(t));
        EXPECT_EQ(file[76 + s], 1);
        for (std::size_t i = 0; i < std::size(values); ++i)
            EXPECT_EQ(word(77 + s + 4 * i), values[i]) << "statistics word " << i;
        EXPECT_EQ(FloatAt(file, 121 + s), 61.25f);
        // The test itself set flags 1 and 4; the other three have the values the level started
        // with.
        const std::uint8_t flags[] = {1, 0, 1, 1, 1};
        for (std::size_t i = 0; i < std::size(flags); ++i)
            EXPECT_EQ(file[125 + s + i], flags[i]) << "mission flag " << i;
        EXPECT_EQ(word(130 + s), 880);
        EXPECT_EQ(word(134 + s), 2);
        EXPECT_EQ(word(138 + s), 12) << "toward zero";
        EXPECT_EQ(word(142 + s), -40) << "toward zero";
        EXPECT_EQ(word(146 + s), 300);
        EXPECT_EQ(word(150 + s), 0);
        EXPECT_EQ(word(154 + s), 157);
        EXPECT_EQ(word(158 + s), -50);
        EXPECT_EQ(word(162 + s), 78);
        EXPECT_EQ(word(166 + s), -100);
        EXPECT_EQ(word(170 + s), 314);
        EXPECT_EQ(word(174 + s), -20);
        EXPECT_EQ(word(178 + s), 6);
        // One word for each HUD button entry: 0 for an untouched entry, 1 for the hidden entry 2,
        // and 2 for the highlighted entry 14. The fifteen words end at 242 + s, where the shop
        // button's single byte closes the record.
        EXPECT_EQ(word(182 + s), 0);
        EXPECT_EQ(word(182 + s + 4 * 2), 1);
        EXPECT_EQ(word(182 + s + 4 * 14), 2);
        EXPECT_EQ(file[242 + s], 1);

        // A mission start ends after the music and keeps the number.
        ASSERT_TRUE(fresh.world.SaveCheckPointFile(true, nullptr, false));
        const std::vector<std::uint8_t> start = CheckPointLevel::FileBytes();
        // The short record is the front part of the long one, cut behind the music state at 134 +
        // s. Its checkpoint word is -1, and that is how a reader tells the two kinds apart.
        ASSERT_EQ(start.size(), 138 + s);
        EXPECT_EQ(gametest::WordAt(start, 20), -1);
        EXPECT_EQ(gametest::WordAt(start, 134 + s), 2);
        EXPECT_EQ(fresh.world.m_checkpoint, 2);

        // The checkpoint record read back into a World that moved on.
        CheckPointLevel::WriteFile(file);
        if (n > 0)
            fresh.player->m_slots[0].weapon->SetClipAmmo(0);
        player.m_position = {};
        player.m_rotation = {};
        // Assigned in place, so the pointers in words still point at the live statistics and can
        // be used again for the comparison below.
        stats = MissionStats();
        fresh.world.m_currentMusicId = -1;
        fresh.world.m_checkpoint = 0;
        // The header-only read comes first, so that the number 2 is seen to come from the header
        // before the full read touches anything else.
        fresh.world.LoadCheckPointFile(true);
        EXPECT_EQ(fresh.world.m_checkpoint, 2);
        fresh.world.LoadCheckPointFile(false);
        if (n > 0) {
            EXPECT_EQ(fresh.player->m_slots[0].weapon->GetClipAmmo(), 5);
        }
        EXPECT_EQ(player.m_slotCount, n);
        EXPECT_EQ(player.m_presentWeaponCount, n);
        EXPECT_EQ(player.GetReserveAmmo(7), 47);
        for (std::size_t i = 0; i < std::size(values); ++i)
            EXPECT_EQ(*words[i], values[i]) << "statistics word " << i;
        EXPECT_EQ(stats.m_totalTime, 61.25f);
        for (std::size_t i = 0; i < std::size(flags); ++i)
            EXPECT_EQ(stats.m_flags[i], flags[i]) << "mission flag " << i;
        EXPECT_EQ(fresh.world.m_currentMusicId, 880);
        // The music state returns through m_pendingMusicState, unlike the track number, which goes
        // straight into m_currentMusicId.
        EXPECT_EQ(fresh.world.m_pendingMusicState, 2);
        // What comes back is the stored value, not the one the player had: 12.9 was cut to 12 and
        // returns as 12.0, and the angle 1.579 returns as 157 hundredths, 1.57.
        EXPECT_EQ(player.m_position, vector3df(12.0f, -40.0f, 300.0f));
        EXPECT_FLOAT_EQ(player.m_rotation.Y, 1.57f);
        EXPECT_FLOAT_EQ(player.m_rotation.Z, -0.5f);
        EXPECT_EQ(fresh.objectives.GetCurrentIndex(), 6);
        EXPECT_TRUE(fresh.hud.shopButtonShown);
    }
}

// The launcher rule: a launcher's clip travels in the reserve of its ammo
// type, unless its clip refills by itself.
TEST_F(CheckPoint, LauncherRoundsTravelInTheReserve)
{
    struct Case
    {
        std::int32_t weaponClass;
        std::int32_t refillMode;
        std::int32_t reserve;
        std::int32_t storedClip;
        std::int32_t storedReserve;
        std::int32_t readClip;
        std::int32_t readReserve;
    };
    // The weapon has 3 rounds in its clip throughout. In the first row 10 in reserve plus those 3
    // are stored as 13, with a clip of 1. With an empty reserve nothing is moved and 0 is stored.
    // Refill mode 2 and the ordinary weapon class 0 store clip and reserve unchanged, 3 and 10.
    const Case cases[] = {
        {kLauncher, 0, 10, 1, 13, 1, 14},
        {kLauncher, 0, 0, 1, 0, 1, 0},
        {kLauncherAlt, 1, 10, 1, 13, 1, 14},
        {kLauncher, 2, 10, 3, 10, 3, 10},
        {0, 0, 10, 3, 10, 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("class " + std::to_string(c.weaponClass) + " refill " + std::to_string(c.refillMode) +
                     " reserve " + std::to_string(c.reserve));
        CheckPointLevel fresh;
        // The rifle takes slot 0 and puts the weapon under test into slot 1, so the check also
        // covers a slot that is not the first. The rifle's own ammunition, type 0, must come
        // through unchanged.
        fresh.AddRifles(1);
        WeaponFields launcher;
        launcher.weaponClass = c.weaponClass;
        launcher.ammoType = 4;
        launcher.refillMode = c.refillMode;
        Weapon* weapon = fresh.AddWeapon(launcher, 3);
        fresh.player->SetReserveAmmo(4, c.reserve);
        fresh.player->SetReserveAmmo(0, 60);

        ASSERT_TRUE(fresh.world.SaveCheckPointFile(false, nullptr, false));
        const std::vector<std::uint8_t> file = CheckPointLevel::FileBytes();
        // With two slots the pairs fill bytes 44 to 59. The second slot's clip is therefore at 52,
        // the reserves start at 60, and the reserve of ammo type 4 is at 76.
        EXPECT_EQ(gametest::WordAt(file, 44 + 8), c.storedClip);
        EXPECT_EQ(gametest::WordAt(file, 60 + 4 * 4), c.storedReserve);
        EXPECT_EQ(gametest::WordAt(file, 60), 60) << "other ammunition as it is";

        fresh.world.LoadCheckPointFile(false);
        EXPECT_EQ(weapon->GetClipAmmo(), c.readClip);
        EXPECT_EQ(fresh.player->GetReserveAmmo(4), c.readReserve);
        EXPECT_EQ(fresh.player->GetReserveAmmo(0), 60);
    }
}

// Loading starts the countdown again when the clip is below capacity and no countdown is running.
// Of the three weapons, idle has 4 of 10 rounds and a timer of 0, so it gets the full 1500;
// running has the same clip but keeps its 200; full needs no rounds and stays at 0.
TEST_F(CheckPoint, ASelfRefillingClipBelowCapacityRestartsItsCountdown)
{
    WeaponFields refilling;
    refilling.refillMode = 3;
    refilling.refillInterval = 1500;
    refilling.clipCapacity = 10;
    Weapon* idle = level.AddWeapon(refilling, 4);
    Weapon* running = level.AddWeapon(refilling, 4);
    Weapon* full = level.AddWeapon(refilling, 10);
    running->m_reloadTimer = 200;
    ASSERT_TRUE(level.world.SaveCheckPointFile(false, nullptr, false));
    level.world.LoadCheckPointFile(false);
    EXPECT_EQ(idle->m_reloadTimer, 1500);
    EXPECT_EQ(running->m_reloadTimer, 200) << "a running countdown goes on";
    EXPECT_EQ(full->m_reloadTimer, 0);
}

TEST_F(CheckPoint, SavingLogsItsStepsAndWaitsOutTheDelayUnlessForced)
{
    // The checkpoint notice, a state of a movie of its own.
    gametest::HostedMenuStates menu(*MenuManager::GetInstance(), 9990, {{"menu_checkpoint"}, {}, {}});
    MenuBase* notice = menu.State("menu_checkpoint");
    ASSERT_NE(notice, nullptr);
    level.hud.m_menuCheckpoint = notice;
    level.AddRifles(2);
    // A remaining delay makes an unforced save stop early. It still returns true, because putting
    // the save off is not a failure, and it logs its first line but neither writes a file nor
    // raises the checkpoint number.
    level.world.m_checkpointSaveDelay = 1;
    {
        ConsoleCapture console;
        EXPECT_TRUE(level.world.SaveCheckPointFile(false, nullptr, false));
        const std::string out = console.Take();
        EXPECT_NE(out.find("SaveCheckPointFile INIT"), std::string::npos);
        EXPECT_EQ(out.find("SaveCheckPointFile END"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(CheckPointLevel::Path()));
    EXPECT_EQ(level.world.m_checkpoint, 0);

    CallLog::Clear();
    // Asking for the settings save also clears the mark. This call drops one left by the setup, so
    // the check further down can only see a save made by the forced checkpoint.
    gametest::TakeSettingsSave();
    {
        ConsoleCapture console;
        EXPECT_TRUE(level.world.SaveCheckPointFile(false, nullptr, true));
        const std::string out = console.Take();
        EXPECT_LT(out.find("SaveCheckPointFile INIT"), out.find("SaveCheckPointFile END"));
    }
    EXPECT_EQ(CheckPointLevel::FileBytes().size(), 243u + 16u);
    EXPECT_TRUE(notice->IsVisible()) << "the checkpoint notice";
    EXPECT_EQ(menu.Segment("menu_checkpoint"), "show");
    // The fixture's level outlives the local menu, so the HUD must let go of the notice before
    // this test body ends.
    level.hud.m_menuCheckpoint = nullptr;
    EXPECT_TRUE(gametest::TakeSettingsSave()) << "settings saved";

    // A mission start: no notice, no settings save, no end line.
    CallLog::Clear();
    {
        ConsoleCapture console;
        EXPECT_TRUE(level.world.SaveCheckPointFile(true, nullptr, true));
        EXPECT_EQ(console.Take().find("SaveCheckPointFile END"), std::string::npos);
    }
    EXPECT_FALSE(Logged(CallLog::Calls(), "Hud::ShowCheckpointNotice"));
    EXPECT_FALSE(gametest::TakeSettingsSave());
}

// A save has every ragdoll binding keep its body's state, so that a reload
// can put it back; a save that waits out the delay keeps nothing.
TEST_F(CheckPoint, ASaveKeepsTheStateOfTheRagdollBindings)
{
    // The resource number just has to be the same where the physics file is registered and where
    // the prop is bound.
    constexpr std::int32_t kPropResource = 7;
    gametest::LevelResources resources;
    resources.Set(kPropResource, gametest::CratePropPhysicsFile());
    resources.Mount();
    auto physics = std::make_unique<PhysicsManager>(gametest::kPhysicsBounds);
    SceneObject prop;
    ASSERT_NE(gametest::BindCrateProp(*physics, prop, kPropResource), nullptr);
    // The list belongs to the physics manager and is read again after each save, so the manager
    // has to stay alive until the last check.
    const std::vector<RagdollBinding>* bindings = physics->GetBindings(&prop);
    ASSERT_TRUE(bindings && !bindings->empty());

    level.AddRifles(1);
    level.world.m_physicsManager = physics.get();
    level.world.m_checkpointSaveDelay = 2;
    EXPECT_TRUE(level.world.SaveCheckPointFile(false, nullptr, false));
    // The delay is looked at before the bindings are told to keep their state. Otherwise a save
    // that was put off would overwrite the state belonging to the last checkpoint really written.
    EXPECT_EQ((*bindings)[0].savedTransform, nullptr) << "nothing saved while the delay runs";
    level.world.m_checkpointSaveDelay = 0;
    EXPECT_TRUE(level.world.SaveCheckPointFile(false, nullptr, false));
    // Taken out of the World before the local physics manager is destroyed, since the level lives
    // longer than this test body.
    level.world.m_physicsManager = nullptr;
    EXPECT_NE((*bindings)[0].savedTransform, nullptr);
    EXPECT_EQ((*bindings)[0].savedBroken, 0);
}

TEST_F(CheckPoint, ACheckpointOfAnotherObjectTakesItsPlace)
{
    level.AddRifles(1);
    auto marker = gametest::MakePooledObject("Marker", 0, nullptr, &level.world);
    marker->m_position = {-7.5f, 2.0f, 9.99f};
    marker->m_rotation = {0.25f, 0.0f, 0.0f};
    ASSERT_TRUE(level.world.SaveCheckPointFile(false, marker.get(), false));
    const std::vector<std::uint8_t> file = CheckPointLevel::FileBytes();
    // One slot moves the position from 138 to 146. The marker's coordinates are cut toward zero,
    // -7.5 to -7 and 9.99 to 9, and its rotation of 0.25 is stored as 25 hundredths.
    EXPECT_EQ(gametest::WordAt(file, 146), -7);
    EXPECT_EQ(gametest::WordAt(file, 154), 9);
    EXPECT_EQ(gametest::WordAt(file, 158), 25);
}

// The objective word: the engine's current one, -1 when it has none, 0
// without an engine.
TEST_F(CheckPoint, TheObjectiveIsMinusOneWithoutACurrentOneAndZeroWithoutAnEngine)
{
    level.AddRifles(1);
    // The objective word follows the view limits at 178, plus 8 bytes for the single rifle slot.
    const std::size_t objective = 178 + 8;
    level.LoadObjectives(-1);
    ASSERT_TRUE(level.world.SaveCheckPointFile(false, nullptr, false));
    EXPECT_EQ(gametest::WordAt(CheckPointLevel::FileBytes(), objective), -1);
    level.gameplay.m_objectiveEngine = nullptr;
    ASSERT_TRUE(level.world.SaveCheckPointFile(false, nullptr, false));
    EXPECT_EQ(gametest::WordAt(CheckPointLevel::FileBytes(), objective), 0);
}

// During a cutscene the file records the action buttons as shown; the HUD
// hides them again.
TEST_F(CheckPoint, ACutsceneSaveRecordsTheActionButtonsShownAndHidesThemAgain)
{
    for (bool grenadeAvailable : {false, true}) {
        SCOPED_TRACE(grenadeAvailable ? "grenade button available" : "no grenade button");
        CheckPointLevel fresh;
        Hud::s_playerInCutscene = true;
        fresh.hud.grenadeButtonAvailable = grenadeAvailable;
        // The entries are hidden beforehand, so a 0 in the file can only come from the save
        // showing them for the time of writing.
        for (std::int32_t entry : {3, 5, 6, 7, 9})
            fresh.hud.HideControl(entry);
        CallLog::Clear();
        ASSERT_TRUE(fresh.world.SaveCheckPointFile(false, nullptr, false));
        const std::vector<std::uint8_t> file = CheckPointLevel::FileBytes();
        for (std::int32_t entry : {3, 5, 6, 9})
            EXPECT_EQ(gametest::WordAt(file, 182 + 4 * std::size_t(entry)), 0) << entry;
        // Entry 7 depends on the grenade button. Without one it is not shown for the save, and the
        // file keeps 1, the word for a hidden entry.
        EXPECT_EQ(gametest::WordAt(file, 182 + 4 * 7), grenadeAvailable ? 0 : 1);
        for (std::int32_t entry : {3, 5, 6, 7, 9})
            EXPECT_EQ(fresh.hud.GetButtonState(entry), Hud::kButtonHidden) << entry;
    }
}

// A failed write leaves the previous file and the World as they were, logs
// one error line and tells the caller.
TEST_F(CheckPoint, AFailedSaveKeepsThePreviousFile)
{
    level.AddRifles(2);
    ASSERT_TRUE(level.world.SaveCheckPointFile(false, nullptr, false));
    const std::vector<std::uint8_t> before = CheckPointLevel::FileBytes();
    // A changed reserve makes the next record differ from the one on disk. If a failing save did
    // replace the file, the byte comparison would notice.
    level.player->SetReserveAmmo(0, 999);
    for (brum::ReplaceStep failing : {brum::ReplaceStep::WRITE, brum::ReplaceStep::RENAME}) {
        struct Hook
        {
            // The hook is asked before the steps of replacing a file, and false makes that step
            // fail. Letting the other steps pass means RENAME is reached after a complete write,
            // so both the early and the late failure are covered.
            static bool Fail(brum::ReplaceStep step, void* data)
            {
                return step != *static_cast<brum::ReplaceStep*>(data);
            }
        };
        brum::SetReplaceHook(&Hook::Fail, &failing);
        // Raises the log threshold so that error lines pass and level-0 lines do not. This is why
        // the INIT line, present in other saves, is expected to be absent here.
        gametest::LogFilterScope errorsOnly(false, 3);
        AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
        ConsoleCapture console;
        const bool saved = level.world.SaveCheckPointFile(false, nullptr, false);
        // Removed right after the save: its data pointer refers to the loop variable, which ends
        // with this round.
        brum::SetReplaceHook(nullptr, nullptr);
        const std::string out = console.Take();
        EXPECT_FALSE(saved);
        EXPECT_NE(out.find("SaveCheckPointFile - cannot write"), std::string::npos) << out;
        EXPECT_EQ(out.find("SaveCheckPointFile INIT"), std::string::npos) << "a level-0 line";
        EXPECT_EQ(CheckPointLevel::FileBytes(), before);
        // The number stays at 1, from the one save that succeeded. It may not rise before the new
        // file is in place, or the World would count a checkpoint that the disk does not have.
        EXPECT_EQ(level.world.m_checkpoint, 1);
    }
}

TEST_F(CheckPoint, ReadingLogsItsStepsAndStartsTheSaveDelay)
{
    level.AddRifles(1);
    level.world.m_checkpointSaveDelay = 0;
    // A leftover value, to show that a read clears the pending objective even when there is no
    // file to read.
    level.world.m_pendingObjective = 9;
    {
        ConsoleCapture console;
        level.world.LoadCheckPointFile(false);
        const std::string out = console.Take();
        EXPECT_NE(out.find("LoadCheckPointFile 0"), std::string::npos);
        EXPECT_EQ(out.find("LoadCheckPointFile 1"), std::string::npos) << "no file";
    }
    EXPECT_EQ(level.world.m_checkpointSaveDelay, 4);
    EXPECT_EQ(level.world.m_pendingObjective, -1);

    // The read above started the delay at 4, and with that still running the next save would write
    // nothing.
    level.world.m_checkpointSaveDelay = 0;
    ASSERT_TRUE(level.world.SaveCheckPointFile(false, nullptr, false));
    ConsoleCapture console;
    level.world.LoadCheckPointFile(false);
    const std::string out = console.Take();
    // Each search starts where the previous line was found, so the lines must appear in this order
    // and not merely somewhere in the output.
    std::size_t at = 0;
    for (const char* line : {"LoadCheckPointFile INIT", "LoadCheckPointFile 0", "LoadCheckPointFile 1",
                             "LoadCheckPointFile 2", "LoadCheckPointFile 3", "LoadCheckPointFile END"}) {
        const std::size_t next = out.find(line, at);
        ASSERT_NE(next, std::string::npos) << line << " in order in " << out;
        at = next;
    }
    EXPECT_EQ(level.world.m_checkpointSaveDelay, 4);
}

TEST_F(CheckPoint, TheHeaderOnlyReadTakesTheNumberOfACheckpointRecord)
{
    struct Case
    {
        std::int32_t version;
        std::int32_t checkpoint;
        std::int32_t expected;
    };
    // The World starts each case at 3. Number 5 in a version 17 record is taken over, while -1,
    // the mark of a mission start, and a record of version 16 both leave the 3 as it was.
    for (const Case& c : {Case{17, 5, 5}, Case{17, -1, 3}, Case{16, 5, 3}}) {
        CheckPointRecord record = gametest::SampleCheckPointRecord(0, c.checkpoint);
        record.version = c.version;
        CheckPointLevel::WriteFile(record.ToBytes());
        level.world.m_checkpoint = 3;
        level.world.LoadCheckPointFile(true);
        EXPECT_EQ(level.world.m_checkpoint, c.expected) << c.version << " " << c.checkpoint;
    }

    // An edited number at the top of the range stays there.
    CheckPointLevel::WriteFile(gametest::SampleCheckPointRecord(0, INT32_MAX).ToBytes());
    level.world.LoadCheckPointFile(true);
    level.world.m_checkpointSaveDelay = 0;
    // Saving normally raises the number by one. At INT32_MAX that would overflow a signed integer,
    // so the number is held at the limit instead.
    ASSERT_TRUE(level.world.SaveCheckPointFile(false, nullptr, false));
    EXPECT_EQ(gametest::WordAt(CheckPointLevel::FileBytes(), 20), INT32_MAX);
}

// Another chapter, or a mission start at a chapter's first map: only the
// credits earned come in, and the objective starts again.
TEST_F(CheckPoint, ARecordOfAnotherChapterOrAFirstMapStartRestoresOnlyTheCredits)
{
    struct Case
    {
        const char* name;
        std::int32_t chapter;
        std::int32_t checkpoint;
        std::int32_t world;
    };
    // World 201 belongs to chapter 1 and 200 is that chapter's first map. The first three rows
    // give up the record but keep its credits, and the last is rejected as a whole because of its
    // version.
    const Case cases[] = {
        {"other chapter", 0, 2, 201},
        {"mission start at map 0", 1, -1, 200},
        {"world outside the campaign", 1, 2, 999},
        {"another version", 1, 2, 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckPointLevel fresh;
        fresh.AddRifles(3);
        fresh.gameplay.m_currentWorldId = c.world;
        CheckPointRecord record = gametest::SampleCheckPointRecord(3, c.checkpoint);
        record.chapter = c.chapter;
        // A foreign version has its own expectations: the credits stay at 0, the objective stays
        // at the 5 set below and the HUD shows no new objective. The other rows get the sample's
        // 350 credits and start again at objective 0.
        const bool otherVersion = std::string(c.name) == "another version";
        if (otherVersion)
            record.version = 16;
        CheckPointLevel::WriteFile(record.ToBytes());
        fresh.objectives.StartAt(5);
        CallLog::Clear();
        fresh.world.LoadCheckPointFile(false);
        EXPECT_EQ(fresh.settings.GetLocalProfile()->GetTotalCreditsEarned(), otherVersion ? 0 : 350);
        EXPECT_EQ(fresh.objectives.GetCurrentIndex(), otherVersion ? 5 : 0);
        EXPECT_EQ(fresh.hud.shownObjective, otherVersion ? -1 : 0);
        EXPECT_EQ(fresh.player->m_slots[0].weapon->GetClipAmmo(), 5) << "loadout untouched";
        EXPECT_EQ(fresh.world.m_missionStats.m_kills, 0);
        EXPECT_EQ(fresh.world.m_currentMusicId, -1);
    }
}

// Outside the campaign a level has no chapter: the checkpoint it saved itself
// is its own, and reading it back (a restart) returns the player there with
// its objective; the same record in a level that did not write it stays
// another chapter's.
TEST_F(CheckPoint, ALevelOutsideTheCampaignRestoresTheCheckpointItSaved)
{
    for (const bool wrote : {true, false}) {
        SCOPED_TRACE(wrote ? "saved here" : "saved elsewhere");
        CheckPointLevel fresh;
        fresh.AddRifles(1);
        fresh.gameplay.m_currentWorldId = 999;
        fresh.objectives.StartAt(2);
        fresh.player->m_position = {1200.0f, 0.0f, 75.0f};
        ASSERT_TRUE(fresh.world.SaveCheckPointFile(false, nullptr, false));
        // Saving sets this mark in the World. Clearing it makes the same file look like one that
        // some other level wrote, with nothing else different between the two rounds.
        if (!wrote)
            fresh.world.m_checkpointWritten = false;
        fresh.player->m_position = {};
        // Objective 5 is neither of the expected results, so both the restored 2 and the restarted
        // 0 prove that the read did something.
        fresh.objectives.StartAt(5);
        fresh.world.LoadCheckPointFile(false);
        EXPECT_EQ(fresh.player->m_position, wrote ? vector3df(1200.0f, 0.0f, 75.0f) : vector3df());
        EXPECT_EQ(fresh.objectives.GetCurrentIndex(), wrote ? 2 : 0);
    }
}

// A mission start of a later map carries the loadout, statistics and music,
// then starts the objectives again; the place stays.
TEST_F(CheckPoint, AMissionStartCarriesTheLoadoutIntoTheNextMap)
{
    level.AddRifles(3);
    level.player->m_position = {1, 2, 3};
    CheckPointLevel::WriteFile(gametest::SampleCheckPointRecord(3, -1).ToBytes());
    level.world.LoadCheckPointFile(false);
    // The sample record gives slot i a clip of 10 + i, where AddRifles gives 5 + i. Slot 2
    // therefore shows 12 after a restored loadout and would show 7 without one.
    EXPECT_EQ(level.player->m_slots[2].weapon->GetClipAmmo(), 12);
    EXPECT_EQ(level.world.m_missionStats.m_kills, 20);
    EXPECT_EQ(level.world.m_currentMusicId, 4321);
    EXPECT_EQ(level.objectives.GetCurrentIndex(), 0);
    EXPECT_EQ(level.player->m_position, vector3df(1, 2, 3));
    EXPECT_EQ(level.world.m_checkpoint, 0);

    CheckPointRecord edited = gametest::SampleCheckPointRecord(3, -1);
    edited.creditsEarned = -50;
    CheckPointLevel::WriteFile(edited.ToBytes());
    level.world.LoadCheckPointFile(false);
    EXPECT_EQ(level.settings.GetLocalProfile()->GetTotalCreditsEarned(), 0) << "never below zero";
}

TEST_F(CheckPoint, GrenadesOfTheSecondTypeAloneSelectThatType)
{
    struct Case
    {
        std::int32_t first;
        std::int32_t second;
        bool selects;
    };
    // The second type is chosen when the first count is 0 and the second is above 0. Grenades of
    // the first type, or none at all, leave the selection alone.
    for (const Case& c : {Case{0, 2, true}, Case{0, 1, true}, Case{1, 2, false}, Case{0, 0, false}}) {
        CheckPointRecord record = gametest::SampleCheckPointRecord(0);
        record.grenades[0] = c.first;
        record.grenades[1] = c.second;
        CheckPointLevel::WriteFile(record.ToBytes());
        // Goes back to the first type, because the same level serves all four cases and a
        // selection made by the previous one would otherwise remain.
        level.player->SelectGrenadeType(0);
        level.world.LoadCheckPointFile(false);
        EXPECT_EQ(level.player->GetGrenadeCount(0), c.first);
        EXPECT_EQ(level.player->GetGrenadeCount(1), c.second);
        EXPECT_EQ(level.player->GetSelectedGrenadeType(), c.selects ? 1 : 0) << c.first << c.second;
    }
}

TEST_F(CheckPoint, AfterAFailureThePlayTimeAndDeathsKeepRunning)
{
    // With the failure mark set, the World's own time and deaths win over the record's, so a retry
    // does not turn them back. The other statistics still come from the record.
    level.world.m_missionFailed = true;
    level.world.m_missionStats.m_totalTime = 500.0f;
    level.world.m_missionStats.m_totalDeaths = 9;
    CheckPointLevel::WriteFile(gametest::SampleCheckPointRecord(0).ToBytes());
    level.world.LoadCheckPointFile(false);
    EXPECT_EQ(level.world.m_missionStats.m_totalTime, 500.0f);
    EXPECT_EQ(level.world.m_missionStats.m_totalDeaths, 9);
    EXPECT_EQ(level.world.m_missionStats.m_kills, 20);
    // The sample's statistics words count up from 20. Kills, the first word, is 20, so the tenth
    // is 29, although the member is called m_stat4.
    EXPECT_EQ(level.world.m_missionStats.m_stat4, 29) << "word 4 is the tenth in the file";
}

// The place, the view limits, the objective and the HUD buttons of a
// checkpoint record.
TEST_F(CheckPoint, ACheckpointRecordRestoresThePlaceViewObjectiveAndButtons)
{
    const boost::intrusive_ptr<CustomSceneManager> sceneHolder = gametest::MakeSceneManager();
    CustomSceneManager& scene = *sceneHolder;
    SceneRoom room{nullptr, nullptr};
    SceneRoom* someRoom = &room;
    scene.SetCurrentRoom(someRoom);
    level.world.m_sceneManager = &scene;
    // Both blends are running and button 3 is hidden beforehand, so the checks can tell what the
    // read ended or left alone.
    level.hud.yawBlend = level.hud.pitchBlend = true;
    level.hud.buttonStates[3] = Hud::kButtonHidden;
    CheckPointRecord record = gametest::SampleCheckPointRecord(0);
    // A stored state outside the known ones is skipped, and the entry keeps the state it had, here
    // hidden.
    record.hudButtons[3] = 7;
    CheckPointLevel::WriteFile(record.ToBytes());
    CallLog::Clear();
    level.world.LoadCheckPointFile(false);
    // The scene manager is local to this test and the level is not, so the World may not keep the
    // pointer.
    level.world.m_sceneManager = nullptr;

    EXPECT_EQ(level.player->m_position, vector3df(1200.0f, -40.0f, 75.0f));
    EXPECT_FLOAT_EQ(level.player->m_rotation.Y, 1.57f);
    // Moving the player makes the old room out of date. The current room is cleared and remembered
    // as the last one.
    EXPECT_EQ(scene.GetCurrentRoom(), nullptr);
    EXPECT_EQ(scene.m_lastRoom, someRoom);
    EXPECT_FLOAT_EQ(level.hud.yawHalfRange, 0.5f);
    EXPECT_FLOAT_EQ(level.hud.pitchHalfRange, -1.0f);
    EXPECT_FLOAT_EQ(level.hud.yawCentre, 0.25f);
    EXPECT_FLOAT_EQ(level.hud.pitchCentre, -0.1f);
    EXPECT_FALSE(level.hud.yawBlend);
    EXPECT_FALSE(level.hud.pitchBlend);
    EXPECT_EQ(level.hud.yawBlendTime, 500);
    EXPECT_EQ(level.hud.pitchBlendTime, 500);
    EXPECT_EQ(level.objectives.GetCurrentIndex(), 4);
    EXPECT_EQ(level.hud.shownObjective, 4);
    // The sample stores entry % 3 for each button, which gives the states 0, 1 and 2 in turn.
    // Entry 3 is the exception because its word was replaced by 7.
    for (std::int32_t entry = 0; entry < Hud::kButtonEntries; ++entry)
        EXPECT_EQ(level.hud.GetButtonState(entry), entry == 3 ? Hud::kButtonHidden : entry % 3) << entry;
    EXPECT_TRUE(level.hud.shopButtonShown);

    // Without an objective engine the objective waits for the level.
    level.gameplay.m_objectiveEngine = nullptr;
    level.world.LoadCheckPointFile(false);
    EXPECT_EQ(level.world.m_pendingObjective, 4);
}

// Cut, damaged and edited files restore nothing, with one error line.
TEST_F(CheckPoint, CutOrDamagedFilesRestoreNothing)
{
    level.AddRifles(3);
    const std::vector<std::uint8_t> whole = gametest::SampleCheckPointRecord(3).ToBytes();
    // Changes the slot count at offset 40 and leaves the length of the file alone, so count and
    // content no longer agree.
    auto withSlots = [&](std::int32_t slots) {
        std::vector<std::uint8_t> bytes = whole;
        gametest::PutWord(bytes, 40, slots);
        return bytes;
    };
    std::vector<std::vector<std::uint8_t>> files;
    // The whole record has 267 bytes. The cuts end inside the fixed words at the front, just
    // before the first slot, inside the mission flags, and one byte before the end.
    for (std::size_t size : {std::size_t(30), std::size_t(44), std::size_t(150), whole.size() - 1})
        files.emplace_back(whole.begin(), whole.begin() + std::ptrdiff_t(size));
    files.push_back(withSlots(-1));
    // Multiplied by the 8 bytes of a slot, this count no longer fits into 32 bits, so the length
    // check must not wrap round to a small number.
    files.push_back(withSlots(0x7fffffff));
    files.push_back(withSlots(4)) /* claims more than it holds */;
    for (const std::vector<std::uint8_t>& file : files) {
        // Files shorter than 44 bytes do not contain the whole slot count, so it is not read from
        // them.
        SCOPED_TRACE("file of " + std::to_string(file.size()) + " bytes, " +
                     std::to_string(file.size() >= 44 ? gametest::WordAt(file, 40) : 0) + " slots");
        CheckPointLevel::WriteFile(file);
        ConsoleCapture console;
        level.world.LoadCheckPointFile(false);
        const std::string out = console.Take();
        EXPECT_NE(out.find("LoadCheckPointFile - damaged record"), std::string::npos) << out;
        EXPECT_EQ(out.find("LoadCheckPointFile END"), std::string::npos);
        // Clip, statistics and position are checked after each file because the record has to be
        // checked in full before any part is applied. A clip of 10 here would mean that the
        // loadout was restored before the damage was noticed.
        EXPECT_EQ(level.player->m_slots[0].weapon->GetClipAmmo(), 5);
        EXPECT_EQ(level.world.m_missionStats.m_kills, 0);
        EXPECT_EQ(level.player->m_position, vector3df());
    }

    // Trailing bytes behind a whole record are not looked at.
    std::vector<std::uint8_t> longer = whole;
    longer.resize(whole.size() + 64, 0xEE);
    CheckPointLevel::WriteFile(longer);
    level.world.LoadCheckPointFile(false);
    EXPECT_EQ(level.player->m_slots[0].weapon->GetClipAmmo(), 10);
}

// An edited present-weapon count (the fuzz target found the lowest one) is
// held to the slots the record describes.
TEST_F(CheckPoint, AnEditedPresentWeaponCountIsHeldToTheSlots)
{
    level.AddRifles(3);
    // Clamped to the range from 0 to the 3 slots of the record: the lowest value and -1 become 0,
    // 2 and 3 stay as they are, and 4 and the highest value become 3.
    for (std::int32_t present : {std::numeric_limits<std::int32_t>::min(), -1, 2, 3, 4,
                                 std::numeric_limits<std::int32_t>::max()}) {
        CheckPointRecord record = gametest::SampleCheckPointRecord(3);
        record.presentWeapons = present;
        CheckPointLevel::WriteFile(record.ToBytes());
        level.world.LoadCheckPointFile(false);
        EXPECT_EQ(level.player->m_presentWeaponCount, std::clamp(present, 0, 3)) << present;
    }
}

// A record with more slots than the player has restores no loadout.
TEST_F(CheckPoint, MoreSlotsThanThePlayerHasRestoreNoLoadout)
{
    level.AddRifles(2);
    // One slot above the capacity of 8, hence the 9 in the log line. The file itself is whole, so
    // this is not reported as a damaged record: the credits are still restored and the objectives
    // start again.
    CheckPointLevel::WriteFile(gametest::SampleCheckPointRecord(CheckPointLevel::kSlotCapacity + 1).ToBytes());
    ConsoleCapture console;
    level.world.LoadCheckPointFile(false);
    const std::string out = console.Take();
    EXPECT_NE(out.find("LoadCheckPointFile - 9 inventory slots"), std::string::npos) << out;
    EXPECT_EQ(level.player->m_slotCount, 2);
    EXPECT_EQ(level.player->m_slots[0].weapon->GetClipAmmo(), 5);
    EXPECT_EQ(level.objectives.GetCurrentIndex(), 0);
    EXPECT_EQ(level.settings.GetLocalProfile()->GetTotalCreditsEarned(), 350);

    // As many as it can hold is fine.
    CheckPointLevel::WriteFile(gametest::SampleCheckPointRecord(CheckPointLevel::kSlotCapacity).ToBytes());
    level.world.LoadCheckPointFile(false);
    // The limit is the capacity and not the number of slots in use: the player had 2 rifles and
    // now has 8 slots.
    EXPECT_EQ(level.player->m_slotCount, CheckPointLevel::kSlotCapacity);
    EXPECT_EQ(level.player->m_slots[1].weapon->GetClipAmmo(), 11);
}

// The file lies in the framework's home folder; without one, in the current
// folder, never at the root of the file system.
TEST(CheckPointPath, TheHomeFolderOrElseTheCurrentOne)
{
    // The path is worked out from the home folder set at the time of the call, so the second call
    // must not return the text of the first.
    brum::Fs fs;
    fs.SetHomePath("/home/player/.local/share/arkwarden");
    EXPECT_STREQ(World::GetCheckPointPath(), "/home/player/.local/share/arkwarden/CheckPoint.bin");
    fs.SetHomePath("");
    EXPECT_STREQ(World::GetCheckPointPath(), "./CheckPoint.bin");
}

// The settings loader's view of the file: the header alone, as this run
// writes it.
TEST_F(CheckPoint, TheHeaderReaderTakesFiveWordsOrNothing)
{
    level.settings.GetLocalProfile()->SetTotalCreditsEarned(350);
    std::vector<std::uint8_t> bytes(20);
    BufferStream out(BufferStream::kWrite, 20, bytes.data());
    DataStream header(&out, 0);
    World::WriteCheckPointHeader(header);
    // A value the header does not contain, so a word that was not filled in is easy to see. The
    // five come out as version 17, then 1, 1 and 2, and the credits last.
    std::int32_t values[5] = {-9, -9, -9, -9, -9};
    RecordReader whole(bytes.data(), 20);
    ASSERT_TRUE(World::ReadCheckPointHeader(whole, &values[0], &values[1], &values[2], &values[3], &values[4]));
    EXPECT_EQ(std::vector<std::int32_t>(values, values + 5), (std::vector<std::int32_t>{17, 1, 1, 2, 350}));
    std::int32_t untouched = -9;
    // One byte short of five words. The first word is complete in these 19 bytes, yet the version
    // must not be handed out, so a caller never works with half a header.
    RecordReader cut(bytes.data(), 19);
    EXPECT_FALSE(World::ReadCheckPointHeader(cut, &untouched, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(untouched, -9);
}
