#pragma once

#include <cstdint>

#include "records/Record.h"
#include "records/RecordArrays.h"

namespace Structs {

class CheckpointGmaps_;
class PoolEntryM_;
class PoolEntryR_;

// The world record of one level: 101 fields in file order, read from the
// resource whose id is the world id. Its users name the fields by their
// 1-based position; a getter asked for a position of another kind (or outside
// 1 to 101) answers its neutral value (0, 0.0, null or an empty list).
//
// Kinds by position: 41 to 43 are 16.16 fixed point; 85 is a string; 20, 53,
// 86, 87, 92 and 99 are word lists; 88 and 89 lists of metatype pool entries;
// 90 and 91 lists of checkpoint gmap lists; 93 and 94 lists of graphical pool
// entries; 101 a list of strings; every other position is a word.
class WorldDescriptor : public Record
{
public:
    static constexpr std::int32_t kFieldCount = 101;

    enum class Kind : std::uint8_t
    {
        Word,
        Fixed,
        String,
        WordList,
        MetatypePools,
        CheckpointGmaps,
        GraphicalPools,
        StringList,
    };
    static Kind GetKind(std::int32_t position);

    // An empty record.
    WorldDescriptor();
    // Reads the world's resource; a missing or refused resource logs one
    // line and leaves the record empty (IsLoaded false).
    explicit WorldDescriptor(std::int32_t worldId);
    ~WorldDescriptor() override;

    // Empties the record, then reads every field in order.
    bool Read(RecordReader& in) override;
    bool IsLoaded() const { return m_loaded; }

    // A word field; for 41 to 43 the stored 16.16 word.
    std::int32_t GetWord(std::int32_t position) const;
    // A 16.16 field as a number (98304 reads as 1.5).
    float GetFixed(std::int32_t position) const;
    // Null when stored empty.
    const char* GetString(std::int32_t position) const;
    WordArray GetWordList(std::int32_t position) const;
    const PoolEntryM_* GetMetatypePools(std::int32_t position, std::int32_t& count) const;
    const CheckpointGmaps_* GetCheckpointGmaps(std::int32_t position, std::int32_t& count) const;
    const PoolEntryR_* GetGraphicalPools(std::int32_t position, std::int32_t& count) const;
    char* const* GetStrings(std::int32_t position, std::int32_t& count) const;

private:
    void Clear();

    bool m_loaded = false;
    // Indexed by position; only word and fixed positions are used.
    std::int32_t m_words[kFieldCount + 1] = {};
    char* m_string = nullptr;
    // In position order: 20, 53, 86, 87, 92, 99.
    WordArray m_wordLists[6] = {};
    // 88, 89 / 90, 91 / 93, 94.
    PoolEntryM_* m_metatypePools[2] = {};
    std::int32_t m_metatypePoolCounts[2] = {};
    CheckpointGmaps_* m_checkpointGmaps[2] = {};
    std::int32_t m_checkpointGmapCounts[2] = {};
    PoolEntryR_* m_graphicalPools[2] = {};
    std::int32_t m_graphicalPoolCounts[2] = {};
    char** m_strings = nullptr;
    std::int32_t m_stringCount = 0;
};

} // namespace Structs
