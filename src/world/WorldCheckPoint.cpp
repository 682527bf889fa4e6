// The campaign checkpoint file: saving and reading "CheckPoint.bin".
#include "world/World.h"

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <limits>

#include "brum/FileStream.h"
#include "brum/Fs.h"
#include "brum/ReplaceFile.h"
#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "physics/PhysicsManager.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "weapons/ObjectiveEngine.h"
#include "profile/PlayerProfileLocal.h"
#include "weapons/Weapon.h"
#include "records/CheckPointRecord.h"

namespace {

using zanith::core::vector3df;

// HUD entries shown while the file records them during a cutscene (the
// grenade button's only when it is available), hidden again afterwards.
constexpr std::int32_t kGrenadeEntry = 7;
constexpr std::int32_t kCutsceneEntries[] = {6, 3, 5, 9};
constexpr std::int32_t kViewBlendMs = 500;
// Angles and view limits are stored in hundredths.
constexpr float kHundred = 100.0f;
constexpr float kHundredth = 0.01f;

// Clip refill modes that refill the clip by themselves.
bool RefillsItself(const Weapon* weapon)
{
    // WriteLoadout and ReadLoadout leave the clips of weapons in these modes out of the launcher
    // handling.
    const std::int32_t mode = weapon->GetWeaponDescriptor().reloadMode;
    return mode == 2 || mode == 3;
}

// A launcher's rounds travel in its reserve: the file keeps one in the clip.
bool KeepsRoundsInReserve(Weapon* weapon)
{
    // An empty slot passes null here and gives false.
    return weapon && (weapon->IsLauncher() || weapon->IsLauncherAlt()) && !RefillsItself(weapon);
}

// A reserve with the launcher rounds of its type added, held to 32 bits.
std::int32_t AddRounds(std::int32_t reserve, std::int64_t rounds)
{
    // The sum is taken in 64 bits, so a reserve of 2147483647 plus 1 is held at 2147483647 and
    // does not wrap to a negative count.
    const std::int64_t sum = static_cast<std::int64_t>(reserve) + rounds;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A float taken to int32 toward zero: NaN gives 0, values beyond the range
// are held to it.
std::int32_t Truncate(float value)
{
    // NaN is the only value that differs from itself.
    if (!(value == value))
        return 0;
    // The limits are compared as double because a float cannot hold 2147483647 exactly: it would
    // round up to 2147483648, which does not fit the result type.
    const double clamped = std::clamp<double>(value, std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(clamped);
}

// Puts the objective engine and the HUD back to the first objective. LoadCheckPointFile uses it
// when a record gives no objective of its own to resume.
void ResetObjective()
{
    Gameplay* game = Gameplay::s_instance;
    if (!game || !game->m_objectiveEngine)
        return;
    game->m_objectiveEngine->StartAt(0);
    if (game->m_hud)
        game->m_hud->ShowObjective(0);
}

PlayerProfileBase* LocalProfile()
{
    GameSettings* settings = GameSettings::GetInstance();
    return settings ? settings->GetLocalProfile() : nullptr;
}

// The header of this run: the settings' campaign position and difficulty,
// the local profile's credits earned.
void FillHeader(CheckPointRecord& record)
{
    // Where the settings or the profile are missing, the record keeps its default values.
    if (const GameSettings* settings = GameSettings::GetInstance()) {
        record.chapter = settings->continueChapter;
        record.map = settings->continueMap;
        record.difficulty = settings->currentDifficulty;
    }
    if (const PlayerProfileBase* profile = LocalProfile())
        record.creditsEarned = profile->GetTotalCreditsEarned();
}

// Copies slots, grenades and ammunition into the record. It is the counterpart of ReadLoadout, and
// the two must agree on how launcher rounds are stored.
void WriteLoadout(Character& character, CheckPointRecord& record)
{
    record.presentWeapons = character.m_presentWeaponCount;
    record.currentWeapon = character.m_currentSlot;
    record.grenades[0] = character.GetGrenadeCount(0);
    record.grenades[1] = character.GetGrenadeCount(1);
    // The count is held between 0 and the size of the inventory, so a negative or too large slot
    // count cannot index outside it.
    const std::size_t count = std::min<std::size_t>(std::max(character.m_slotCount, 0), character.m_slots.size());
    record.slots.assign(count, CheckPointRecord::Slot());
    std::int64_t launcherRounds = 0;
    std::int32_t launcherAmmo = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const Character::InventorySlot& slot = character.m_slots[i];
        std::int32_t clip = slot.weapon ? slot.weapon->GetClipAmmo() : 0;
        if (KeepsRoundsInReserve(slot.weapon)) {
            // A launcher with 4 rounds in the clip and 10 in reserve is written as a clip of 1 and
            // a reserve of 14.
            launcherRounds += clip;
            // The rounds of several launchers are summed, and the sum goes to the ammunition type
            // of the last one found.
            launcherAmmo = slot.weapon->GetAmmoType();
            clip = 1;
        }
        record.slots[i] = {clip, slot.presence};
    }
    for (std::int32_t type = 0; type < CheckPointRecord::kAmmoTypes; ++type) {
        const std::int32_t reserve = character.GetReserveAmmo(type);
        // Only a positive reserve takes the launcher rounds; zero and negative reserves are
        // written as they are.
        record.reserveAmmo[type] = type == launcherAmmo && reserve > 0 ? AddRounds(reserve, launcherRounds) : reserve;
    }
    record.specialAction = character.m_specialAction ? 1 : 0;
}

// Applies the record's slots, grenades and ammunition to the character. The record must not hold
// more slots than the inventory has; LoadCheckPointFile checks this before the call, since the
// loop indexes without a test.
void ReadLoadout(Character& character, const CheckPointRecord& record)
{
    character.m_currentSlot = record.currentWeapon;
    character.SetGrenadeCount(record.grenades[0], 0);
    character.SetGrenadeCount(record.grenades[1], 1);
    // With none of the first type left, the second is selected so that the player does not start
    // with an empty choice.
    if (record.grenades[0] == 0 && record.grenades[1] >= 1)
        character.SelectGrenadeType(1);
    character.m_slotCount = static_cast<std::int32_t>(record.slots.size());
    std::int64_t launcherRounds = 0;
    std::int32_t launcherAmmo = -1;
    for (std::size_t i = 0; i < record.slots.size(); ++i) {
        Weapon* weapon = character.m_slots[i].weapon;
        std::int32_t clip = record.slots[i].clip;
        if (KeepsRoundsInReserve(weapon)) {
            launcherRounds += clip;
            launcherAmmo = weapon->GetAmmoType();
            clip = 1;
        }
        // A slot without a weapon ignores its clip value, but its presence mark is still restored
        // below.
        if (weapon) {
            weapon->SetClipAmmo(clip);
            // The clip is read back after it is set. A weapon that refills itself and is below
            // capacity gets its timer started, unless the timer is already running.
            if (weapon->GetClipAmmo() < weapon->GetClipCapacity() && RefillsItself(weapon) &&
                weapon->m_reloadTimer <= 0)
                weapon->m_reloadTimer = weapon->GetWeaponDescriptor().reloadStepTime;
        }
        character.SetSlotPresence(static_cast<std::int32_t>(i), record.slots[i].presence);
    }
    // The count of an edited file is held to the slots it describes; it is
    // taken after the slots, whose presence marks count up and down from the
    // character's own count.
    character.m_presentWeaponCount =
        std::clamp<std::int32_t>(record.presentWeapons, 0, static_cast<std::int32_t>(record.slots.size()));
    if (record.currentWeapon >= 0 && record.presentWeapons > 0)
        character.RefreshWeaponAttachment();
    for (std::int32_t type = 0; type < CheckPointRecord::kAmmoTypes; ++type) {
        const std::int32_t reserve = record.reserveAmmo[type];
        character.SetReserveAmmo(type, reserve > 0 && type == launcherAmmo ? AddRounds(reserve, launcherRounds)
                                                                           : reserve);
    }
    character.m_specialAction = record.specialAction != 0;
}

// The statistics words in file order.
std::int32_t* StatisticsWords(MissionStats& stats, std::int32_t index)
{
    // The position in this table is the position in the file, so moving an entry changes what
    // existing files mean. The index must lie below kStatistics, as no check is made here.
    std::int32_t* const words[CheckPointRecord::kStatistics] = {
        &stats.m_kills, &stats.m_specialKills, &stats.m_headshots, &stats.m_shots,      &stats.m_hits,
        &stats.m_stat7, &stats.m_stat8,        &stats.m_stat9,     &stats.m_chainKills, &stats.m_stat4,
        &stats.m_totalDeaths};
    return words[index];
}
// Index of m_totalDeaths in the table above; the two must change together.
constexpr std::int32_t kDeathsWord = 10;

void WriteHud(const Hud* hud, CheckPointRecord& record)
{
    // A negative half range means no limit. Truncate gives -100 here, which ReadHud turns back
    // into -1.
    if (!hud) {
        // No limits and every button shown.
        record.viewLimits[0] = record.viewLimits[1] = Truncate(-kHundred);
        return;
    }
    // The order must match the indices that ReadHud uses.
    const float limits[CheckPointRecord::kViewLimits] = {hud->yawHalfRange, hud->pitchHalfRange, hud->yawCentre,
                                                         hud->pitchCentre};
    // Two decimals survive the trip: 12.345 is stored as 1234 and comes back as 12.34.
    for (std::int32_t i = 0; i < CheckPointRecord::kViewLimits; ++i)
        record.viewLimits[i] = Truncate(limits[i] * kHundred);
}

void ReadHud(Hud& hud, const CheckPointRecord& record)
{
    hud.yawHalfRange = static_cast<float>(record.viewLimits[0]) * kHundredth;
    if (hud.yawHalfRange < 0.0f)
        hud.yawBlend = false;
    hud.pitchHalfRange = static_cast<float>(record.viewLimits[1]) * kHundredth;
    if (hud.pitchHalfRange < 0.0f)
        hud.pitchBlend = false;
    hud.yawCentre = static_cast<float>(record.viewLimits[2]) * kHundredth;
    // Blending is switched off on both axes, so the loaded centres are set at once.
    hud.yawBlend = false;
    hud.yawBlendTime = kViewBlendMs;
    hud.pitchCentre = static_cast<float>(record.viewLimits[3]) * kHundredth;
    hud.pitchBlend = false;
    hud.pitchBlendTime = kViewBlendMs;
}

// Shows or hides the entries a cutscene hides, in their order.
void SetCutsceneEntries(Hud& hud, bool show)
{
    if (hud.grenadeButtonAvailable)
        show ? hud.ShowControl(kGrenadeEntry) : hud.HideControl(kGrenadeEntry);
    for (std::int32_t entry : kCutsceneEntries)
        show ? hud.ShowControl(entry) : hud.HideControl(entry);
}

// Records the state of each HUD button. Without a HUD the record keeps its defaults.
void WriteButtons(Hud* hud, CheckPointRecord& record)
{
    if (!hud)
        return;
    // A cutscene hides some entries for a while. Recorded like that, they would stay hidden after
    // a reload, so they are shown for the reading and hidden again after it.
    const bool cutscene = Hud::IsPlayerInCutscene();
    if (cutscene)
        SetCutsceneEntries(*hud, true);
    for (std::int32_t entry = 0; entry < CheckPointRecord::kHudButtons; ++entry)
        record.hudButtons[entry] = hud->GetButtonState(entry);
    if (cutscene)
        SetCutsceneEntries(*hud, false);
    record.shopButton = hud->shopButtonShown ? 1 : 0;
}

void ReadButtons(Hud& hud, const CheckPointRecord& record)
{
    for (std::int32_t entry = 0; entry < CheckPointRecord::kHudButtons; ++entry) {
        switch (record.hudButtons[entry]) {
        case Hud::kButtonHidden:
            hud.HideControl(entry);
            break;
        case Hud::kButtonHighlighted:
            hud.HighlightControl(entry, false);
            break;
        case Hud::kButtonShown:
            hud.ShowControl(entry);
            break;
        // An unknown state, as from an edited file, leaves the entry as the HUD has it.
        default:
            break;
        }
    }
    hud.SetShopButtonShown(record.shopButton != 0);
}

void LogDamaged(const RecordReader& in)
{
    AKLogger::Log(AKLP_GENERAL, 3, "LoadCheckPointFile - damaged record in %s: %s\n", World::GetCheckPointPath(),
                  in.GetError());
}

} // namespace

const char* World::GetCheckPointPath() { return CheckPointRecord::GetFilePath(); }

bool World::ReadCheckPointHeader(DataStream& stream, std::int32_t* version, std::int32_t* chapter,
                                 std::int32_t* map, std::int32_t* difficulty, std::int32_t* credits)
{
    return CheckPointRecord::ReadHeader(stream, version, chapter, map, difficulty, credits);
}

void World::WriteCheckPointHeader(DataStream& stream)
{
    // A new record also supplies the version number that goes into the header.
    CheckPointRecord record;
    FillHeader(record);
    CheckPointRecord::WriteHeader(stream, record.version, record.chapter, record.map, record.difficulty,
                                  record.creditsEarned);
}

// Gathers the state of the run into a record and writes it in one go. World's own checkpoint
// number and flag change only after the write has succeeded. A mission start saves the loadout and
// statistics but no position, HUD or objective.
bool World::SaveCheckPointFile(bool missionStart, GameObject* positionObject, bool force)
{
    AKLogger::LogGeneral("SaveCheckPointFile INIT\n");
    // While the delay set by LoadCheckPointFile lasts, an unforced save does nothing and still
    // reports success.
    if (m_checkpointSaveDelay >= 1 && !force)
        return true;
    Character* character = m_mainCharacter ? m_mainCharacter->AsCharacter() : nullptr;
    if (!character) {
        AKLogger::Log(AKLP_GENERAL, 3, "SaveCheckPointFile - no main character, %s is not written\n",
                      GetCheckPointPath());
        return false;
    }
    if (m_physicsManager)
        m_physicsManager->CheckpointBindings(1);

    CheckPointRecord record;
    FillHeader(record);
    // The number can come from an edited file: it stops at the largest one.
    const bool last = m_checkpoint == std::numeric_limits<std::int32_t>::max();
    // With checkpoint 3 reached, the record gets 4. m_checkpoint itself stays at 3 until the file
    // is written, so a failed save does not use up a number.
    record.checkpoint = missionStart ? CheckPointRecord::kMissionStart : m_checkpoint + (last ? 0 : 1);
    WriteLoadout(*character, record);
    // The campaign keeps the player's attachments for the reload.
    character->SaveWeaponAttachments();
    for (std::int32_t i = 0; i < CheckPointRecord::kStatistics; ++i)
        record.statistics[i] = *StatisticsWords(m_missionStats, i);
    record.totalTime = m_missionStats.m_totalTime;
    std::copy_n(m_missionStats.m_flags, CheckPointRecord::kMissionFlags, record.missionFlags);
    record.musicId = m_currentMusicId;
    record.musicState = m_currentMusicState;

    Gameplay* game = Gameplay::s_instance;
    Hud* hud = Gameplay::CurrentHud();
    if (!missionStart) {
        // The player restarts at the given object if there is one, otherwise where the main
        // character stands now.
        GameObject* placed = positionObject ? positionObject : m_mainCharacter;
        const vector3df& position = placed->GetPosition();
        const vector3df rotation = placed->GetRotation();
        const float at[3] = {position.X, position.Y, position.Z};
        const float angles[3] = {rotation.X, rotation.Y, rotation.Z};
        // Positions are cut to whole units, while angles keep two decimals.
        for (std::int32_t i = 0; i < 3; ++i) {
            record.position[i] = Truncate(at[i]);
            record.rotation[i] = Truncate(angles[i] * kHundred);
        }
        WriteHud(hud, record);
        ObjectiveEngine* objectives = game ? game->m_objectiveEngine : nullptr;
        record.objective = objectives ? objectives->GetCurrentIndex() : 0;
        WriteButtons(hud, record);
    }

    const std::vector<std::uint8_t> bytes = record.ToBytes();
    GameSettings* settings = GameSettings::GetInstance();
    if (!brum::ReplaceFileAtomically(GetCheckPointPath(), bytes.data(), bytes.size())) {
        // The error text is taken before anything is logged, since later calls can overwrite
        // errno.
        const std::string why = std::string("writing it failed (") + std::strerror(errno) + ")";
        AKLogger::Log(AKLP_GENERAL, 3, "SaveCheckPointFile - cannot write %s\n", GetCheckPointPath());
        if (settings) {
            settings->GetSaveFailures().Failed(GetCheckPointPath(), why);
            if (hud)
                hud->ShowCheckpointNotSavedNotice(settings->GetSaveFailures().Notice().c_str());
        }
        return false;
    }
    if (settings)
        settings->GetSaveFailures().Written(GetCheckPointPath());
    // A mission start leaves the checkpoint number alone, shows no notice and does not save the
    // settings.
    if (missionStart)
        return true;
    m_checkpoint = record.checkpoint;
    // LoadCheckPointFile uses this mark to recognise the record as its own in a level outside the
    // campaign.
    m_checkpointWritten = true;
    if (hud)
        hud->ShowCheckpointNotice();
    if (settings)
        settings->Save();
    AKLogger::LogGeneral("SaveCheckPointFile END\n");
    return true;
}

// Reads the file in two stages: the start tells whether the record belongs to this level, and only
// then are the rest read and the state restored. With headerOnly set, it takes over the checkpoint
// number and stops.
void World::LoadCheckPointFile(bool headerOnly)
{
    AKLogger::LogGeneral("LoadCheckPointFile INIT\n");
    // Set before the file is opened, so unforced saves are held back even when there is nothing to
    // load.
    m_checkpointSaveDelay = 4;
    m_pendingObjective = -1;
    AKLogger::LogGeneral("LoadCheckPointFile 0\n");
    // The file lies in the home folder, outside the game's data: the
    // framework reads it, as far as a record can reach.
    brum::FileStream file(GetCheckPointPath(), brum::ios::READ);
    if (!file.IsOpen())
        return;
    // The cap bounds the allocation, however large the file claims to be.
    std::vector<std::uint8_t> bytes(std::min<std::uint32_t>(file.GetSize(), CheckPointRecord::kMaxFileBytes));
    const std::int32_t got = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    file.Close();
    // Cut to what was really read; a failed read with a negative result leaves an empty buffer.
    bytes.resize(static_cast<std::size_t>(std::max(got, 0)));
    AKLogger::LogGeneral("LoadCheckPointFile 1\n");
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    AKLogger::LogGeneral("LoadCheckPointFile 2\n");
    CheckPointRecord record;
    const bool started = record.ReadStart(in);
    AKLogger::LogGeneral("LoadCheckPointFile 3\n");
    // Only a record marked as bad is logged; other reasons for not starting pass quietly.
    if (!started) {
        if (in.IsBad())
            LogDamaged(in);
        return;
    }
    if (headerOnly) {
        // A mission start record carries a marker in place of a number, which must not become the
        // current checkpoint.
        if (!record.IsMissionStart())
            m_checkpoint = record.checkpoint;
        return;
    }

    // The file can be edited: credits never count below zero.
    if (PlayerProfileBase* profile = LocalProfile())
        profile->SetTotalCreditsEarned(std::max(record.creditsEarned, 0));
    Gameplay* game = Gameplay::s_instance;
    std::int32_t chapter = -1;
    std::int32_t map = -1;
    // Both values go back to -1 when the lookup fails, whatever it left in them, because the test
    // for the level's own record relies on a negative chapter.
    if (!game || !game->FindWorldInCampaign(game->m_currentWorldId, chapter, map)) {
        chapter = -1;
        map = -1;
    }
    // A level outside the campaign has no chapter of its own: the record
    // belongs to it only when this World wrote it (a restart from its own
    // checkpoint), else it is another chapter's.
    const bool own = chapter < 0 && m_checkpointWritten && !record.IsMissionStart();
    // A record of chapter 2 loaded in chapter 3 restores no loadout or position, and the first map
    // ignores a mission start record in the same way. The credits above have been restored by
    // then.
    if ((map == 0 && record.IsMissionStart()) || (record.chapter != chapter && !own)) {
        ResetObjective();
        return;
    }
    // Goes on with the same reader from where ReadStart stopped, so the two calls must stay in
    // this order.
    if (!record.ReadRest(in)) {
        LogDamaged(in);
        return;
    }
    // The slots index the character's inventory: a record that does not
    // fit it restores no loadout, as a record of another chapter.
    Character* character = m_mainCharacter ? m_mainCharacter->AsCharacter() : nullptr;
    const std::size_t slots = record.slots.size();
    if (!character || slots > character->m_slots.size()) {
        AKLogger::Log(AKLP_GENERAL, 3, "LoadCheckPointFile - %d inventory slots in %s do not fit the player's %d\n",
                      static_cast<std::int32_t>(slots), GetCheckPointPath(),
                      character ? static_cast<std::int32_t>(character->m_slots.size()) : 0);
        ResetObjective();
        return;
    }

    ReadLoadout(*character, record);
    // After a failed mission the deaths and the total time keep their running values, so a retry
    // does not wipe out what the failed attempt added. The other statistics go back to the
    // checkpoint.
    for (std::int32_t i = 0; i < CheckPointRecord::kStatistics; ++i)
        if (i != kDeathsWord || !m_missionFailed)
            *StatisticsWords(m_missionStats, i) = record.statistics[i];
    if (!m_missionFailed)
        m_missionStats.m_totalTime = record.totalTime;
    std::copy_n(record.missionFlags, CheckPointRecord::kMissionFlags, m_missionStats.m_flags);
    m_currentMusicId = record.musicId;
    // The music state is left pending here, while the track id takes effect at once.
    m_pendingMusicState = record.musicState;
    // Such a record was written without position, HUD or objective, so the restore ends here and
    // the level's own start stands.
    if (record.IsMissionStart()) {
        ResetObjective();
        return;
    }

    character->SetPosition(vector3df(static_cast<float>(record.position[0]), static_cast<float>(record.position[1]),
                                     static_cast<float>(record.position[2])));
    // Stored hundredths become degrees of the same scale again: 4512 gives 45.12.
    character->SetRotation(vector3df(static_cast<float>(record.rotation[0]) * kHundredth,
                                     static_cast<float>(record.rotation[1]) * kHundredth,
                                     static_cast<float>(record.rotation[2]) * kHundredth));
    // The navigation node, the ground and the room all depend on where the character stands, so
    // they are looked up after the move.
    character->UpdateNavNode();
    character->SnapToGround(false);
    character->FindRoom();
    if (m_sceneManager)
        m_sceneManager->SetCurrentRoom(nullptr);

    Hud* hud = Gameplay::CurrentHud();
    // View limits, objective and buttons are restored separately, so that the objective is still
    // set when there is no HUD.
    if (hud)
        ReadHud(*hud, record);
    if (game && game->m_objectiveEngine) {
        game->m_objectiveEngine->StartAt(record.objective);
        if (hud)
            hud->ShowObjective(record.objective);
    } else {
        // Without an objective engine the index is kept for later; -1, set at the top, means that
        // none is waiting.
        m_pendingObjective = record.objective;
    }
    if (hud)
        ReadButtons(*hud, record);
    AKLogger::LogGeneral("LoadCheckPointFile END\n");
}
