#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "progression/GameTable.h"
#include "progression/MPAttachment.h"

class RecordReader;

// The weapon attachments of the multiplayer loadouts, in file order (a
// record's index is its position in the resource), with each attachment's
// category (the weapon slot it takes, from its object record in the
// metatypes file) and a lookup from metatype to index. The multiplayer
// manager keeps the run's table; the armory viewer makes one of its own.
// A missing or damaged resource leaves the table empty, with one log line.
class AttachmentsMP
{
public:
    static constexpr std::int32_t kResource = 6331;

    // Loads resource kResource.
    AttachmentsMP();
    explicit AttachmentsMP(RecordReader& in);

    // Reads every attachment's object record for its category and builds the
    // metatype lookup (a later record with the same metatype wins), then
    // logs the records without description, name, rank or title. An object
    // record that is missing or cut short logs one line and leaves the
    // category -1.
    void Init();

    std::int32_t GetMetatypeCount() const { return m_records.GetCount(); }
    static const char* GetName() { return "Attachments"; }
    // Null, logged, outside 0 to the count - 1.
    const Structs::MPAttachment* GetMetatype(std::int32_t index) const;
    // -1, logged, outside 0 to the count - 1.
    std::int32_t GetCategory(std::int32_t index) const;
    // The index of the attachment with this metatype; -1, logged, for none.
    std::int32_t GetIndex(std::int32_t metatype) const;

private:
    void Validate() const;

    GameTable<Structs::MPAttachment> m_records;
    std::map<std::int32_t, std::int32_t> m_indexByMetatype;
    std::vector<std::int32_t> m_categories;
};
