// Sprite timelines: 1,000 sprites of 60 frames that place, move and remove a
// child every frame, advanced 600 frames; and going back 50 frames by
// undoing them beside rebuilding the target frame from frame 0 with the
// state part of each frame (a self-check: the two reach the same frame by
// other work).
#include "support/MemoryFileHost.h"
#include "moviebuilder/MovieBuilder.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using vantle_test::BitWriter;
using vantle_test::Bytes;

// Sprite 2 is an empty clip; sprite 1 has 60 frames, each removing the clip
// at depth 1, placing it again and moving it. The movie places sprite 1
// `copies` times.
Bytes timelineMovie(int copies)
{
    BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
    BitWriter empty;
    vantle_test::writeShowFrame(empty);
    vantle_test::writeTag(empty, 0, {});
    vantle_test::writeDefineSprite(out, 2, 1, empty.bytes());
    BitWriter frames;
    vantle_test::MatrixRecord matrix;
    for (int frame = 0; frame < 60; ++frame) {
        vantle_test::writeRemoveObject2(frames, 1);
        vantle_test::writePlaceObject2(frames, {26, false, 1, 2});
        matrix.translateX = frame * 20;
        vantle_test::writePlaceObject2(frames, {26, true, 1, -1, nullptr, nullptr, &matrix});
        vantle_test::writeShowFrame(frames);
    }
    vantle_test::writeTag(frames, 0, {});
    vantle_test::writeDefineSprite(out, 1, 60, frames.bytes());
    for (int i = 0; i < copies; ++i)
        vantle_test::writePlaceObject2(out, {26, false, std::uint16_t(i + 1), 1});
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false);
}

struct Data
{
    Data()
    {
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        vantle::init(&params);
        host.files["many.swf"] = timelineMovie(1000);
        host.files["one.swf"] = timelineMovie(1);
    }
    vantle_test::MemoryFileHost host;
};

Data& data()
{
    static Data* d = new Data();
    return *d;
}

// The movie's top-level sprite with frame 0 placed.
vantle::SmartPtr<vantle::SpriteInstance> topSprite(vantle::Player* player, const char* name)
{
    vantle::MovieDefinitionSub* movie = player->createMovie(name);
    vantle::SmartPtr<vantle::SpriteInstance> top(
        static_cast<vantle::SpriteInstance*>(player->createSpriteInstance(movie, nullptr, nullptr, -1)));
    top->executeFrameTags(0, 0);
    return top;
}

void BM_AdvanceThousandTimelines(benchmark::State& state)
{
    data();
    vantle::SmartPtr<vantle::Player> player(new vantle::Player());
    vantle::SmartPtr<vantle::SpriteInstance> top = topSprite(player.get(), "many.swf");
    for (auto _ : state) {
        for (int frame = 0; frame < 600; ++frame)
            top->advance(0.0f);
    }
    top->clearDisplayList();
}
BENCHMARK(BM_AdvanceThousandTimelines)->Unit(benchmark::kMillisecond);

// The one timeline sprite of "one.swf", taken to frame 59.
vantle::SpriteInstance* timelineAtEnd(vantle::SpriteInstance* top)
{
    auto* sprite = static_cast<vantle::SpriteInstance*>(top->getDisplayList().getCharacter(0));
    sprite->gotoFrame(59);
    return sprite;
}

void BM_GotoBackFiftyFrames(benchmark::State& state)
{
    data();
    vantle::SmartPtr<vantle::Player> player(new vantle::Player());
    vantle::SmartPtr<vantle::SpriteInstance> top = topSprite(player.get(), "one.swf");
    vantle::SpriteInstance* sprite = timelineAtEnd(top.get());
    for (auto _ : state) {
        sprite->gotoFrame(9);
        state.PauseTiming();
        sprite->gotoFrame(59);
        state.ResumeTiming();
    }
    top->clearDisplayList();
    state.SetLabel("check=BM_RebuildFromFrameZero");
}
BENCHMARK(BM_GotoBackFiftyFrames)->Unit(benchmark::kMicrosecond);

void BM_RebuildFromFrameZero(benchmark::State& state)
{
    data();
    vantle::SmartPtr<vantle::Player> player(new vantle::Player());
    vantle::SmartPtr<vantle::SpriteInstance> top = topSprite(player.get(), "one.swf");
    vantle::SpriteInstance* sprite = timelineAtEnd(top.get());
    for (auto _ : state) {
        sprite->clearDisplayList();
        for (int frame = 0; frame <= 9; ++frame)
            sprite->executeFrameTags(frame, 1);
    }
    top->clearDisplayList();
}
BENCHMARK(BM_RebuildFromFrameZero)->Unit(benchmark::kMicrosecond);

} // namespace
