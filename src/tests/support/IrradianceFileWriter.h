#pragma once

// Writes irradiance files as the irradiance field reads them: "ShIM", a
// version, the default sample from version 3 on, then volume records (id from
// version 3, box, spacing, light-set count from version 5, a tag per set from
// version 4, and the samples of each set in lattice order), little-endian.
// The tests, the fuzz seeds and the game's own content come from this writer.

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/IrradianceSample.h"

namespace gametest {

struct IrradianceVolumeRecord {
    std::int32_t id = 0;
    float box[6] = {};
    float spacing = 0.0f;
    // One lattice of samples per light set; each must hold the volume's
    // lattice points (the writer writes what it is given).
    std::vector<std::vector<IrradianceSample>> sets;
    std::vector<std::int32_t> tags;
};

inline void PutInt32(std::vector<std::uint8_t>& bytes, std::int32_t v)
{
    const std::uint32_t u = std::uint32_t(v);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(std::uint8_t(u >> shift));
}

inline void PutFloat32(std::vector<std::uint8_t>& bytes, float v)
{
    std::int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutInt32(bytes, bits);
}

inline void PutSample(std::vector<std::uint8_t>& bytes, const IrradianceSample& sample)
{
    for (float v : sample.values)
        PutFloat32(bytes, v);
}

inline std::vector<std::uint8_t> IrradianceFileBytes(std::int32_t version, const IrradianceSample& defaultSample,
                                                      const std::vector<IrradianceVolumeRecord>& volumes)
{
    std::vector<std::uint8_t> bytes = {'S', 'h', 'I', 'M'};
    PutInt32(bytes, version);
    if (version >= 3)
        PutSample(bytes, defaultSample);
    PutInt32(bytes, std::int32_t(volumes.size()));
    for (const IrradianceVolumeRecord& v : volumes) {
        if (version >= 3)
            PutInt32(bytes, v.id);
        for (float f : v.box)
            PutFloat32(bytes, f);
        PutFloat32(bytes, v.spacing);
        if (version >= 5)
            PutInt32(bytes, std::int32_t(v.sets.size()));
        const std::size_t sets = version >= 5 ? v.sets.size() : (v.sets.empty() ? 0 : 1);
        for (std::size_t s = 0; s < sets; ++s) {
            if (version >= 4)
                PutInt32(bytes, s < v.tags.size() ? v.tags[s] : std::int32_t(s));
            for (const IrradianceSample& sample : v.sets[s])
                PutSample(bytes, sample);
        }
    }
    return bytes;
}

// A sample whose every coefficient and colour is level and whose direction is
// direction.
inline IrradianceSample FlatSample(float level, float dx = 0.0f, float dy = 1.0f, float dz = 0.0f)
{
    IrradianceSample s;
    for (float& v : s.values)
        v = level;
    s.values[27] = dx;
    s.values[28] = dy;
    s.values[29] = dz;
    return s;
}

// A volume over box with the given spacing whose every lattice point of set s
// holds FlatSample(levels[s]).
inline IrradianceVolumeRecord UniformVolume(std::int32_t id, const float (&box)[6], float spacing,
                                            const std::vector<float>& levels, std::int64_t points)
{
    IrradianceVolumeRecord v;
    v.id = id;
    std::memcpy(v.box, box, sizeof v.box);
    v.spacing = spacing;
    for (float level : levels)
        v.sets.emplace_back(std::size_t(points), FlatSample(level));
    return v;
}

} // namespace gametest
