/*
 * Writes and reads a checkpoint record field by field, so ReadStart followed by ReadRest must
 * mirror the order in Write. The checkpoint number selects the layout: -1 ends the record after
 * the music, and another value adds the place, view and HUD part. GetSize makes the same choice to
 * size the buffer ToBytes writes into, so a field added to Write must also be added to the size
 * constants and the reading side. ReadRest may run only after ReadStart succeeded, since it relies
 * on the checkpoint number and the reader position left by it.
 */
#include "records/CheckPointRecord.h"

#include <cstdio>
#include <initializer_list>

#include "brum/Fs.h"

#include "records/RecordReader.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"

namespace {

// The bytes of a record up to its slots.
constexpr std::int32_t kBeforeSlots = 44;

template <typename Words>
void WriteWords(DataStream& out, const Words& words)
{
    for (std::int32_t word : words)
        out.WriteInt(word);
}

// A braced list cannot be deduced by the template, so this overload takes it. The empty angle
// brackets select the template; without them the call would pick this overload again and recurse
// forever.
void WriteWords(DataStream& out, std::initializer_list<std::int32_t> words) { WriteWords<>(out, words); }

} // namespace

std::int32_t CheckPointRecord::GetSize() const
{
    const std::int32_t fixed = IsMissionStart() ? kMissionStartBytes : kCheckpointBytes;
    // A mission start with two slots takes 138 + 16 = 154 bytes.
    return fixed + kSlotBytes * static_cast<std::int32_t>(slots.size());
}

const char* CheckPointRecord::GetFilePath()
{
    // Built at each call: the home folder is the framework's current one.
    // Without one the file goes to the current folder, never to the root.
    static char path[brum::Fs::kPathBufferSize];
    const char* home = brum::fs::GetLocationPath(brum::ios::LOC_HOME);
    std::snprintf(path, sizeof path, "%s/CheckPoint.bin", home != nullptr && *home != '\0' ? home : ".");
    // Callers share this buffer, so a pointer kept from an earlier call shows the newest path.
    return path;
}

bool CheckPointRecord::ReadHeader(DataStream& in, std::int32_t* version, std::int32_t* chapter, std::int32_t* map,
                                  std::int32_t* difficulty, std::int32_t* credits)
{
    if (in.GetSize() - in.Tell() < kHeaderBytes)
        return false;
    for (std::int32_t* out : {version, chapter, map, difficulty, credits}) {
        // Read even when the output is null, because skipping the word would shift the values
        // after it.
        const std::int32_t value = in.ReadInt();
        if (out != nullptr)
            *out = value;
    }
    return true;
}

void CheckPointRecord::WriteHeader(DataStream& out, std::int32_t version, std::int32_t chapter, std::int32_t map,
                                   std::int32_t difficulty, std::int32_t credits)
{
    WriteWords(out, {version, chapter, map, difficulty, credits});
}

void CheckPointRecord::Write(DataStream& out) const
{
    WriteHeader(out, version, chapter, map, difficulty, creditsEarned);
    // Ends with the slot count, taken from the vector, so it matches the pairs written next.
    WriteWords(out, {checkpoint, presentWeapons, currentWeapon, grenades[0], grenades[1],
                     static_cast<std::int32_t>(slots.size())});
    for (const Slot& slot : slots)
        WriteWords(out, {slot.clip, slot.presence});
    WriteWords(out, reserveAmmo);
    out.WriteU8(specialAction);
    WriteWords(out, statistics);
    out.WriteFloat(totalTime);
    for (std::uint8_t flag : missionFlags)
        out.WriteU8(flag);
    WriteWords(out, {musicId, musicState});
    // ReadRest stops at this same point for a mission start; the two tests must stay in step.
    if (IsMissionStart())
        return;
    WriteWords(out, position);
    WriteWords(out, rotation);
    WriteWords(out, viewLimits);
    out.WriteInt(objective);
    WriteWords(out, hudButtons);
    out.WriteU8(shopButton);
}

std::vector<std::uint8_t> CheckPointRecord::ToBytes() const
{
    // Sized in full beforehand because the stream writes straight into this memory.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(GetSize()));
    BufferStream buffer(BufferStream::kWrite, static_cast<std::int32_t>(bytes.size()), bytes.data());
    DataStream out(&buffer, 0);
    Write(out);
    return bytes;
}

bool CheckPointRecord::ReadStart(RecordReader& in)
{
    if (!ReadHeader(in, &version, &chapter, &map, &difficulty, &creditsEarned)) {
        // ReadHeader only returns false, so the reason is recorded here.
        in.MarkBad("the header is cut short");
        return false;
    }
    // Unlike a short header, another version does not mark the reader bad, so a caller can tell
    // the two cases apart.
    if (version != kVersion)
        return false;
    checkpoint = in.ReadInt();
    return !in.IsBad();
}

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
    // The bytes left for slots once the fixed tail is set aside: 138 - 44 = 94 for a mission
    // start, 243 - 44 = 199 for a checkpoint. With 110 bytes remaining at a mission start, room is
    // 16, so a count of 2 passes and 3 is refused.
    const std::int32_t room = in.Remaining() - after;
    // Dividing the room instead of multiplying the count keeps a huge stored count from
    // overflowing. A negative room needs its own test, since -5 / 8 is 0 and would let a count of
    // 0 through.
    if (count < 0 || room < 0 || count > room / kSlotBytes) {
        in.MarkBad("the slot count does not fit the record");
        return false;
    }
    // Replaces the slots of an earlier read, and allocates only now that the count is known to
    // fit.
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
    // A mission start has no further fields, so the checkpoint members keep the values they had.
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
