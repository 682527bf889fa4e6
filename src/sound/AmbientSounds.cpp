// Ambient sounds: level objects that register while the listener is near. At
// most five play at a time, the nearest within each priority key; interval
// sounds repeat after a random pause, the others loop.
#include "sound/SoundManagerTymp.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "level/SceneEntity.h"
#include "random/GameRandom.h"
#include "records/AmbientSound.h"
#include "resources/AKLogger.h"
#include "tymp_engine.h"

namespace {

// Scales object positions and radii, so a coordinate of 2500 becomes 25. The listener's position
// is used as the engine gives it.
constexpr float kToMetres = 0.01f;
constexpr float kAmbientStopFade = 0.1f;
constexpr std::int32_t kAmbientFadeInMs = 100;
constexpr std::int32_t kAmbientBank = 4;

// The ambient-sound record of an object; null for any other kind.
const Structs::AmbientSound* AmbientRecordOf(SceneEntity* object)
{
    // The cast of a null descriptor is null too, so callers need just one check.
    return object ? dynamic_cast<const Structs::AmbientSound*>(object->GetDescriptor()) : nullptr;
}

// An interval sound has both repeat delays; the others loop.
bool IsIntervalSound(const Structs::AmbientSound& record)
{
    // A single -1 is enough to make the sound a loop.
    return record.repeatDelayMin != -1 && record.repeatDelayMax != -1;
}

// Reads fields unchecked: AddAmbientSound makes no record without them.
std::int32_t PriorityKey(const SoundManagerTymp::AmbientSoundRecord* record) { return record->fields->priority; }

} // namespace

// The manager owns the record, but the record only borrows the object and its descriptor. Updates
// read both, so the object must be removed here before it is destroyed.
void SoundManagerTymp::AddAmbientSound(SceneEntity* ambientSound)
{
    const Structs::AmbientSound* fields = AmbientRecordOf(ambientSound);
    if (!fields) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: ambient sound registration without an ambient-sound record\n");
        return;
    }
    auto* record = new AmbientSoundRecord();
    record->object = ambientSound;
    record->fields = fields;
    // An interval sound first waits one interval.
    record->state = IsIntervalSound(*fields) ? AmbientSoundRecord::kPlaying : AmbientSoundRecord::kStart;
    // Keeps the list ascending by priority, which the selection relies on. A new record goes
    // before its equals: a 3 added to 1, 3, 3, 5 lands at index 1.
    const auto at = std::find_if(m_ambientSounds.begin(), m_ambientSounds.end(), [&](AmbientSoundRecord* other) {
        return PriorityKey(other) >= fields->priority;
    });
    m_ambientSounds.insert(at, record);
}

void SoundManagerTymp::RemoveAmbientSound(SceneEntity* ambientSound)
{
    const auto it = std::find_if(m_ambientSounds.begin(), m_ambientSounds.end(),
                                 [&](AmbientSoundRecord* record) { return record->object == ambientSound; });
    if (it == m_ambientSounds.end())
        return;
    // The emitter is kept in the record, so the stop has to come before the delete.
    tymp::TympEngine::GetTympEngine()->Stop((*it)->emitter, kAmbientStopFade);
    delete *it;
    m_ambientSounds.erase(it);
}

void SoundManagerTymp::RemoveAllAmbientSounds()
{
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
    for (AmbientSoundRecord* record : m_ambientSounds) {
        engine->Stop(record->emitter, kAmbientStopFade);
        delete record;
    }
    m_ambientSounds.clear();
}

// Pausing skips the whole update: no sound starts, stops or changes state, and the countdowns of
// waiting sounds stand still. Sounds already started are not stopped here.
void SoundManagerTymp::SetAmbientSoundsPaused(bool paused) { m_ambientEnabled = !paused; }

// Marks up to n records to start (nearest first) or to stop (farthest first), using up the lowest
// priority key before the next. With keys 1, 1, 2, 2 and n = 3, both of key 1 are chosen and one
// of key 2. The records must come sorted by key; only their state is set, and RunAmbientState acts
// on it.
void SoundManagerTymp::SelectAmbientByDistance(const std::vector<AmbientSoundRecord*>& records, std::int32_t n,
                                               AmbientSelect mode)
{
    // A copy, so that the registration order never changes.
    std::vector<AmbientSoundRecord*> list = records;
    float listener[3] = {};
    tymp::TympEngine::GetTympEngine()->GetListenerPosition(&listener[0], &listener[1], &listener[2]);
    const std::size_t size = list.size();
    std::size_t runEnd = 0;
    std::int32_t chosen = 0;
    for (std::size_t i = 0; i < size && chosen < n; ++i) {
        const std::int32_t key = PriorityKey(list[i]);
        // Swaps stay within a run of equal keys, so the previous entry still tells where a new run
        // begins.
        if (i == 0 || key != PriorityKey(list[i - 1])) {
            runEnd = i + 1;
            while (runEnd < size && PriorityKey(list[runEnd]) == key)
                ++runEnd;
        }
        // Stands when no record beats the starting value, such as a stop at distance zero, so each
        // pass still chooses one.
        std::size_t pick = i;
        float best = mode == AmbientSelect::kStart ? FLT_MAX : 0.0f;
        for (std::size_t r = i; r < runEnd; ++r) {
            AmbientSoundRecord* record = list[r];
            // Each pass scans the rest of the run again; the flag, cleared once per update, saves
            // working the distance out anew.
            if (!record->distanceValid) {
                const zanith::core::vector3df& at = record->object->GetEntityPosition();
                const float dx = at.X * kToMetres - listener[0];
                const float dy = at.Y * kToMetres - listener[1];
                const float dz = at.Z * kToMetres - listener[2];
                record->distance2 = dx * dx + dy * dy + dz * dz;
                record->distanceValid = 1;
            }
            const bool better = mode == AmbientSelect::kStart ? record->distance2 < best : record->distance2 > best;
            if (better) {
                best = record->distance2;
                pick = r;
            }
        }
        // Moves the choice before the part still scanned, so it cannot be picked twice.
        std::swap(list[i], list[pick]);
        list[i]->state = mode == AmbientSelect::kStart ? AmbientSoundRecord::kStart : AmbientSoundRecord::kStop;
        ++chosen;
    }
}

void SoundManagerTymp::RunAmbientState(AmbientSoundRecord& record, std::int32_t dtMs)
{
    const Structs::AmbientSound* fields = record.fields;
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
    switch (record.state) {
    case AmbientSoundRecord::kStart: {
        const zanith::core::vector3df& at = record.object->GetEntityPosition();
        const float position[3] = {at.X, at.Y, at.Z};
        // The emitter filled here is the one later checked and stopped. Converting to float before
        // fabs keeps even the lowest integer from overflowing; a distance of -1500 gives 15.
        PlaySoundEx(fields->soundId, position, !IsIntervalSound(*fields), 1.0f, 1.0f, kAmbientFadeInMs, false,
                    &record.emitter, 0, std::fabs(static_cast<float>(fields->attenuationDistance)) * kToMetres,
                    std::fabs(static_cast<float>(fields->outerRadius)) * kToMetres, nullptr, kAmbientBank, nullptr);
        record.state = AmbientSoundRecord::kPlaying;
        break;
    }
    case AmbientSoundRecord::kPlaying:
        // A loop stays in this state, holding its place among the active, until the selection
        // stops it.
        if (IsIntervalSound(*fields) && !engine->IsPlaying(record.emitter)) {
            record.state = AmbientSoundRecord::kWaiting;
            // Between the two delays, both included; the lower one when they
            // are equal or out of order.
            const std::int32_t low = fields->repeatDelayMin;
            const std::int32_t high = fields->repeatDelayMax;
            // Range leaves out its upper bound, hence the added one: delays 2000 and 5000 call
            // Range(2000, 5001). INT_MAX is passed as it is, since adding one would overflow.
            record.countdown = high <= low ? low : GameRandom::Range(low, high == INT_MAX ? high : high + 1);
        }
        break;
    case AmbientSoundRecord::kStop:
        engine->Stop(record.emitter, kAmbientStopFade);
        record.state = AmbientSoundRecord::kStopped;
        break;
    case AmbientSoundRecord::kRestart:
        record.state = AmbientSoundRecord::kStart;
        break;
    case AmbientSoundRecord::kWaiting:
        // Tested before subtracting: 100 ms at 33 ms an update goes 67, 34, 1, -32, and the fifth
        // update sets kStart. The sound plays in a later update, once the selection has counted
        // it.
        if (record.countdown < 1)
            record.state = AmbientSoundRecord::kStart;
        else
            record.countdown -= dtMs;
        break;
    // A stopped record rests here until the selection sets it to kStart.
    default:
        break;
    }
}

// Selection comes before the state step, so a record marked to stop or start is acted on in the
// same update.
void SoundManagerTymp::UpdateAmbientSounds(std::int32_t dtMs)
{
    if (!m_ambientEnabled)
        return;
    std::vector<AmbientSoundRecord*> active;
    std::vector<AmbientSoundRecord*> stopped;
    // Waiting sounds go in neither list, so a pause frees a place for another sound. Both lists
    // keep the priority order.
    for (AmbientSoundRecord* record : m_ambientSounds) {
        record->distanceValid = 0;
        if (record->state == AmbientSoundRecord::kStart || record->state == AmbientSoundRecord::kPlaying)
            active.push_back(record);
        else if (record->state == AmbientSoundRecord::kStopped)
            stopped.push_back(record);
    }
    const std::int32_t activeCount = static_cast<std::int32_t>(active.size());
    const std::int32_t stoppedCount = static_cast<std::int32_t>(stopped.size());
    // Seven active sounds with a limit of five stop two.
    if (activeCount > kActiveAmbientSounds) {
        SelectAmbientByDistance(active, activeCount - kActiveAmbientSounds, AmbientSelect::kStop);
    } else if (activeCount < kActiveAmbientSounds &&
               activeCount < static_cast<std::int32_t>(m_ambientSounds.size()) && stoppedCount > 0) {
        // With three active and four stopped, two start; with only one stopped, just that one.
        SelectAmbientByDistance(stopped, std::min(stoppedCount, kActiveAmbientSounds - activeCount),
                                AmbientSelect::kStart);
    }
    for (AmbientSoundRecord* record : m_ambientSounds)
        RunAmbientState(*record, dtMs);
}
