// The glyph texture cache under churn: 20,000 glyph-sized requests on a
// 1024 x 512 alpha cache, each allocated, else taken back from the oldest
// glyph, else after a reset, and filed under its key, beside the same number
// of plain allocate calls on a fresh cache (reset whenever it is full).
#include "vantle/render/TextureCache.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct PlayerStarted
{
    PlayerStarted() { vantle::init(nullptr); }
};
const PlayerStarted s_started;

constexpr int kRequests = 20000;

struct Size
{
    std::int32_t width, height;
};

// Glyph boxes of 6 to 40 texels a side, the same every run.
std::vector<Size> glyphSizes()
{
    std::vector<Size> sizes;
    std::uint32_t x = 12345;
    for (int i = 0; i < kRequests; ++i) {
        x = x * 1103515245u + 12345u;
        sizes.push_back({std::int32_t(6 + (x >> 16) % 35), std::int32_t(6 + (x >> 8) % 35)});
    }
    return sizes;
}

void BM_TextureCacheChurn(benchmark::State& state)
{
    const std::vector<Size> sizes = glyphSizes();
    vantle::TextureCache cache(1024, 512, 1, false);
    std::int64_t evicted = 0;
    for (auto _ : state) {
        cache.reset();
        for (int i = 0; i < kRequests; ++i) {
            const Size s = sizes[std::size_t(i)];
            vantle::TextureCache::Region* region = cache.allocate(s.width, s.height);
            if (!region && (region = cache.evict(s.width, s.height)) != nullptr)
                ++evicted;
            if (!region) {
                cache.reset();
                region = cache.allocate(s.width, s.height);
            }
            vantle::TextureCache::Key key;
            std::memcpy(key.bytes, &i, sizeof i);
            cache.addUsed(key, region);
            region->stamp = cache.clock++;
        }
    }
    benchmark::DoNotOptimize(evicted);
    // Plain allocations on a fresh cache are the same cache without the churn (no eviction, no keys filed): our code
    // doing less, a self-check.
    state.SetLabel("check=BM_TextureCacheAllocate");
}
BENCHMARK(BM_TextureCacheChurn);

void BM_TextureCacheAllocate(benchmark::State& state)
{
    const std::vector<Size> sizes = glyphSizes();
    vantle::TextureCache cache(1024, 512, 1, false);
    vantle::TextureCache::Region* last = nullptr;
    for (auto _ : state) {
        cache.reset();
        for (int i = 0; i < kRequests; ++i) {
            const Size s = sizes[std::size_t(i)];
            vantle::TextureCache::Region* region = cache.allocate(s.width, s.height);
            if (!region) {
                cache.reset();
                region = cache.allocate(s.width, s.height);
            }
            last = region;
        }
    }
    benchmark::DoNotOptimize(last);
}
BENCHMARK(BM_TextureCacheAllocate);

} // namespace
