#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace io {
class IReadFile;
class IWriteFile;
} // namespace io

namespace scene {

// What both selector kinds keep: a name, one threshold per level boundary
// (threshold i separates level i from level i + 1) and one offset per
// threshold that delays switches, with their file forms.
//
// The record: u32 type, u16 name length, the name bytes, u8 threshold count,
// the thresholds as f32, u8 offset count, the offsets as f32; little-endian,
// nothing between the fields.
struct SLODSelectorData
{
    std::string name;
    std::vector<float> thresholds;
    std::vector<float> offsets;

    // The offset of threshold i; 0 where a record stored fewer offsets than
    // thresholds.
    float offset(std::size_t i) const { return i < offsets.size() ? offsets[i] : 0.0f; }

    // Refuses (log line, nothing written) a record whose counts or name do not
    // fit their fields, and answers false when the file takes fewer bytes.
    bool writeRecord(io::IWriteFile* file, std::uint32_t type) const;
    // Reads a whole record first; a short read leaves every field unchanged.
    bool readRecord(io::IReadFile* file);
    // The thresholds, the offsets (no counts), the name length plus one as a
    // u32, and the name with its terminating zero.
    bool writeData(io::IWriteFile* file) const;
};

} // namespace scene
} // namespace zanith
