#include "vantle/display/readFilterList.h"

#include "vantle/display/Effect.h"
#include "vantle/io/Stream.h"

#include <cstdint>

namespace vantle {

namespace {

// The body size of a filter type after its type byte, or -1 when unknown.
// Gradient filters carry their colour count first.
int filterBodySize(std::uint32_t type, Stream* in, std::uint8_t* first, int* firstCount)
{
    *firstCount = 0;
    switch (type) {
    case 0: return 23; // drop shadow
    case 1: return 9;  // blur
    case 2: return 15; // glow
    case 3: return 27; // bevel
    case 4:            // gradient glow
    case 7: {          // gradient bevel
        std::uint8_t colors = in->readU8();
        first[0] = colors;
        *firstCount = 1;
        return 1 + colors * 5 + 19;
    }
    case 5: { // convolution
        std::uint8_t x = in->readU8();
        std::uint8_t y = in->readU8();
        first[0] = x;
        first[1] = y;
        *firstCount = 2;
        return 2 + 4 + 4 + 4 * x * y + 4 + 1;
    }
    case 6: return 80; // colour matrix
    default: return -1;
    }
}

} // namespace

void readFilterList(Stream* in, Effect* effect)
{
    int count = in->readU8();
    for (int i = 0; i < count && !in->isOverrun(); ++i) {
        FilterRecord record;
        record.type = in->readU8();
        int kept = 0;
        int size = filterBodySize(record.type, in, record.bytes, &kept);
        if (size < 0 || in->isOverrun())
            return;
        for (int k = kept; k < size; ++k) {
            std::uint8_t byte = in->readU8();
            if (k < int(sizeof(record.bytes)))
                record.bytes[k] = byte;
        }
        if (in->isOverrun())
            return;
        effect->filters.push_back(record);
    }
}

} // namespace vantle
