// Reads arbitrary bytes as an irradiance file into a field with its grid, then
// samples it at 32 points taken from the input. A refused file leaves no
// volume, and every sample is finite wherever it is asked for.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "records/RecordReader.h"
#include "render/IrradianceField.h"
#include "resources/AKLogger.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t(1) << 24))
        return 0;
    AKLogger::s_akLogLevel = 4;
    IrradianceField field(true);
    RecordReader in(data, std::int32_t(size));
    const bool read = field.Read(in, "fuzz");
    if (!read && field.GetVolumeCount() != 0)
        std::abort();
    for (int i = 0; i < 32; ++i) {
        float p[3] = {float(i * 37 % 500) - 250.0f, float(i * 11 % 40), float(i * 53 % 700) - 350.0f};
        const std::size_t at = 8 + std::size_t(i) * 12;
        if (at + 12 <= size)
            std::memcpy(p, data + at, 12);
        const IrradianceSample s = field.Sample(zanith::core::vector3df(p[0], p[1], p[2]));
        for (float v : s.values)
            if (!std::isfinite(v))
                std::abort();
    }
    return 0;
}
