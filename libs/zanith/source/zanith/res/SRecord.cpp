/*
 * Decodes little-endian values and follows references inside a loaded file image. A lookup first
 * asks the owning file whether the bytes lie in its image, and a failed check gives zero or a null
 * result. Because null records answer the same way, lookups can be chained and tested once at the
 * end. SRecord's constructor sets file and data both or neither, so testing m_data also guards the
 * use of m_file.
 */
#include "zanith/res/SRecord.h"

#include "zanith/res/File.h"

#include <cstring>

namespace zanith {
namespace res {

namespace {

std::uint32_t recordLoad32(const std::uint8_t* at)
{
    // Built from single bytes, so neither alignment nor host byte order matters: 78 56 34 12 gives
    // 0x12345678.
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

} // namespace

std::uint32_t SRecord::u32(std::uint32_t offset) const
{
    if (!m_data || !m_file->contains(m_data + offset, 4))
        return 0;
    return recordLoad32(m_data + offset);
}

std::uint16_t SRecord::u16(std::uint32_t offset) const
{
    if (!m_data || !m_file->contains(m_data + offset, 2))
        return 0;
    return static_cast<std::uint16_t>(m_data[offset] | m_data[offset + 1] << 8);
}

std::uint8_t SRecord::u8(std::uint32_t offset) const
{
    if (!m_data || !m_file->contains(m_data + offset, 1))
        return 0;
    return m_data[offset];
}

float SRecord::f32(std::uint32_t offset) const
{
    const std::uint32_t bits = u32(offset);
    float value;
    // Copying the bits avoids an aliasing violation; an unreadable field has bits 0 and yields
    // 0.0f.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

SRecord SRecord::pointer(std::uint32_t offset, std::uint32_t size) const
{
    if (!m_data || !m_file->contains(m_data + offset, 4))
        return SRecord();
    const File* owner = nullptr;
    // The target may lie in another file, so the new record takes the owner reported here and
    // later checks use that file's image.
    const std::uint8_t* target = m_file->resolve(recordLoad32(m_data + offset), size, &owner);
    return SRecord(owner, target);
}

const char* SRecord::string(std::uint32_t offset) const
{
    if (!m_data || !m_file->contains(m_data + offset, 4))
        return nullptr;
    return m_file->resolveString(recordLoad32(m_data + offset));
}

SRecord SRecord::relative(std::uint32_t offset, std::uint32_t size) const
{
    if (!m_data || !m_file->contains(m_data + offset, 4))
        return SRecord();
    const std::int32_t delta = static_cast<std::int32_t>(recordLoad32(m_data + offset));
    if (delta == 0)
        return SRecord();
    // Computed as an offset into the image first, so no address outside it is formed.
    const std::int64_t target = static_cast<std::int64_t>(m_data + offset - m_file->getImage()) + delta;
    // Start is checked before size, so the subtraction cannot go negative. In a 100-byte image,
    // target 90 accepts size 10 but not 11.
    if (target < 0 || target > m_file->getImageSize() || size > m_file->getImageSize() - target)
        return SRecord();
    return SRecord(m_file, m_file->getImage() + target);
}

SRecordTable SRecord::table(std::uint32_t offset, std::uint32_t recordSize) const
{
    if (!m_data || !m_file->contains(m_data + offset, 8))
        return SRecordTable();
    const std::int32_t count = static_cast<std::int32_t>(recordLoad32(m_data + offset));
    if (count <= 0)
        return SRecordTable();
    const std::int32_t delta = static_cast<std::int32_t>(recordLoad32(m_data + offset + 4));
    // Counted from the offset field, 4 bytes past the count: a table at 16 with delta 12 starts at
    // 32.
    const std::int64_t first = static_cast<std::int64_t>(m_data + offset + 4 - m_file->getImage()) + delta;
    // Widened first, since 0x10000000 records of 16 bytes would wrap to 0 in 32 bits.
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * recordSize;
    if (first < 0 || first > m_file->getImageSize() ||
        bytes > static_cast<std::uint64_t>(m_file->getImageSize() - first))
        return SRecordTable();
    return SRecordTable(m_file, m_file->getImage() + first, static_cast<std::uint32_t>(count), recordSize);
}

SRecord SRecord::advance(std::uint32_t offset, std::uint32_t size) const
{
    if (!m_data || !m_file->contains(m_data + offset, size))
        return SRecord();
    return SRecord(m_file, m_data + offset);
}

std::int32_t SRecordTable::indexOf(const SRecord& record) const
{
    // A record size of 0 would divide by zero below, and a lower address would wrap to a huge
    // distance.
    if (!m_first || !m_recordSize || record.getData() < m_first)
        return -1;
    const std::uint64_t distance = static_cast<std::uint64_t>(record.getData() - m_first);
    // With 12-byte records, distance 24 is index 2, while 25 falls inside a record and is refused.
    if (distance % m_recordSize || distance / m_recordSize >= m_count)
        return -1;
    return static_cast<std::int32_t>(distance / m_recordSize);
}

} // namespace res
} // namespace zanith
