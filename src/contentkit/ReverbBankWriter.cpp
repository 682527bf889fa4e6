/*
 * Builds a big-endian bank of reverb presets: a fixed header, then one chunk of equal size per
 * program. FxbBankBytes writes the header and appends what FxbProgramBytes returns for each
 * program. The size words are worked out by hand, so adding or resizing a field means changing
 * them too.
 */
#include "contentkit/ReverbBankWriter.h"

#include <cstring>

namespace contentkit {

namespace {

void PutBigEndian32(std::vector<std::uint8_t>& bytes, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(std::uint8_t(v >> shift));
}

void PutBigEndianFloat(std::vector<std::uint8_t>& bytes, float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutBigEndian32(bytes, bits);
}

void PutTag(std::vector<std::uint8_t>& bytes, const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }

} // namespace

std::vector<std::uint8_t> FxbProgramBytes(const FxbProgram& program)
{
    std::vector<std::uint8_t> bytes;
    PutTag(bytes, "CcnK");
    // Counts the bytes after this word: five 4-byte fields, the 28-byte name and fifteen floats,
    // 20 + 28 + 60 = 108.
    PutBigEndian32(bytes, 108);
    PutTag(bytes, "FxCk");
    PutBigEndian32(bytes, 1);
    PutTag(bytes, "hr1V");
    PutBigEndian32(bytes, 1);
    PutBigEndian32(bytes, 15);
    // Zero-filled, so a shorter name is padded with zeros; one of 28 bytes or more has no
    // terminator.
    char name[28] = {};
    std::memcpy(name, program.name.data(), program.name.size() < 28 ? program.name.size() : 28);
    bytes.insert(bytes.end(), name, name + 28);
    for (float v : program.values)
        PutBigEndianFloat(bytes, v);
    return bytes;
}

std::vector<std::uint8_t> FxbBankBytes(const std::vector<FxbProgram>& programs, std::uint32_t version)
{
    std::vector<std::uint8_t> bytes;
    PutTag(bytes, "CcnK");
    // Leaves out the tag and this word: five 4-byte fields and 128 reserved bytes make 148, and
    // each program adds 8 + 108 = 116. Two programs give 380.
    PutBigEndian32(bytes, std::uint32_t(148 + 116 * programs.size()));
    PutTag(bytes, "FxBk");
    PutBigEndian32(bytes, version);
    PutTag(bytes, "hr1V");
    PutBigEndian32(bytes, 1);
    PutBigEndian32(bytes, std::uint32_t(programs.size()));
    bytes.insert(bytes.end(), 128, 0);
    for (const FxbProgram& program : programs) {
        const std::vector<std::uint8_t> chunk = FxbProgramBytes(program);
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
    return bytes;
}

} // namespace contentkit
