#pragma once

// Writes irradiance files in memory: little-endian header (magic, version,
// count) and volume records (box, cell size, falloff, layer count, samples).

#include "zanith/irradiance/SIrradianceSample.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace irradiancetest {

class FileBuilder
{
public:
    FileBuilder(std::uint32_t magic = 0x5368494D, std::uint32_t version = 2, std::int32_t count = 0)
    {
        put(magic);
        put(version);
        put(count);
    }

    void setCount(std::int32_t count) { std::memcpy(bytes.data() + 8, &count, 4); }

    // A volume header; samples are appended with sample() afterwards.
    FileBuilder& volume(const float box[6], float cellSize, float falloff, std::int32_t layers)
    {
        for (int i = 0; i < 6; ++i)
            put(box[i]);
        put(cellSize);
        put(falloff);
        put(layers);
        return *this;
    }
    FileBuilder& sample(const zanith::irradiance::SIrradianceSample& s)
    {
        for (float f : s.v)
            put(f);
        return *this;
    }
    // n samples whose red coefficient 0 is value and everything else zero.
    FileBuilder& flat(std::uint32_t n, float value)
    {
        zanith::irradiance::SIrradianceSample s;
        s.v[0] = value;
        for (std::uint32_t i = 0; i < n; ++i)
            sample(s);
        return *this;
    }

    template <class T>
    void put(T value)
    {
        std::uint8_t b[sizeof(T)];
        std::memcpy(b, &value, sizeof(T));
        bytes.insert(bytes.end(), b, b + sizeof(T));
    }

    std::vector<std::uint8_t> bytes;
};

} // namespace irradiancetest
