#pragma once

#include "support/BdfFont.h"
#include "support/MemoryFileHost.h"
#include "support/RecordingRenderHandler.h"

#include "vantle/render/PlayerContext.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/TextureCache.h"

#include <cstdint>
#include <fstream>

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

// The bytes of DejaVu Sans, read once.
inline const Bytes& dejaVuSans()
{
    static const Bytes bytes = [] {
        std::ifstream in(kDejaVuSans, std::ios::binary | std::ios::ate);
        Bytes read(in ? std::size_t(in.tellg()) : 0);
        in.seekg(0);
        in.read(reinterpret_cast<char*>(read.data()), std::streamsize(read.size()));
        return read;
    }();
    return bytes;
}

// The context of every input's player for the text targets: a 256 x 256
// alpha glyph cache made once, with the recording renderer installed by the
// fuzz host.
inline vantle::PlayerContext* textFuzzContext()
{
    static vantle::PlayerContext* context = [] {
        vantle::PlayerInitParams params;
        params.alphaCacheWidth = 256;
        params.alphaCacheHeight = 256;
        auto* made = new vantle::PlayerContext(&params);
        made->addRef();
        return made;
    }();
    return context;
}

// Whether a region rectangle (x0, x1, y0, y1) lies inside the cache.
inline bool insideCache(const vantle::TextureCache& cache, const float* rect)
{
    return rect[0] >= 0 && rect[2] >= 0 && rect[0] < rect[1] && rect[2] < rect[3]
        && rect[1] <= float(cache.getWidth()) && rect[3] <= float(cache.getHeight());
}

} // namespace vantle_test
