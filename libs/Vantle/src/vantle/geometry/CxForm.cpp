/*
 * Reads colour transforms from a bit stream, combines them and applies them to packed colours.
 * Reading starts from identity, so a part whose flag is clear keeps multiplier 1 or offset 0.
 */
#include "vantle/geometry/CxForm.h"

#include "vantle/core/log.h"
#include "vantle/geometry/finite.h"
#include "vantle/io/Stream.h"

#include <algorithm>

namespace vantle {

const CxForm CxForm::identity;

void CxForm::read(Stream* in, int channels)
{
    in->align();
    bool hasOffsets = in->readUInt(1) != 0;
    bool hasMultipliers = in->readUInt(1) != 0;
    int bits = int(in->readUInt(4));
    *this = identity;
    // Multipliers precede offsets in the stream, although their flags come the other way round; a
    // raw 128 becomes 128 / 256 = 0.5.
    if (hasMultipliers)
        for (int c = 0; c < channels; ++c)
            m[c][0] = finiteOrZero(float(in->readSInt(bits)) / 256.0f);
    if (hasOffsets)
        for (int c = 0; c < channels; ++c)
            m[c][1] = finiteOrZero(float(in->readSInt(bits)));
}

void CxForm::readRGBA(Stream* in)
{
    read(in, 4);
}

void CxForm::readRGB(Stream* in)
{
    read(in, 3);
}

void CxForm::concatenate(const CxForm& other)
{
    // Offsets go first because they need the old multipliers: 0.5 and 10 here with 2 and 20 in
    // other give offset 10 + 20 * 0.5 = 20, then multiplier 1.
    for (int c = 0; c < 4; ++c)
        m[c][1] = finiteOrZero(m[c][1] + other.m[c][1] * m[c][0]);
    for (int c = 0; c < 4; ++c)
        m[c][0] = finiteOrZero(m[c][0] * other.m[c][0]);
}

std::uint32_t CxForm::transform(std::uint32_t color) const
{
    std::uint32_t result = 0;
    for (int c = 0; c < 4; ++c) {
        float value = float((color >> (8 * c)) & 0xFF) * m[c][0] + m[c][1];
        // Not-a-number fails both tests and stays as it would at 0.
        value = value > 255.0f ? 255.0f : (value >= 0.0f ? value : 0.0f);
        result |= std::uint32_t(value) << (8 * c);
    }
    return result;
}

void CxForm::clamp()
{
    for (auto& channel : m) {
        // Clamping first turns positive infinity into 1, while not-a-number passes through the
        // clamp and becomes 0.
        channel[0] = finiteOrZero(std::clamp(channel[0], 0.0f, 1.0f));
        channel[1] = finiteOrZero(std::clamp(channel[1], -255.0f, 255.0f));
    }
}

void CxForm::print() const
{
    logMsg("cxform:\n");
    for (const auto& channel : m)
        logMsg("| %4.4f %4.4f|\n", double(channel[0]), double(channel[1]));
}

} // namespace vantle
