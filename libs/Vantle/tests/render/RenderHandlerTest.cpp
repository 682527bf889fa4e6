// The render handler's shared state and the bitmap infos made with and
// without a renderer.
#include "support/CapturingHost.h"
#include "support/RecordingDraws.h"
#include "support/RecordingRenderHandler.h"
#include "support/SizedTexture.h"

#include "vantle/core/ImageRGB.h"
#include "vantle/core/ImageRGBA.h"
#include "vantle/core/MemBuf.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/render/DummyBitmapInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Params = vantle::BitmapInfo::Params;

TEST(RenderHandlerTest, TheBaseStartsWithItsDefaults)
{
    vantle_test::RecordingRenderHandler handler;
    EXPECT_EQ(handler.pixelSnap, 1);
    EXPECT_EQ(handler.focalLength, 1000.0f);
    EXPECT_EQ(handler.fieldOfView, 90.0f);
    EXPECT_EQ(handler.cosHalfFieldOfView, 1.0f);
    EXPECT_EQ(handler.suspended3D, 1);
    EXPECT_EQ(handler.xScale, 1.0f);
    EXPECT_EQ(handler.yScale, 1.0f);
    EXPECT_EQ(handler.inverseScale, 1.0f);
    EXPECT_EQ(handler.get3DStack().size(), 0);
    EXPECT_EQ(handler.getDisplayOrientation(), 0);
}

TEST(RenderHandlerTest, SetPerspectiveDerivesTheFocalLengthAndEmptiesThe3DStack)
{
    vantle_test::RecordingRenderHandler handler;
    vantle::Matrix4 m;
    handler.pushMatrix3D(m, nullptr);
    handler.pushMatrix3D(m, nullptr);
    handler.setPerspective(90.0f, 800, 600);
    EXPECT_NEAR(handler.focalLength, 800.0f, 1e-3f);
    EXPECT_NEAR(handler.cosHalfFieldOfView, 0.70710678f, 1e-6f);
    EXPECT_EQ(handler.fieldOfView, 90.0f);
    EXPECT_EQ(handler.stageWidth, 800);
    EXPECT_EQ(handler.stageHeight, 600);
    EXPECT_EQ(std::vector<float>(handler.clipRect, handler.clipRect + 4), (std::vector<float>{0, 800, 0, 600}));
    EXPECT_EQ(handler.get3DStack().size(), 0);
    // The storage stays for the next frame.
    EXPECT_GE(handler.get3DStack().capacity(), 2);

    // No field of view, no focal length: the previous one stays finite.
    handler.setPerspective(0.0f, 800, 600);
    EXPECT_NEAR(handler.focalLength, 800.0f, 1e-3f);
    EXPECT_EQ(handler.cosHalfFieldOfView, 1.0f);
}

TEST(RenderHandlerTest, The3DStackPushesAndPopsMatrixAndOwnerTogether)
{
    vantle_test::RecordingRenderHandler handler;
    vantle::Matrix4 m;
    // Popping the empty stack does nothing.
    handler.popMatrix3D();
    EXPECT_EQ(handler.get3DStack().size(), 0);

    // The stack grows to n + n/2 when n passes its capacity.
    std::vector<std::int32_t> capacities;
    for (int i = 0; i < 7; ++i) {
        handler.pushMatrix3D(m, nullptr);
        capacities.push_back(handler.get3DStack().capacity());
    }
    EXPECT_EQ(capacities, (std::vector<std::int32_t>{1, 3, 3, 6, 6, 6, 10}));
    for (int i = 0; i < 7; ++i)
        handler.popMatrix3D();
    EXPECT_EQ(handler.get3DStack().size(), 0);
    handler.popMatrix3D();
    EXPECT_EQ(handler.get3DStack().size(), 0);
}

// The bitmap constructors, each against what its record should hold; the
// images are the caller's (made inside the test's session).
struct Images
{
    vantle::ImageRGBA rgba{5, 3};
    vantle::ImageRGB rgb{4, 2};
};
struct Made
{
    std::string label;
    vantle::BitmapInfo* (*make)(Images&);
    Params::Format format;
    std::int32_t width, height;
    const char* name;
};

const std::uint8_t kAlpha[6] = {1, 2, 3, 4, 5, 6};

const Made kMade[] = {
    {"alpha", [](Images&) { return vantle::render::createBitmapInfoAlpha(3, 2, kAlpha); }, Params::ALPHA, 3, 2, ""},
    {"empty", [](Images&) { return vantle::render::createBitmapInfoEmpty(40, 30); }, Params::ALPHA, 40, 30, ""},
    {"player image",
        [](Images&) {
            return vantle::render::createBitmapInfoPlayerImage(7, 9, new vantle::MemBuf(kAlpha, 6), "jpeg");
        },
        Params::MEMORY, 7, 9, "jpeg"},
    {"RGBA", [](Images& i) { return vantle::render::createBitmapInfoRGBA(&i.rgba, "RGBA"); }, Params::RGBA, 5, 3,
        "RGBA"},
    {"RGB", [](Images& i) { return vantle::render::createBitmapInfoRGB(&i.rgb, nullptr); }, Params::RGB, 4, 2, ""},
};

TEST(RenderHandlerTest, WithoutARendererBitmapsAreDummiesOfTheAskedSize)
{
    vantle_test::PlayerSession session;
    Images images;
    for (const Made& m : kMade) {
        vantle::SmartPtr<vantle::BitmapInfo> bitmap(m.make(images));
        ASSERT_NE(bitmap.get(), nullptr) << m.label;
        EXPECT_NE(dynamic_cast<vantle::render::DummyBitmapInfo*>(bitmap.get()), nullptr) << m.label;
        EXPECT_EQ(bitmap->format, m.format) << m.label;
        EXPECT_EQ(bitmap->getWidth(), m.width) << m.label;
        EXPECT_EQ(bitmap->getHeight(), m.height) << m.label;
        EXPECT_STREQ(bitmap->name.c_str(), m.name) << m.label;
        EXPECT_FALSE(bitmap->hasTexture()) << m.label;
        EXPECT_EQ(bitmap->lock(), nullptr) << m.label;
        EXPECT_EQ(std::vector<float>(bitmap->textureRect, bitmap->textureRect + 4), (std::vector<float>{0, 0, 1, 1}));
    }
}

TEST(RenderHandlerTest, WithARendererBitmapsComeFromItsRecord)
{
    vantle_test::PlayerSession session;
    vantle_test::CallLog log;
    vantle_test::RecordingRenderHandler handler(log);
    Images images;
    for (const Made& m : kMade) {
        log.clear();
        vantle::SmartPtr<vantle::BitmapInfo> bitmap(m.make(images));
        auto* counting = dynamic_cast<vantle_test::CountingBitmapInfo*>(bitmap.get());
        ASSERT_NE(counting, nullptr) << m.label;
        EXPECT_EQ(counting->format, m.format) << m.label;
        EXPECT_EQ(counting->getWidth(), m.width) << m.label;
        EXPECT_STREQ(counting->name.c_str(), m.name) << m.label;
        ASSERT_EQ(log.size(), 1u) << m.label;
        EXPECT_EQ(log[0].rfind("createBitmap " + std::to_string(int(m.format)), 0), 0u) << log[0];
    }
    // The placeholder is 8 x 8 transparent bytes behind the asked size.
    vantle::SmartPtr<vantle::BitmapInfo> empty(vantle::render::createBitmapInfoEmpty(40, 30));
    auto* counting = dynamic_cast<vantle_test::CountingBitmapInfo*>(empty.get());
    EXPECT_EQ(counting->imageWidth, 8);
    EXPECT_EQ(counting->imageHeight, 8);
    EXPECT_NE(counting->lock(), nullptr);
    counting->unlock();
    EXPECT_EQ(counting->locks, 1);
    EXPECT_EQ(counting->unlocks, 1);
}

// A record holds its own reference to its texture: every copy adds one,
// every copy gone gives one back, and a bitmap made from a record keeps the
// texture after the record has gone.
TEST(RenderHandlerTest, ARecordOwnsItsTextureReference)
{
    vantle_test::PlayerSession session;
    vantle_test::CallLog log;
    vantle_test::DrawRecordingHandler handler(log);
    boost::intrusive_ptr<zanith::video::ITexture> texture(new vantle_test::SizedTexture(64, 32));
    auto count = [&texture] { return texture->getReferenceCount(); };
    vantle::SmartPtr<vantle::BitmapInfo> bitmap;
    {
        Params params = handler.createBitmapParams(texture);
        EXPECT_EQ(params.format, Params::TEXTURE);
        EXPECT_EQ(params.width, 64);
        EXPECT_EQ(params.height, 32);
        EXPECT_EQ(params.texture, texture);
        EXPECT_EQ(count(), 2);
        {
            Params copy = params;
            EXPECT_EQ(count(), 3);
            Params assigned;
            assigned = copy;
            EXPECT_EQ(count(), 4);
            // Assigning over a record gives back the texture it held.
            assigned = Params();
            EXPECT_EQ(count(), 3);
        }
        EXPECT_EQ(count(), 2);
        bitmap = handler.createBitmapInfo(params);
        EXPECT_EQ(count(), 3);
    }
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(static_cast<vantle_test::RecordedBitmap*>(bitmap.get())->texture, texture);
    bitmap = nullptr;
    EXPECT_EQ(count(), 1);

    // No texture, or a renderer that shows none (the base), gives an empty
    // record that holds nothing.
    EXPECT_EQ(handler.createBitmapParams(nullptr).format, Params::NONE);
    vantle_test::RecordingRenderHandler base(log);
    const Params none = base.createBitmapParams(texture);
    EXPECT_EQ(none.format, Params::NONE);
    EXPECT_EQ(none.texture, nullptr);
    EXPECT_EQ(count(), 1);
}

} // namespace
