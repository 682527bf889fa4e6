#pragma once

// Reverb preset banks for the tests and the fuzz seeds, written by the
// content kit's writer (the one the content tool makes the game's bank with),
// and the presets the game asks for, from a small room to the open air.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "contentkit/ReverbBankWriter.h"

namespace gametest {

using contentkit::FxbBankBytes;
using contentkit::FxbProgram;
using contentkit::FxbProgramBytes;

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
