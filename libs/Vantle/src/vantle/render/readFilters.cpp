#include "vantle/render/readFilters.h"

#include "vantle/core/log.h"
#include "vantle/display/Effect.h"
#include "vantle/io/Stream.h"

#include <cstdint>

namespace vantle {

namespace {

float readFixed8(Stream* in)
{
    return float(in->readS16()) * (1.0f / 256.0f);
}

// The movie's RGBA bytes as the record's 0xAARRGGBB value.
std::uint32_t readColor(Stream* in)
{
    std::uint8_t rgba[4];
    for (std::uint8_t& byte : rgba)
        byte = in->readU8();
    return std::uint32_t(rgba[2]) | std::uint32_t(rgba[1]) << 8 | std::uint32_t(rgba[0]) << 16 |
        std::uint32_t(rgba[3]) << 24;
}

// Passes over count bytes in bounded steps: a convolution can claim far more
// than the stream holds, and nothing is allocated for what is dropped.
void skip(Stream* in, std::int32_t count)
{
    std::uint8_t sink[256];
    while (count > 0 && !in->isOverrun()) {
        const std::int32_t step = count < std::int32_t(sizeof sink) ? count : std::int32_t(sizeof sink);
        in->readBytes(sink, step);
        count -= step;
    }
}

// The flags byte of shadows and glows: inner, knockout and composite source
// (bits 7, 6, 5) into the three bytes from `inner` on, the passes (bits 4-0).
void readFlags(Stream* in, FilterRecord& record, int inner, int passes)
{
    const std::uint8_t flags = in->readU8();
    for (int bit = 0; bit < 3; ++bit)
        record.bytes[inner + bit] = (flags >> (7 - bit)) & 1;
    record.set<std::int32_t>(passes, flags & 0x1F);
}

void readDropShadow(Stream* in, FilterRecord& record)
{
    record.set<std::uint32_t>(FilterRecord::COLOR, readColor(in));
    record.setFloat(FilterRecord::BLUR_X, in->readFixed());
    record.setFloat(FilterRecord::BLUR_Y, in->readFixed());
    record.setFloat(FilterRecord::SHADOW_ANGLE, in->readFixed());
    record.setFloat(FilterRecord::SHADOW_DISTANCE, in->readFixed());
    record.setFloat(FilterRecord::SHADOW_STRENGTH, readFixed8(in));
    readFlags(in, record, FilterRecord::SHADOW_INNER, FilterRecord::SHADOW_PASSES);
}

void readBlur(Stream* in, FilterRecord& record)
{
    record.setFloat(FilterRecord::BLUR_X, in->readFixed());
    record.setFloat(FilterRecord::BLUR_Y, in->readFixed());
    record.set<std::int32_t>(FilterRecord::BLUR_QUALITY, in->readU8() >> 3);
}

void readGlow(Stream* in, FilterRecord& record)
{
    record.set<std::uint32_t>(FilterRecord::COLOR, readColor(in));
    record.setFloat(FilterRecord::BLUR_X, in->readFixed());
    record.setFloat(FilterRecord::BLUR_Y, in->readFixed());
    record.setFloat(FilterRecord::GLOW_STRENGTH, readFixed8(in));
    readFlags(in, record, FilterRecord::GLOW_INNER, FilterRecord::GLOW_PASSES);
    record.set<std::int32_t>(FilterRecord::BLUR_QUALITY, 1);
}

// The file holds the rows (red, green, blue, alpha), each four coefficients
// and an offset; the record keeps the coefficients column by column and the
// offsets as fractions of 1.
void readColorMatrix(Stream* in, FilterRecord& record)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            record.setFloat(FilterRecord::COLOR_MATRIX_VALUES + 4 * (column * 4 + row), in->readFloat());
        record.setFloat(FilterRecord::COLOR_MATRIX_OFFSETS + 4 * row, in->readFloat() / 256.0f);
    }
}

// Reads one entry's body; true when the record is kept.
bool readBody(Stream* in, FilterRecord& record)
{
    switch (record.type) {
    case FilterRecord::DROP_SHADOW:
        readDropShadow(in, record);
        return true;
    case FilterRecord::BLUR:
        readBlur(in, record);
        return true;
    case FilterRecord::GLOW:
        readGlow(in, record);
        return true;
    case FilterRecord::COLOR_MATRIX:
        readColorMatrix(in, record);
        return true;
    case FilterRecord::BEVEL:
        skip(in, 27);
        return false;
    case FilterRecord::GRADIENT_GLOW:
    case FilterRecord::GRADIENT_BEVEL:
        skip(in, 19 + 5 * std::int32_t(in->readU8()));
        return false;
    case FilterRecord::CONVOLUTION: {
        const std::int32_t columns = in->readU8();
        const std::int32_t rows = in->readU8();
        skip(in, 13 + 4 * columns * rows);
        return false;
    }
    default:
        // Kinds the format does not define carry no body.
        return false;
    }
}

} // namespace

void readFilters(Stream* in, Effect* effect)
{
    array<FilterRecord>& list = effect->filters;
    const std::int32_t count = in->readU8();
    if (in->isOverrun()) {
        logError("error: filter list cut short before its count\n");
        return;
    }
    if (!list.isFixed()) {
        list.resize(0);
        list.reserve(count);
    }
    if (count == 0)
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        FilterRecord record;
        record.type = in->readU8();
        const bool kept = readBody(in, record);
        if (in->isOverrun()) {
            logError("error: filter list cut short in entry %d of %d\n", int(i), int(count));
            return;
        }
        if (kept)
            list.push_back(record);
    }
}

} // namespace vantle
