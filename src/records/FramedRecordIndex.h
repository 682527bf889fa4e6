#pragma once

#include <cstdint>
#include <vector>

class RecordReader;

// The framing of the metatypes file and of the gmaps: a 32-bit count N, then
// N entries of a 32-bit length L and L bytes holding one record. The index
// holds each record's position (just behind its length) and length.
class FramedRecordIndex
{
public:
    struct Entry
    {
        std::int32_t position;
        std::int32_t length;
    };

    // Reads the count and every length from the reader's position, skipping
    // the records. False (and an empty index) when the count or a length does
    // not fit the bytes left; the reader then says why.
    bool Read(RecordReader& in);

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_entries.size()); }
    // Null outside 0 to GetCount() - 1.
    const Entry* Get(std::int32_t index) const;

private:
    std::vector<Entry> m_entries;
};
