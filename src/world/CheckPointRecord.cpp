/*
 * Stores a checkpoint record as a fixed sequence of words and bytes and reads it back. Write
 * defines the order, and ReadStart followed by ReadRest must consume the same fields in the same
 * order. The record has two shapes: a mission start ends after the music state, while a checkpoint
 * goes on with the place, view limits, objective and buttons. A new field therefore has to be
 * added to Write, to the reading side and to the byte constants behind GetSize together.
 */
#include "world/CheckPointRecord.h"

#include "records/RecordReader.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"

namespace {

// The bytes of a record after its slot count: the slots, then the rest.
constexpr std::int32_t kBeforeSlots = 44;

} // namespace

std::int32_t CheckPointRecord::GetSize() const
{
    const std::int32_t fixed = IsMissionStart() ? kMissionStartBytes : kCheckpointBytes;
    return fixed + kSlotBytes * static_cast<std::int32_t>(slots.size());
}

bool CheckPointRecord::ReadHeader(DataStream& in, std::int32_t* version, std::int32_t* chapter, std::int32_t* map,
                                  std::int32_t* difficulty, std::int32_t* credits)
{
    // Checked before the first read, so a short stream leaves the outputs and the stream position
    // as they were.
    if (in.GetSize() - in.Tell() < kHeaderBytes)
        return false;
    for (std::int32_t* out : {version, chapter, map, difficulty, credits}) {
        // The word is read even when its output is null, which keeps the following values in step.
        const std::int32_t value = in.ReadInt();
        if (out != nullptr)
            *out = value;
    }
    return true;
}

void CheckPointRecord::WriteHeader(DataStream& out, std::int32_t version, std::int32_t chapter, std::int32_t map,
                                   std::int32_t difficulty, std::int32_t credits)
{
    for (std::int32_t value : {version, chapter, map, difficulty, credits})
        out.WriteInt(value);
}

void CheckPointRecord::Write(DataStream& out) const
{
    WriteHeader(out, version, chapter, map, difficulty, creditsEarned);
    out.WriteInt(checkpoint);
    out.WriteInt(presentWeapons);
    out.WriteInt(currentWeapon);
    out.WriteInt(grenades[0]);
    out.WriteInt(grenades[1]);
    // The count precedes the slots so that ReadRest can check it against the bytes left before it
    // allocates.
    out.WriteInt(static_cast<std::int32_t>(slots.size()));
    for (const Slot& slot : slots) {
        out.WriteInt(slot.clip);
        out.WriteInt(slot.presence);
    }
    for (std::int32_t reserve : reserveAmmo)
        out.WriteInt(reserve);
    out.WriteU8(specialAction);
    for (std::int32_t value : statistics)
        out.WriteInt(value);
    out.WriteFloat(totalTime);
    for (std::uint8_t flag : missionFlags)
        out.WriteU8(flag);
    out.WriteInt(musicId);
    out.WriteInt(musicState);
    if (IsMissionStart())
        return;
    for (std::int32_t value : position)
        out.WriteInt(value);
    for (std::int32_t value : rotation)
        out.WriteInt(value);
    for (std::int32_t value : viewLimits)
        out.WriteInt(value);
    out.WriteInt(objective);
    for (std::int32_t state : hudButtons)
        out.WriteInt(state);
    out.WriteU8(shopButton);
}

std::vector<std::uint8_t> CheckPointRecord::ToBytes() const
{
    // The stream writes straight into this fixed memory, so GetSize has to match what Write emits,
    // and the vector must not be resized meanwhile.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(GetSize()));
    BufferStream buffer(BufferStream::kWrite, static_cast<std::int32_t>(bytes.size()), bytes.data());
    DataStream out(&buffer, 0);
    Write(out);
    return bytes;
}

bool CheckPointRecord::ReadStart(RecordReader& in)
{
    if (!ReadHeader(in, &version, &chapter, &map, &difficulty, &creditsEarned)) {
        in.MarkBad("the header is cut short");
        return false;
    }
    // Another version returns false without marking the reader bad, which lets a caller tell it
    // from a damaged record.
    if (version != kVersion)
        return false;
    checkpoint = in.ReadInt();
    return !in.IsBad();
}

// Continues where ReadStart stopped. The weapon and grenade fields are overwritten before the slot
// count is checked, so the record's contents are not to be used after a false result.
bool CheckPointRecord::ReadRest(RecordReader& in)
{
    presentWeapons = in.ReadInt();
    currentWeapon = in.ReadInt();
    grenades[0] = in.ReadInt();
    grenades[1] = in.ReadInt();
    const std::int32_t count = in.ReadInt();
    if (in.IsBad())
        return false;
    // The slots and everything after them must be there before any of it
    // is kept: a cut record restores nothing.
    const std::int32_t after = (IsMissionStart() ? kMissionStartBytes : kCheckpointBytes) - kBeforeSlots;
    // The 44 bytes taken off above are the eleven words already read: five of header, the
    // checkpoint number and five here.
    const std::int32_t room = in.Remaining() - after;
    // Dividing the room avoids the overflow that multiplying a huge count could cause. With 8
    // bytes a slot, a room of 20 admits 2 slots and refuses 3. A negative room needs its own test
    // because -4 / 8 is 0 and would admit a count of 0.
    if (count < 0 || room < 0 || count > room / kSlotBytes) {
        in.MarkBad("the slot count does not fit the record");
        return false;
    }
    slots.assign(static_cast<std::size_t>(count), Slot());
    for (Slot& slot : slots) {
        slot.clip = in.ReadInt();
        slot.presence = in.ReadInt();
    }
    in.ReadWords(reserveAmmo, kAmmoTypes);
    specialAction = in.ReadU8();
    in.ReadWords(statistics, kStatistics);
    totalTime = in.ReadFloat();
    for (std::uint8_t& flag : missionFlags)
        flag = in.ReadU8();
    musicId = in.ReadInt();
    musicState = in.ReadInt();
    if (IsMissionStart())
        return !in.IsBad();
    in.ReadWords(position, 3);
    in.ReadWords(rotation, 3);
    in.ReadWords(viewLimits, kViewLimits);
    objective = in.ReadInt();
    in.ReadWords(hudButtons, kHudButtons);
    shopButton = in.ReadU8();
    return !in.IsBad();
}
