#pragma once

#include <cstdint>

namespace zanith {
namespace res {

class File;
class SRecordTable;

// A record inside a loaded container image: the file whose image holds it and
// its first byte. Every read is checked against that image, and references are
// followed only when their target lies wholly inside its own image, so a record
// built from a hostile file yields zeros and null records, never a stray read.
class SRecord
{
public:
    SRecord() = default;
    SRecord(const File* file, const std::uint8_t* data) : m_file(data ? file : nullptr), m_data(file ? data : nullptr) {}

    const File* getFile() const { return m_file; }
    const std::uint8_t* getData() const { return m_data; }
    explicit operator bool() const { return m_data != nullptr; }
    bool operator==(const SRecord& other) const { return m_data == other.m_data; }
    bool operator!=(const SRecord& other) const { return m_data != other.m_data; }

    // Plain little-endian values at a byte offset; 0 when they lie outside the image.
    std::uint32_t u32(std::uint32_t offset) const;
    std::int32_t i32(std::uint32_t offset) const { return static_cast<std::int32_t>(u32(offset)); }
    std::uint16_t u16(std::uint32_t offset) const;
    std::uint8_t u8(std::uint32_t offset) const;
    float f32(std::uint32_t offset) const;

    // The record of size bytes an absolute pointer field designates (in this file
    // or its shared file); null when the field holds 0 or the target does not fit.
    SRecord pointer(std::uint32_t offset, std::uint32_t size = 0) const;
    // The text a string field designates; null when there is none or it is not
    // terminated inside its image.
    const char* string(std::uint32_t offset) const;
    // The record of size bytes a self-relative field designates (the field's own
    // address plus its value, 0 for none); null when it does not fit in this image.
    SRecord relative(std::uint32_t offset, std::uint32_t size = 0) const;
    // The {count, self-relative offset} table at offset, its elements recordSize
    // bytes each from the offset field on; empty when the count is not positive or
    // the elements do not fit in this image.
    SRecordTable table(std::uint32_t offset, std::uint32_t recordSize) const;

    // The record offset bytes further on, when size bytes of it fit.
    SRecord advance(std::uint32_t offset, std::uint32_t size = 0) const;

private:
    const File* m_file = nullptr;
    const std::uint8_t* m_data = nullptr;
};

// The elements of a {count, self-relative offset} table.
class SRecordTable
{
public:
    SRecordTable() = default;
    SRecordTable(const File* file, const std::uint8_t* first, std::uint32_t count, std::uint32_t recordSize)
        : m_file(file), m_first(first), m_count(first ? count : 0), m_recordSize(recordSize)
    {
    }

    std::uint32_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    std::uint32_t getRecordSize() const { return m_recordSize; }
    // The element at index; a null record outside the table.
    SRecord operator[](std::uint32_t index) const
    {
        return index < m_count ? SRecord(m_file, m_first + static_cast<std::uint64_t>(index) * m_recordSize)
                               : SRecord();
    }
    // The index of an element of this table, or -1 when the record is none of them.
    std::int32_t indexOf(const SRecord& record) const;

private:
    const File* m_file = nullptr;
    const std::uint8_t* m_first = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_recordSize = 0;
};

} // namespace res
} // namespace zanith
