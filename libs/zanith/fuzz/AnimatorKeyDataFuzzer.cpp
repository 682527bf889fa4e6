// Key data of a streamed animation block, read the way the animator set reads
// it: through a bounds-only view of the block, one shared key search over the
// first track's key times, then every track's value at the key found and by
// its own search from a key hint. The input is laid over a valid block of a
// position, a rotation and a float track (byte by byte, exclusive or; longer
// input extends it), so that short inputs stay near well-formed data. Every
// read must stay inside the block and the document.

#include "KeyedAnimationBuilders.h"
#include "zanith/collada/animation/CAnimationTrackEx.h"
#include "zanith/collada/animation/getAnimationTrackEx.h"
#include "zanith/res/File.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace zanith;

namespace {

struct SDocument
{
    SDocument()
    {
        test::SKeyedAnimationSpec spec;
        spec.times = {0, 100, 200};
        spec.resident = true;
        spec.tracks = {{"a", 1, 3, {0, 0, 0, 1, 2, 3, 4, 5, 6}, {}},
                       {"b", 5, 4, {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}, {}},
                       {"c", 32, 1, {1, 2, 3}, {}}};
        block = test::keyedSegment(spec).keyData;
        test::SceneDatabaseBuilder b;
        test::writeKeyedAnimation(b, spec, "");
        bytes = b.build();
        test::BytesReader reader(bytes);
        if (file.load(reader, nullptr) != 0)
            __builtin_trap();
        const res::SRecordTable table = file.getRoot().table(36, 32);
        for (std::uint32_t t = 0; t < table.size(); ++t)
            animations.push_back(table[t]);
    }

    test::Bytes block;
    test::Bytes bytes;
    res::File file;
    std::vector<res::SRecord> animations;
};

const SDocument& document()
{
    static const SDocument instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SDocument& doc = document();
    const std::size_t length = std::max(size, doc.block.size());
    // Key data is word aligned where it is read from.
    std::unique_ptr<std::uint32_t[]> storage(new std::uint32_t[(length + 3) / 4 + 1]());
    std::uint8_t* keys = reinterpret_cast<std::uint8_t*>(storage.get());
    std::memcpy(keys, doc.block.data(), doc.block.size());
    for (std::size_t i = 0; i < size; ++i)
        keys[i] ^= data[i];

    res::File view;
    view.view(keys, static_cast<std::uint32_t>(length));
    collada::SAnimationAccessor accessor;
    accessor.keyData = res::SRecord(&view, keys);

    volatile float sink = 0.f;
    for (const float time : {-5.f, 0.f, 37.5f, 150.f, 199.f, 1e9f}) {
        std::uint32_t key = 0;
        float fraction = 0.f;
        bool between = false;
        accessor.animation = doc.animations.front();
        const bool found = collada::CAnimationTrackEx::findKey(accessor, accessor.animation.relative(8, 0x20), time,
                                                               nullptr, key, fraction, between);
        for (const res::SRecord& animation : doc.animations) {
            const auto* track = static_cast<const collada::CAnimationTrackEx*>(collada::getAnimationTrackEx(animation));
            if (!track)
                continue;
            accessor.animation = animation;
            alignas(16) std::uint8_t value[256] = {};
            if (found) {
                const int k = static_cast<int>(key);
                if (between)
                    track->getKeyBasedValue(accessor, k, k + 1, fraction, value);
                else
                    track->getKeyValue(accessor, k, value);
            }
            std::int32_t hint = 1;
            track->getValueAtTimeFromHint(accessor, time, value, &hint, 1);
            float first;
            std::memcpy(&first, value, 4);
            sink = sink + first;
        }
    }
    return 0;
}
