#pragma once

// Performance profile files for the reader's tests and fuzz seeds, made with
// the content tool's writer; a record can carry a damaged size field.

#include <cstdint>
#include <vector>

#include "contentkit/PerformanceProfileWriter.h"

namespace gametest {

struct ProfileRecord : contentkit::ProfileRecord
{
    // Added to the stored size (a damaged size field).
    std::int32_t sizeError = 0;
};

inline std::vector<std::uint8_t> ProfileBytes(const ProfileRecord& r) { return contentkit::BuildProfileRecord(r); }

inline std::vector<std::uint8_t> ProfilesFile(const std::vector<ProfileRecord>& records)
{
    contentkit::RecordWriter out;
    out.Word(static_cast<std::int32_t>(records.size()));
    for (const ProfileRecord& r : records) {
        const std::vector<std::uint8_t> bytes = ProfileBytes(r);
        out.Word(static_cast<std::int32_t>(bytes.size()) + r.sizeError).Raw(bytes);
    }
    return out.Get();
}

// The file with another record count in front.
inline std::vector<std::uint8_t> WithCount(std::vector<std::uint8_t> file, std::int32_t count)
{
    contentkit::RecordWriter word;
    word.Word(count);
    for (std::size_t i = 0; i < word.Get().size() && i < file.size(); ++i)
        file[i] = word.Get()[i];
    return file;
}

} // namespace gametest
