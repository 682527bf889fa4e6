#pragma once

// Writes performance profile files: a record count, then each record's size
// and bytes (name, six 16.16 values, seven integers and 41 flag bytes in
// their stored order).

#include <cstdint>
#include <string>
#include <vector>

namespace gametest {

struct ProfileRecord
{
    std::string name;
    // Stored order: values 1-3, flag 1, integer 1, flags 2-4, value 4,
    // integer 2, flags 5-9, value 5, flag 10, value 6, flags 11-14, integer
    // 3, flags 15-28, integers 4-7, flags 29-41. Values are raw 16.16 words.
    std::int32_t values[6] = {};
    std::int32_t integers[7] = {};
    std::uint8_t flags[41] = {};
    // Added to the stored size (a damaged size field).
    std::int32_t sizeError = 0;
};

inline void Put32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(u >> shift));
}

inline std::vector<std::uint8_t> ProfileBytes(const ProfileRecord& r)
{
    std::vector<std::uint8_t> out;
    Put32(out, static_cast<std::int32_t>(r.name.size()));
    out.insert(out.end(), r.name.begin(), r.name.end());
    int v = 0, i = 0, f = 0;
    for (const char* kind = "vvvfifffvifffffvfvffffiffffffffffffffiiiifffffffffffff"; *kind; ++kind) {
        if (*kind == 'v')
            Put32(out, r.values[v++]);
        else if (*kind == 'i')
            Put32(out, r.integers[i++]);
        else
            out.push_back(r.flags[f++]);
    }
    return out;
}

inline std::vector<std::uint8_t> ProfilesFile(const std::vector<ProfileRecord>& records)
{
    std::vector<std::uint8_t> out;
    Put32(out, static_cast<std::int32_t>(records.size()));
    for (const ProfileRecord& r : records) {
        const std::vector<std::uint8_t> bytes = ProfileBytes(r);
        Put32(out, static_cast<std::int32_t>(bytes.size()) + r.sizeError);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// The file with another record count in front.
inline std::vector<std::uint8_t> WithCount(std::vector<std::uint8_t> file, std::int32_t count)
{
    std::vector<std::uint8_t> word;
    Put32(word, count);
    for (std::size_t i = 0; i < word.size() && i < file.size(); ++i)
        file[i] = word[i];
    return file;
}

} // namespace gametest
