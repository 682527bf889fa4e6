/*
 * Loads the world record from a resource and answers queries by field position. SlotOf is the one
 * table that gives a position its kind and storage index; Read follows it from position 1 upwards,
 * and the value getters use it through Is, so asking for the wrong kind or a position out of range
 * yields 0 or null. The constructor opens the resource, reads it and clears the object if reading
 * fails; Clear also runs at the start of Read and in the destructor.
 */
#include "records/WorldDescriptor.h"

#include "Memory/CustomAlloc.h"
#include "records/CheckpointGmaps_.h"
#include "records/PoolEntryM_.h"
#include "records/PoolEntryR_.h"
#include "records/RecordList.h"
#include "resources/AKLogger.h"
#include "resources/ResStream.h"

namespace Structs {

namespace {

using Kind = WorldDescriptor::Kind;

struct Slot
{
    Kind kind;
    // Index among the fields of the same kind that are not words.
    std::int32_t index;
};

// Indexes run separately for each kind: position 92 is the fifth word list, so its index is 4.
// Changing an entry changes both how the stream is read and which getter answers for the position.
Slot SlotOf(std::int32_t position)
{
    switch (position) {
    case 20: return {Kind::WordList, 0};
    case 53: return {Kind::WordList, 1};
    case 86: return {Kind::WordList, 2};
    case 87: return {Kind::WordList, 3};
    case 92: return {Kind::WordList, 4};
    case 99: return {Kind::WordList, 5};
    case 41:
    case 42:
    // The index is not used for these, since fixed-point values stay in m_words under their
    // position.
    case 43: return {Kind::Fixed, 0};
    case 85: return {Kind::String, 0};
    case 88: return {Kind::MetatypePools, 0};
    case 89: return {Kind::MetatypePools, 1};
    case 90: return {Kind::CheckpointGmaps, 0};
    case 91: return {Kind::CheckpointGmaps, 1};
    case 93: return {Kind::GraphicalPools, 0};
    case 94: return {Kind::GraphicalPools, 1};
    case 101: return {Kind::StringList, 0};
    default: return {Kind::Word, 0};
    }
}

bool Is(std::int32_t position, Kind kind)
{
    // The range test comes first because SlotOf calls every unlisted number a Word, 0 and
    // negatives included.
    return position >= 1 && position <= WorldDescriptor::kFieldCount && SlotOf(position).kind == kind;
}

// The record list of a position of the given kind, or null and 0.
template <class T>
const T* PickList(std::int32_t position, Kind kind, T* const (&lists)[2], const std::int32_t (&counts)[2],
                  std::int32_t& count)
{
    // The lists are indexed only when the kind fits, since word list indexes go up to 5 and the
    // arrays here hold two entries. Position 94 asked as GraphicalPools picks entry 1; position 92
    // gives null and 0.
    const bool ok = Is(position, kind);
    count = ok ? counts[SlotOf(position).index] : 0;
    return ok ? lists[SlotOf(position).index] : nullptr;
}

} // namespace

// There is no range test here: a position outside the record also comes back as Word.
WorldDescriptor::Kind WorldDescriptor::GetKind(std::int32_t position) { return SlotOf(position).kind; }

WorldDescriptor::WorldDescriptor() = default;

WorldDescriptor::WorldDescriptor(std::int32_t worldId)
{
    ResStream stream(worldId);
    if (!stream.IsOpen()) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the world record (resource %d) could not be opened\n", worldId);
        return;
    }
    RecordReader in(&stream);
    if (Read(in))
        return;
    AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the world record (resource %d) is refused: %s\n", worldId, in.GetError());
    // Drops the fields read before the failure, so that a refused record answers like an empty
    // one.
    Clear();
}

WorldDescriptor::~WorldDescriptor() { Clear(); }

void WorldDescriptor::Clear()
{
    m_loaded = false;
    for (std::int32_t& word : m_words)
        word = 0;
    CustomFree(m_string);
    m_string = nullptr;
    for (WordArray& list : m_wordLists) {
        CustomFree(list.data);
        list = {};
    }
    for (std::int32_t i = 0; i < 2; ++i) {
        DeleteRecordList(m_metatypePools[i]);
        DeleteRecordList(m_checkpointGmaps[i]);
        DeleteRecordList(m_graphicalPools[i]);
        m_metatypePoolCounts[i] = m_checkpointGmapCounts[i] = m_graphicalPoolCounts[i] = 0;
    }
    // Takes the old count along with the array, so the count may be reset only afterwards.
    DeleteArray(m_strings, m_stringCount);
    m_strings = nullptr;
    m_stringCount = 0;
}

bool WorldDescriptor::Read(RecordReader& in)
{
    // Lets one object be read again without mixing in values from the earlier record.
    Clear();
    // Smallest stored elements: two words; a word count; four words and a byte.
    constexpr std::int32_t kMetatypePoolBytes = 8;
    constexpr std::int32_t kCheckpointGmapsBytes = 4;
    constexpr std::int32_t kGraphicalPoolBytes = 13;
    // Stops after the first field that turns the reader bad; later positions keep what Clear left.
    for (std::int32_t position = 1; position <= kFieldCount && !in.IsBad(); ++position) {
        const Slot slot = SlotOf(position);
        switch (slot.kind) {
        case Kind::Word:
        // Fixed-point values are stored raw here; GetFixed scales them on request.
        case Kind::Fixed: m_words[position] = in.ReadInt(); break;
        case Kind::String: m_string = in.ReadString(); break;
        case Kind::WordList: in.ReadWordArray(m_wordLists[slot.index].data, m_wordLists[slot.index].count); break;
        case Kind::MetatypePools:
            ReadRecordList(in, kMetatypePoolBytes, m_metatypePools[slot.index], m_metatypePoolCounts[slot.index]);
            break;
        case Kind::CheckpointGmaps:
            ReadRecordList(in, kCheckpointGmapsBytes, m_checkpointGmaps[slot.index],
                           m_checkpointGmapCounts[slot.index]);
            break;
        case Kind::GraphicalPools:
            ReadRecordList(in, kGraphicalPoolBytes, m_graphicalPools[slot.index], m_graphicalPoolCounts[slot.index]);
            break;
        case Kind::StringList: in.ReadStringArray(m_strings, m_stringCount); break;
        }
    }
    m_loaded = !in.IsBad();
    return m_loaded;
}

std::int32_t WorldDescriptor::GetWord(std::int32_t position) const
{
    // A fixed-point field is given unscaled: one that GetFixed reports as 1.5 comes back as 98304.
    return Is(position, Kind::Word) || Is(position, Kind::Fixed) ? m_words[position] : 0;
}

float WorldDescriptor::GetFixed(std::int32_t position) const
{
    return Is(position, Kind::Fixed) ? static_cast<float>(m_words[position]) * (1.0f / 65536.0f) : 0.0f;
}

const char* WorldDescriptor::GetString(std::int32_t position) const
{
    return Is(position, Kind::String) ? m_string : nullptr;
}

WordArray WorldDescriptor::GetWordList(std::int32_t position) const
{
    if (!Is(position, Kind::WordList))
        return {nullptr, 0};
    const WordArray& list = m_wordLists[SlotOf(position).index];
    // The result shares its data with this object, so the caller must not free it or use it after
    // the next Clear.
    return {list.data, list.data ? list.count : 0};
}

const PoolEntryM_* WorldDescriptor::GetMetatypePools(std::int32_t position, std::int32_t& count) const
{
    return PickList(position, Kind::MetatypePools, m_metatypePools, m_metatypePoolCounts, count);
}

const CheckpointGmaps_* WorldDescriptor::GetCheckpointGmaps(std::int32_t position, std::int32_t& count) const
{
    return PickList(position, Kind::CheckpointGmaps, m_checkpointGmaps, m_checkpointGmapCounts, count);
}

const PoolEntryR_* WorldDescriptor::GetGraphicalPools(std::int32_t position, std::int32_t& count) const
{
    return PickList(position, Kind::GraphicalPools, m_graphicalPools, m_graphicalPoolCounts, count);
}

char* const* WorldDescriptor::GetStrings(std::int32_t position, std::int32_t& count) const
{
    const bool ok = Is(position, Kind::StringList);
    // A null array gives a count of 0, so a loop over the result does not touch it.
    count = ok && m_strings ? m_stringCount : 0;
    return ok ? m_strings : nullptr;
}

} // namespace Structs
