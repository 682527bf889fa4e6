// Shape draw records checked in pixels: a gradient-filled and a solid shape
// tessellated by the player's tessellator, recorded, and drawn by the test rasteriser
// into a 64 x 64 pbuffer.
#include "support/BytesStream.h"
#include "support/CapturingHost.h"
#include "support/TestRasteriser.h"

#include "EGLTestContext.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"

#include <gtest/gtest.h>

namespace {

using vantle_test::ShapeRecordWriter;

// A square of side 64 pixels (1280 twips) from (0, 0) filled with style 1.
vantle::SmartPtr<vantle::ShapeCharacterDef> square(vantle::Player* player, vantle::MovieDefImpl* movie,
    const vantle_test::FillStyleRecord& fill, int side = 1280)
{
    vantle_test::BytesStream in(vantle_test::shapeBody(1, 32, {0, side, 0, side}, {fill}, {}, 1, 0,
        [side](ShapeRecordWriter& r) {
            r.change(true, 0, 0, 1, -1, -1);
            r.line(side, 0);
            r.line(0, side);
            r.line(-side, 0);
            r.line(0, -side);
            r.end();
        }));
    in.stream.readU16();
    vantle::SmartPtr<vantle::ShapeCharacterDef> shape(new vantle::ShapeCharacterDef(player));
    shape->read(&in.stream, 32, true, movie);
    return shape;
}

TEST(ShapePixels, GradientAndSolidFillsDrawTheirColours)
{
    platform::test::EGLTestContext gl;
    const char* why = "";
    ASSERT_TRUE(gl.make(why, 64, 64)) << why;
    vantle_test::PlayerSession session;
    vantle_test::CallLog log;
    vantle_test::DrawRecordingHandler handler(log);
    vantle::SmartPtr<vantle::Player> player(new vantle::Player());
    vantle::SmartPtr<vantle::MovieDefImpl> movie(new vantle::MovieDefImpl(player.get()));

    // A linear gradient from red to blue whose square (32768 twips) spans
    // the 1280 twips of the shape: scale 1280 / 32768, centred at 640.
    vantle_test::FillStyleRecord gradient;
    gradient.type = 0x10;
    gradient.matrix.hasScale = true;
    gradient.matrix.scaleX = gradient.matrix.scaleY = 0x0A00; // 0.0390625
    gradient.matrix.translateX = gradient.matrix.translateY = 640;
    gradient.stops = {{0, 255, 0, 0, 255}, {255, 0, 0, 255, 255}};
    auto red = square(player.get(), movie.get(), gradient);
    vantle_test::FillStyleRecord green;
    green.g = 255;
    auto solid = square(player.get(), movie.get(), green, 320); // 16 pixels

    for (auto* shape : {red.get(), solid.get()})
        shape->displayWithStyles(vantle::Matrix::identity, vantle::CxForm::identity, 1.0f, shape->getFillStyles(),
            shape->getLineStyles());
    ASSERT_EQ(handler.draws.size(), 2u);
    EXPECT_NE(handler.draws[0].bitmap, nullptr);
    EXPECT_EQ(handler.draws[1].bitmap, nullptr);

    vantle_test::TestRasteriser rasteriser(64);
    ASSERT_TRUE(rasteriser.ok);
    rasteriser.clear();
    for (const auto& d : handler.draws)
        rasteriser.draw(d);
    EXPECT_EQ(rasteriser.pixel(8, 8), 0xFF00FF00u);   // the solid square on top
    // Pixel centre 17.5 is texel 70 of 256: red 255 - 70, blue 70.
    EXPECT_EQ(rasteriser.pixel(17, 40), 0xFF4600B9u) << std::hex << rasteriser.pixel(17, 40);
    const std::uint32_t left = rasteriser.pixel(1, 40);
    const std::uint32_t right = rasteriser.pixel(62, 40);
    EXPECT_GE(left & 0xFF, 0xF0u) << std::hex << left;          // red at the start
    EXPECT_LE((left >> 16) & 0xFF, 0x10u) << std::hex << left;
    EXPECT_GE((right >> 16) & 0xFF, 0xF0u) << std::hex << right; // blue at the end
    EXPECT_EQ(rasteriser.pixel(40, 20), rasteriser.pixel(40, 60)); // a horizontal gradient
}

} // namespace
