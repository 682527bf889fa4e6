// Reads arbitrary bytes as the reverb preset bank: loaded from a file through
// the audio file system, the game's four preset names looked up, and each
// preset run through one block of the reverb bus. A refused bank holds no
// preset; whatever a bank holds gives finite coefficients and bounded delays.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "sound/dsp/ReverbHQ.h"
#include "sound/dsp/ReverbHQC.h"
#include "sound/dsp/ReverbPresetBank.h"

namespace {

const std::string& BankPath()
{
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/arkwarden-fuzz-reverb-" +
               std::to_string(::getpid()) + ".fxb";
    }();
    // Registered once the path is made, so that it runs before the path's
    // own destructor does.
    static const bool removedAtExit = std::atexit([] { std::remove(BankPath().c_str()); }) == 0;
    (void)removedAtExit;
    return path;
}

tymp::ReverbHQ& Bus()
{
    static tymp::ReverbHQ bus(tymp::ReverbHQ::kReverb);
    static const bool configured = bus.Configure(48000.0f, 2, 0);
    if (!configured)
        std::abort();
    return bus;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(BankPath().c_str(), "wb");
    if (!file)
        return 0;
    const bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        return 0;

    tymp::ReverbPresetBank bank;
    const bool loaded = bank.loadBank(BankPath().c_str());
    if (!loaded && bank.GetCount() != 0)
        std::abort();
    if (bank.GetCount() > 0 && std::int64_t(bank.GetCount()) * 116 + 156 > std::int64_t(size))
        std::abort();

    static std::vector<int> in(2 * 256, 1 << 20), out(2 * 256);
    for (const char* name : {"small", "medium", "big", "exterior"}) {
        tymp::ReverbPreset preset;
        bank.FindByName(name, preset);
        tymp::ReverbHQC::Coefficients c;
        tymp::ReverbHQC::UpdateParams(preset, 48000.0f, c);
        // Every delay stays within the line it reads.
        if (c.reflectionsTap > 16384 || c.lateTap[3] > 16384 || c.lateDelay[3] > 16384)
            std::abort();
        Bus().SetPresetValues(preset, 0.0f);
        Bus().SetLowPassAmount(preset.wetLevel);
        Bus().Process(in.data(), out.data(), 256);
    }
    return 0;
}
