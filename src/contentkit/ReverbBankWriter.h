#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

// Reverb preset banks as the reverb reads them: a VST 2 program bank (fxb),
// big-endian, a 28-byte bank header, 128 reserved bytes, then programs of
// 116 bytes with fifteen values normalised to 0..1.
struct FxbProgram
{
    std::string name;
    // density, diffusion, gainHF, hfReference, decayTime, decayHFRatio,
    // decayHFLimit, airAbsorptionGainHF, gain, reflectionsGain,
    // reflectionsDelay, lateReverbGain, lateReverbDelay, dryLevel, wetLevel,
    // as the file stores them (hfReference 2^(5v) x 750 Hz, decayTime v x 8 s,
    // the delays v x 0.1 s).
    std::array<float, 15> values{};
};

// One program chunk ("FxCk"); names longer than 28 bytes are cut.
std::vector<std::uint8_t> FxbProgramBytes(const FxbProgram& program);
std::vector<std::uint8_t> FxbBankBytes(const std::vector<FxbProgram>& programs, std::uint32_t version = 1);

} // namespace contentkit
