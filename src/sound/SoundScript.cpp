/*
 * Loads a list of timed lip-sync switches from a resource and performs them on request. Read fills
 * two parallel vectors, times and records, and a read error empties both, so an index is valid for
 * both or for neither. The script owns its records, which Clear deletes. Apply looks the record's
 * state up in the target's own table and starts the animation found there.
 */
#include "sound/SoundScript.h"

#include "level/SceneEntity.h"
#include "level/SceneObject.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "resources/ResStream.h"
#include "sound/SoundScriptSwitchLipSyncAnim.h"

namespace {

// An entry holds at least its time and a type word.
constexpr std::int32_t kMinEntryBytes = 8;

} // namespace

SoundScript::SoundScript(std::int32_t fileIndex)
{
    ResStream stream(fileIndex);
    if (!stream.IsOpen() || stream.GetSize() <= 0)
        return;
    RecordReader in(&stream);
    Read(in);
}

SoundScript::~SoundScript() { Clear(); }

void SoundScript::Clear()
{
    for (Structs::SoundScript* record : m_records)
        delete record;
    m_records.clear();
    m_times.clear();
}

bool SoundScript::Read(RecordReader& in)
{
    Clear();
    in.ReadInt();
    char name[kMaxNameBytes + 1];
    in.ReadString32(name, sizeof name);
    const std::int32_t count = in.ReadInt();
    if (!in.IsBad() && count > 0 && in.CheckCount(count, kMinEntryBytes)) {
        m_records.reserve(static_cast<std::size_t>(count));
        m_times.reserve(static_cast<std::size_t>(count));
        // A null record is stored too, so m_records stays as long as m_times, whose size GetCount
        // returns as the bound for both.
        for (std::int32_t i = 0; i < count && !in.IsBad(); ++i) {
            m_times.push_back(in.ReadInt());
            m_records.push_back(CreateRecord(in));
        }
    } else if (count < 0) {
        in.MarkBad("negative entry count");
    }
    // An error midway also drops the entries already read. A count of 0 is no error: it answers
    // true with an empty script.
    if (in.IsBad()) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: sound script refused (%s)\n", in.GetError());
        Clear();
        return false;
    }
    return true;
}

Structs::SoundScript* SoundScript::CreateRecord(RecordReader& in)
{
    // The type is only peeked because the record's own Read consumes it. After time 500 and type
    // 7, the 7 stays in the stream and is read as the next entry's time.
    if (in.Remaining() < 4 || in.PeekInt() != Structs::SoundScript::kTypeSwitchLipSyncAnim)
        return nullptr;
    auto* record = new Structs::SoundScript_SwitchLipSyncAnim();
    record->Read(in);
    return record;
}

std::int32_t SoundScript::GetTime(std::int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_times[static_cast<std::size_t>(index)] : 0;
}

const Structs::SoundScript* SoundScript::GetRecord(std::int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_records[static_cast<std::size_t>(index)] : nullptr;
}

void SoundScript::Apply(std::int32_t index, SceneEntity* target) const
{
    const Structs::SoundScript* record = GetRecord(index);
    if (!record || record->type != Structs::SoundScript::kTypeSwitchLipSyncAnim || !target ||
        !target->HasLipSyncTable())
        return;
    SceneObject* scene = target->GetEntityModel();
    // CreateRecord makes only this class for type 0, so the type test above justifies the cast.
    const std::int32_t state = static_cast<const Structs::SoundScript_SwitchLipSyncAnim*>(record)->value;
    std::int32_t animation = -1;
    if (!target->GetLipSyncAnimation(state, animation)) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: lip-sync state %d outside the character's table\n", state);
        return;
    }
    scene->SetAdditiveAnimation(animation, kLipSyncTransitionMs, state != 0);
    if (scene->HasBlender()) {
        const float weights[] = {1.0f, 1.0f, 0.0f};
        scene->SetBlenderWeights(weights, 3);
    }
}
