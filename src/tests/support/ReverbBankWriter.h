#pragma once

// Writes reverb preset banks as the reverb reads them: a VST 2 program bank
// (fxb), big-endian, a 28-byte bank header, 128 reserved bytes, then programs of
// 116 bytes with fifteen values normalised to 0..1. The tests, the fuzz seeds
// and the game's own bank come from these writers.

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace gametest {

struct FxbProgram {
    std::string name;
    // density, diffusion, gainHF, hfReference, decayTime, decayHFRatio,
    // decayHFLimit, airAbsorptionGainHF, gain, reflectionsGain,
    // reflectionsDelay, lateReverbGain, lateReverbDelay, dryLevel, wetLevel,
    // as the file stores them (hfReference 2^(5v) x 750 Hz, decayTime v x 8 s,
    // the delays v x 0.1 s).
    std::array<float, 15> values{};
};

inline void PutBigEndian32(std::vector<std::uint8_t>& bytes, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(std::uint8_t(v >> shift));
}

inline void PutBigEndianFloat(std::vector<std::uint8_t>& bytes, float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutBigEndian32(bytes, bits);
}

inline void PutTag(std::vector<std::uint8_t>& bytes, const char* tag)
{
    bytes.insert(bytes.end(), tag, tag + 4);
}

inline std::vector<std::uint8_t> FxbProgramBytes(const FxbProgram& program)
{
    std::vector<std::uint8_t> bytes;
    PutTag(bytes, "CcnK");
    PutBigEndian32(bytes, 108);
    PutTag(bytes, "FxCk");
    PutBigEndian32(bytes, 1);
    PutTag(bytes, "hr1V");
    PutBigEndian32(bytes, 1);
    PutBigEndian32(bytes, 15);
    char name[28] = {};
    std::memcpy(name, program.name.data(), program.name.size() < 28 ? program.name.size() : 28);
    bytes.insert(bytes.end(), name, name + 28);
    for (float v : program.values)
        PutBigEndianFloat(bytes, v);
    return bytes;
}

inline std::vector<std::uint8_t> FxbBankBytes(const std::vector<FxbProgram>& programs, std::uint32_t version = 1)
{
    std::vector<std::uint8_t> bytes;
    PutTag(bytes, "CcnK");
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

// The presets the game asks for, from a small room to the open air.
inline std::vector<FxbProgram> GameReverbPrograms()
{
    return {
        {"small", {0.3f, 0.8f, 0.85f, 0.5f, 0.08f, 0.6f, 1.0f, 0.99f, 0.4f, 0.3f, 0.02f, 0.9f, 0.05f, 1.0f, 0.25f}},
        {"medium", {0.6f, 0.9f, 0.8f, 0.55f, 0.2f, 0.7f, 1.0f, 0.99f, 0.45f, 0.2f, 0.1f, 0.9f, 0.15f, 1.0f, 0.3f}},
        {"big", {1.0f, 1.0f, 0.75f, 0.6f, 0.45f, 0.8f, 1.0f, 0.994f, 0.5f, 0.1f, 0.3f, 0.95f, 0.3f, 1.0f, 0.35f}},
        {"exterior", {1.0f, 0.6f, 0.5f, 0.4f, 0.15f, 0.4f, 1.0f, 0.98f, 0.3f, 0.05f, 0.6f, 0.5f, 0.9f, 1.0f, 0.15f}},
    };
}

inline bool WriteBankFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

} // namespace gametest
