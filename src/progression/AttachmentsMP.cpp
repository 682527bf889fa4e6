/*
 * Holds the attachment records and, after Init, two side tables built from them: categories by
 * position and positions by metatype. The constructors only load, so until Init has run
 * GetCategory and GetIndex answer -1 with a log line, while GetMetatype already works.
 */
#include "progression/AttachmentsMP.h"

#include "records/MetatypesFile.h"
#include "records/WeaponAttachment.h"

AttachmentsMP::AttachmentsMP() { m_records.Load(kResource, "attachment table"); }

AttachmentsMP::AttachmentsMP(RecordReader& in) { m_records.Read(in); }

void AttachmentsMP::Init()
{
    const std::int32_t count = m_records.GetCount();
    // Both side tables start afresh, so Init can run again; the -1 filled in here stays as the
    // category where ReadRecord fails.
    m_indexByMetatype.clear();
    m_categories.assign(static_cast<std::size_t>(count), -1);
    for (std::int32_t i = 0; i < count; ++i) {
        const Structs::MPAttachment* record = m_records.Get(i);
        // Assignment overwrites: if records 2 and 5 share a metatype, GetIndex gives 5.
        m_indexByMetatype[record->metatype] = i;
        Structs::WeaponAttachment attachment;
        if (MetatypesFile::ReadRecord(record->metatype, attachment))
            m_categories[static_cast<std::size_t>(i)] = attachment.slot;
    }
    Validate();
}

// Only logs; the records stay in the table and keep their indexes.
void AttachmentsMP::Validate() const
{
    for (std::int32_t i = 0; i < m_records.GetCount(); ++i) {
        const Structs::MPAttachment* record = m_records.Get(i);
        const int at = static_cast<int>(i);
        if (record->description == -1)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid description for attachment %i", at);
        if (record->name == -1)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid name for attachment %i", at);
        if (record->unlockRank == -1)
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid unlockRank for attachment %i", at);
        if (record->profileTitle == nullptr || *record->profileTitle == '\0')
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Invalid profileTitle for attachment %i", at);
    }
}

const Structs::MPAttachment* AttachmentsMP::GetMetatype(std::int32_t index) const
{
    return m_records.Checked(index, AKLP_MULTIPLAYER, 3,
                             "Error in : AttachmentsMP::GetMetatype(int index = %d). Invalid index");
}

std::int32_t AttachmentsMP::GetCategory(std::int32_t index) const
{
    // The test against m_categories matters before Init, when records are loaded but the
    // categories are still empty.
    if (index < 0 || index >= m_records.GetCount() || static_cast<std::size_t>(index) >= m_categories.size()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error in : AttachmentsMP::GetCategory(int index = %d). Invalid index",
                      static_cast<int>(index));
        return -1;
    }
    return m_categories[static_cast<std::size_t>(index)];
}

std::int32_t AttachmentsMP::GetIndex(std::int32_t metatype) const
{
    // Unlike operator[], find adds no entry for an unknown metatype.
    const auto found = m_indexByMetatype.find(metatype);
    if (found == m_indexByMetatype.end()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error in : AttachmentsMP::GetIndex(int metatype = %d). Invalid metatype",
                      static_cast<int>(metatype));
        return -1;
    }
    return found->second;
}
