// Filter lists come from movie files: arbitrary bytes as a movie stream
// through readFilters, into an effect that owns its list and into one over
// a buffer of its owner. Nothing may read past the bytes, grow the foreign
// buffer, or keep more records than the count byte allows.
#include "vantle/display/Effect.h"
#include "vantle/io/File.h"
#include "vantle/io/Stream.h"
#include "vantle/render/readFilters.h"
#include "vantle/vantle.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool started = [] {
        vantle::init(nullptr);
        return true;
    }();
    (void)started;
    if (size > (1u << 20))
        return 0;
    std::vector<std::uint8_t> bytes(data, data + size);
    const std::int32_t count = size > 0 ? data[0] : 0;
    {
        vantle::File file(bytes.data(), int(bytes.size()));
        vantle::Stream in(&file, false);
        vantle::Effect owned;
        vantle::readFilters(&in, &owned);
        if (owned.filters.size() > count || owned.filters.capacity() > count || in.getPosition() > int(size))
            std::abort();
    }
    {
        constexpr std::int32_t kSlots = 3;
        alignas(vantle::FilterRecord) unsigned char storage[kSlots * sizeof(vantle::FilterRecord)];
        auto* records = reinterpret_cast<vantle::FilterRecord*>(storage);
        vantle::File file(bytes.data(), int(bytes.size()));
        vantle::Stream in(&file, false);
        vantle::Effect foreign;
        new (&foreign.filters) vantle::array<vantle::FilterRecord>(records, kSlots);
        vantle::readFilters(&in, &foreign);
        if (foreign.filters.data() != records || foreign.filters.capacity() != kSlots ||
            foreign.filters.size() > kSlots)
            std::abort();
    }
    return 0;
}
