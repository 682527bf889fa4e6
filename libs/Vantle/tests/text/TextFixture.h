#pragma once

#include "support/BdfFont.h"
#include "support/BytesStream.h"
#include "support/MemoryFileHost.h"
#include "support/RecordingRenderHandler.h"

#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
#include "vantle/player/TagLoaders.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/vantle.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vantle_test {

inline Bytes readFontFile(const char* path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes bytes(in ? std::size_t(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

// A started player for the text tests: a memory host serving DejaVu Sans as
// "Sans", the renderer Handler (installed before the context makes its
// cache bitmaps), a context with a 256 x 256 alpha and a 64 x 64 RGBA glyph
// cache, and a movie definition that tags are loaded into.
template <class Handler> struct TextFixture : ::testing::Test
{
    MemoryFileHost host;
    CallLog calls;
    Handler handler{calls};
    vantle::SmartPtr<vantle::PlayerContext> context;
    vantle::SmartPtr<vantle::Player> player;
    vantle::SmartPtr<vantle::MovieDefImpl> movie;

    void SetUp() override
    {
        vantle::tag_loaders::registerAll();
        host.files["fonts/DejaVuSans.ttf"] = readFontFile(kDejaVuSans);
        ASSERT_FALSE(host.files["fonts/DejaVuSans.ttf"].empty()) << kDejaVuSans;
        host.fonts["Sans"] = {"fonts/DejaVuSans.ttf"};
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        vantle::init(&params);
        params.alphaCacheWidth = 256;
        params.alphaCacheHeight = 256;
        params.rgbaCacheWidth = 64;
        params.rgbaCacheHeight = 64;
        context = new vantle::PlayerContext(&params);
        player = new vantle::Player(context.get());
        movie = new vantle::MovieDefImpl(player.get());
    }
    void TearDown() override
    {
        movie = nullptr;
        player = nullptr;
        context = nullptr;
        vantle::shutdown();
    }

    // Reads one tag through the loader of its type into the movie (or into).
    void load(int tagType, const Bytes& body, vantle::MovieDefinitionSub* into = nullptr)
    {
        BitWriter out;
        writeTag(out, tagType, body, true);
        BytesStream in(out.bytes());
        ASSERT_EQ(in.stream.openTag(), tagType);
        vantle::tag_loaders::find(tagType)(&in.stream, tagType, into ? into : movie.get());
        in.stream.closeTag();
    }
};

} // namespace vantle_test
