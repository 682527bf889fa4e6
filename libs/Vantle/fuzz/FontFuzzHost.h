#pragma once

#include "support/MemoryFileHost.h"
#include "support/RecordingRenderHandler.h"

#include "vantle/render/TextureCache.h"

#include <cstdint>

namespace vantle_test {

// The fuzz host, with the recording renderer installed, serving data as the
// file fileName of the font "Font"; what the previous input left in its logs
// is cleared.
inline MemoryFileHost& fontFuzzHost(const char* fileName, const std::uint8_t* data, std::size_t size,
                                    bool loadIntoMemory)
{
    MemoryFileHost& host = installedFuzzHost();
    static CallLog calls;
    static RecordingRenderHandler handler(calls);
    calls.clear();
    host.lines.clear();
    host.requested.clear();
    host.fontRequests.clear();
    host.files[fileName] = Bytes(data, data + size);
    host.fonts["Font"] = {fileName, loadIntoMemory};
    return host;
}

// Whether a region rectangle (x0, x1, y0, y1) lies inside the cache.
inline bool insideCache(const vantle::TextureCache& cache, const float* rect)
{
    return rect[0] >= 0 && rect[2] >= 0 && rect[0] < rect[1] && rect[2] < rect[3]
        && rect[1] <= float(cache.getWidth()) && rect[3] <= float(cache.getHeight());
}

} // namespace vantle_test
