#pragma once

#include "sound/dsp/ReverbPreset.h"

#include <cstdint>

namespace tymp {
class FileInterface;

// The reverb's presets, read from a VST 2 program bank (an fxb file) through the
// audio file system. A lookup that finds nothing gives the default preset.
class ReverbPresetBank {
public:
    static constexpr std::int32_t kHeaderBytes = 28;
    static constexpr std::int32_t kReservedBytes = 128;
    static constexpr std::int32_t kProgramBytes = 116;

    ReverbPresetBank() = default;
    ~ReverbPresetBank();
    ReverbPresetBank(const ReverbPresetBank&) = delete;
    ReverbPresetBank& operator=(const ReverbPresetBank&) = delete;

    // Reads the bank at path; on any failure the bank is left empty and false is
    // returned.
    bool loadBank(const char* path);
    // Copies the first preset whose name equals name ignoring ASCII case; the
    // default preset and false when none does.
    bool FindByName(const char* name, ReverbPreset& out) const;
    // Copies the preset at index; the default preset and false out of range.
    bool GetByIndex(std::int32_t index, ReverbPreset& out) const;
    // Reads one program chunk into preset; false when its header does not match
    // or the file ends inside it.
    static bool ReadProgram(ReverbPreset& preset, FileInterface* file);

    std::int32_t GetCount() const { return m_count; }

private:
    void Clear();

    std::int32_t m_count = 0;
    ReverbPreset* m_presets = nullptr;
};
}
