// Shape and morph tags are outside data: fuzz_shape reads its input as the
// body of a DefineShape 1 to 4 or DefineMorphShape 1 or 2 (the first byte
// chooses the tag; the next eight give two hit-test points), then computes
// the bounds, hit-tests the points, and draws the shape at two scales (a
// morph at two ratios) through the tessellator and the recording
// render handler.
#include "support/MemoryFileHost.h"
#include "support/RecordingDraws.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/geometry/Morph2CharacterDef.h"
#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/io/File.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kTags[] = {2, 22, 32, 83, 46, 84};
constexpr std::size_t kHeader = 9;

float coordinate(const std::uint8_t* bytes)
{
    return float(std::int16_t(std::uint16_t(bytes[0] | bytes[1] << 8))) / 16.0f;
}

const vantle::Matrix& scaled(float scale)
{
    static vantle::Matrix matrices[2];
    vantle::Matrix& m = matrices[scale > 1.0f ? 1 : 0];
    m.m[0][0] = m.m[1][1] = scale;
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeader)
        return 0;
    vantle_test::MemoryFileHost& host = vantle_test::installedFuzzHost();
    {
        const int tag = kTags[data[0] % 6];
        const bool morph = tag == 46 || tag == 84;
        vantle_test::CallLog log;
        vantle_test::DrawRecordingHandler handler(log);
        vantle::SmartPtr<vantle::Player> player(new vantle::Player());
        vantle::SmartPtr<vantle::MovieDefImpl> movie(new vantle::MovieDefImpl(player.get()));

        vantle::File file(data + kHeader, int(size - kHeader));
        vantle::Stream in(&file, false);
        vantle::SmartPtr<vantle::ShapeCharacterDef> shape;
        if (morph) {
            auto* definition = new vantle::Morph2CharacterDef(player.get());
            shape = definition;
            definition->read(&in, tag, true, movie.get());
        } else {
            shape = new vantle::ShapeCharacterDef(player.get());
            shape->read(&in, tag, true, movie.get());
        }

        vantle::Rect bound;
        vantle::ShapeCharacterDef::computeBound(shape->getPaths(), &bound);
        shape->pointTestLocal(coordinate(data + 1), coordinate(data + 3), true);
        shape->pointTestLocal(coordinate(data + 5), coordinate(data + 7), true);

        vantle::SmartPtr<vantle::SpriteInstance> sprite(static_cast<vantle::SpriteInstance*>(
            player->createSpriteInstance(movie.get(), nullptr, nullptr, -1)));
        vantle::Character* instance = shape->createCharacterInstance(sprite.get(), 1);
        vantle::DisplayList& list = sprite->getDisplayList();
        list.addDisplayObject(instance, 1, true, nullptr, &scaled(1.0f), nullptr, 0.25f, 0);
        instance->display();
        list.moveDisplayObject(1, nullptr, &scaled(8.0f), nullptr, 0.75f);
        instance->display();
        list.clear();
    }
    host.lines.clear();
    return 0;
}
