#include "contentkit/WaveFileWriter.h"

namespace contentkit {

Bytes BuildWaveFile(const std::vector<std::int16_t>& samples, std::uint32_t rate)
{
    const auto dataBytes = static_cast<std::int32_t>(samples.size() * 2);
    const auto tag = [](const char* text) { return Bytes(text, text + 4); };
    RecordWriter out;
    out.Raw(tag("RIFF")).Word(36 + dataBytes).Raw(tag("WAVE"));
    out.Raw(tag("fmt ")).Word(16);
    // PCM, one channel, the rate, its bytes a second, two bytes a frame,
    // 16 bits a sample.
    out.Half(1).Half(1).Word(static_cast<std::int32_t>(rate)).Word(static_cast<std::int32_t>(rate * 2)).Half(2).Half(16);
    out.Raw(tag("data")).Word(dataBytes);
    for (std::int16_t sample : samples)
        out.Half(static_cast<std::uint16_t>(sample));
    return out.Get();
}

} // namespace contentkit
