#include "contentkit/WaveFileWriter.h"

#include <string>

namespace contentkit {

namespace {

void Put32(Bytes& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Put16(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutTag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

} // namespace

Bytes BuildWaveFile(const std::vector<std::int16_t>& samples, std::uint32_t rate)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    Bytes out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);        // PCM
    Put16(out, 1);        // mono
    Put32(out, rate);
    Put32(out, rate * 2); // bytes a second
    Put16(out, 2);        // bytes a frame
    Put16(out, 16);       // bits a sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::int16_t sample : samples)
        Put16(out, static_cast<std::uint16_t>(sample));
    return out;
}

} // namespace contentkit
