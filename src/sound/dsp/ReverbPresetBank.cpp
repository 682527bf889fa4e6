/*
 * Loads reverb presets from a big-endian VST 2 bank file into one array and looks them up by name
 * or index. loadBank empties the bank, checks the file header and its program count, builds
 * default presets and has ReadProgram fill them in file order. Each value passes through
 * BigEndianFloat and then StoreParameter, which scales it to the preset's range. One failed
 * program empties the bank again, so lookups see a whole bank or none.
 */
#include "sound/dsp/ReverbPresetBank.h"

#include "tymp_file_interface.h"
#include "tymp_file_system_interface.h"
#include "tymp_memory.h"

#include <cmath>
#include <cstring>
#include <new>

namespace tymp {
namespace {
constexpr std::int32_t kParameterCount = 15;
const unsigned char kPluginId[4] = {0x68, 0x72, 0x31, 0x56};

std::uint32_t BigEndian32(const unsigned char* bytes)
{
    // Assembling the value by shifts makes it independent of the host's byte order: 00 00 00 0F
    // gives 15.
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           std::uint32_t(bytes[3]);
}

float BigEndianFloat(const unsigned char* bytes)
{
    const std::uint32_t bits = BigEndian32(bytes);
    float value;
    // Copies the bits instead of converting the number: 3F 80 00 00 becomes 1.0, not 1065353216.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    // True only if both strings ended together: "Hall" against "Hallway" stops at the terminator
    // and 'w', so it fails.
    return *a == *b;
}

// Stores the file value v (normalised to 0..1 as a VST 2 program keeps it) of
// parameter index into preset. A value that is not finite keeps the default; one
// outside 0..1 is held to it, so no coefficient is ever computed from garbage.
void StoreParameter(ReverbPreset& preset, std::int32_t index, float v)
{
    if (!std::isfinite(v))
        return;
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    switch (index) {
    case 0: preset.density = v; break;
    case 1: preset.diffusion = v; break;
    case 2: preset.gainHF = v; break;
    // Exponential over five octaves: 0 gives 750, 0.5 about 4243 and 1 gives 24000.
    case 3: preset.hfReference = float(std::pow(2.0, 5.0 * double(v)) * 750.0); break;
    case 4: preset.decayTime = v * 8.0f; break;
    case 5: preset.decayHFRatio = v; break;
    case 6: preset.decayHFLimit = v >= 0.5f; break;
    case 7: preset.airAbsorptionGainHF = v; break;
    case 8: preset.gain = v; break;
    case 9: preset.reflectionsGain = v; break;
    case 10: preset.reflectionsDelay = v * 0.1f; break;
    case 11: preset.lateReverbGain = v; break;
    case 12: preset.lateReverbDelay = v * 0.1f; break;
    case 13: preset.dryLevel = v; break;
    case 14: preset.wetLevel = v; break;
    default: break;
    }
}

// The file's length, the read position kept; -1 when it cannot be told.
std::int64_t FileLength(FileInterface* file)
{
    const std::int32_t here = file->Tell();
    if (here < 0 || file->Seek(0, TYMP_SEEK_END) != 0)
        return -1;
    const std::int32_t end = file->Tell();
    // loadBank skips the reserved bytes relative to the current position, so the position must be
    // back at the end of the header.
    if (file->Seek(here, TYMP_SEEK_SET) != 0)
        return -1;
    return end;
}
}

ReverbPresetBank::~ReverbPresetBank()
{
    Clear();
}

void ReverbPresetBank::Clear()
{
    // The presets were built by placement new in a raw block, so they are destroyed by hand before
    // it is freed.
    for (std::int32_t i = 0; i < m_count; ++i)
        m_presets[i].~ReverbPreset();
    TympFree(m_presets);
    m_presets = nullptr;
    m_count = 0;
}

bool ReverbPresetBank::loadBank(const char* path)
{
    Clear();
    FileSystemInterface* fileSystem = FileSystemInterface::GetInstance();
    if (!fileSystem || !path)
        return false;
    FileInterface* file = fileSystem->OpenFile(path, TYMP_FILE_RB);
    if (!file)
        return false;

    bool loaded = false;
    unsigned char header[kHeaderBytes];
    const bool valid = file->Read(header, 1, kHeaderBytes) == kHeaderBytes && std::memcmp(header, "CcnK", 4) == 0 &&
                       std::memcmp(header + 8, "FxBk", 4) == 0 && BigEndian32(header + 12) <= 2;
    // The count comes from the file: it must fit the bytes that follow the
    // header, so that a damaged bank cannot ask for an unbounded allocation.
    const std::uint32_t count = valid ? BigEndian32(header + 24) : 0;
    const std::int64_t length = valid ? FileLength(file) : -1;
    // A 504-byte file leaves 504 - 28 - 128 = 348 bytes, room for 3 programs of 116. The length
    // test below is still needed: division rounds toward zero, so a 100-byte file also gives 0 and
    // would let a count of 0 through.
    const std::int64_t fits = (length - kHeaderBytes - kReservedBytes) / kProgramBytes;
    if (valid && length >= kHeaderBytes + kReservedBytes && std::int64_t(count) <= fits &&
        file->Seek(kReservedBytes, TYMP_SEEK_CUR) == 0) {
        // A bank without programs is a successful load and allocates nothing.
        if (count == 0) {
            loaded = true;
        } else if (void* block = TYMP_ALLOC(sizeof(ReverbPreset) * count, "ReverbPresetBank::loadBank")) {
            m_presets = static_cast<ReverbPreset*>(block);
            for (std::uint32_t i = 0; i < count; ++i)
                new (&m_presets[i]) ReverbPreset();
            // Set only after every preset is constructed, because Clear destroys m_count of them.
            m_count = std::int32_t(count);
            loaded = true;
            for (std::int32_t i = 0; i < m_count && loaded; ++i)
                loaded = ReadProgram(m_presets[i], file);
            if (!loaded)
                Clear();
        }
    }
    fileSystem->CloseFile(file);
    return loaded;
}

bool ReverbPresetBank::ReadProgram(ReverbPreset& preset, FileInterface* file)
{
    unsigned char header[kHeaderBytes];
    if (!file || file->Read(header, 1, kHeaderBytes) != kHeaderBytes)
        return false;
    if (std::memcmp(header, "CcnK", 4) != 0 || std::memcmp(header + 8, "FxCk", 4) != 0 ||
        std::memcmp(header + 16, kPluginId, 4) != 0 || BigEndian32(header + 20) != 1 ||
        BigEndian32(header + 24) != std::uint32_t(kParameterCount))
        return false;
    // A program cut short fails whole: no preset keeps bytes it never read.
    char name[28];
    // 15 values take 60 bytes; with the 28-byte header and 28-byte name that makes the 116 of
    // kProgramBytes, which loadBank's size check relies on.
    unsigned char values[kParameterCount * 4];
    if (file->Read(name, 1, 28) != 28 || file->Read(values, 1, sizeof values) != std::int32_t(sizeof values))
        return false;
    std::memcpy(preset.name, name, 28);
    // A name may fill all 28 bytes, and FindByName reads up to a zero.
    preset.name[28] = '\0';
    for (std::int32_t i = 0; i < kParameterCount; ++i)
        StoreParameter(preset, i, BigEndianFloat(values + 4 * i));
    return true;
}

bool ReverbPresetBank::FindByName(const char* name, ReverbPreset& out) const
{
    // A null name skips the search and gets the default preset, like an unknown one.
    for (std::int32_t i = 0; name && i < m_count; ++i) {
        if (EqualIgnoringAsciiCase(m_presets[i].name, name)) {
            out = m_presets[i];
            return true;
        }
    }
    out = ReverbPreset();
    return false;
}

bool ReverbPresetBank::GetByIndex(std::int32_t index, ReverbPreset& out) const
{
    if (index >= 0 && index < m_count) {
        out = m_presets[index];
        return true;
    }
    out = ReverbPreset();
    return false;
}
}
