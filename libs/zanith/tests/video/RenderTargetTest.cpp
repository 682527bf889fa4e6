/*
 * Tests which attachments a render target accepts and what it reports about them. A fixture gives
 * each of its tests a new recording driver with frame buffer objects enabled and a logger, and
 * small helpers make textures and render buffers of a chosen format and size. The tests attach
 * these to a target, then compare the result, the last logged line and the target's state. Many
 * steps build on earlier ones, because an accepted attachment fixes the size and format for those
 * that follow.
 */
#include "zanith/video/EAntialiasingSetting.h"
#include "zanith/video/IMultipleRenderTarget.h"
#include "zanith/video/image/pixelFormat.h"

#include "RecordingLogger.h"
#include "RecordingVideoDriver.h"

#include <gtest/gtest.h>

using namespace zanith;
using namespace zanith::video;
using videotest::makeInitialisedDriver;
using videotest::RecordingDriver;
using videotest::RecordingFramebuffer;

namespace {

// Binding does nothing here, so the tests exercise just the attachment and viewport handling of
// the base class.
class TestTarget : public IMultipleRenderTarget
{
public:
    TestTarget(IVideoDriver* driver, std::uint16_t antialiasing = 0) : IMultipleRenderTarget(driver, antialiasing) {}
    void bind() override {}
    void unbind(std::uint32_t, std::uint32_t) override {}
};

class TestRenderBuffer : public IRenderBuffer
{
public:
    TestRenderBuffer(std::uint32_t format, std::int32_t w, std::int32_t h) : IRenderBuffer(format, w, h) {}
};

// The new object goes straight into the returned intrusive pointer, which takes the first
// reference. A test that passes the result directly to setTarget therefore keeps no reference of
// its own.
boost::intrusive_ptr<ITexture> texture(std::uint32_t format, std::uint32_t w, std::uint32_t h,
                                       E_TEXTURE_TYPE type = ETT_2D)
{
    class T : public ITexture
    {
    public:
        T(E_TEXTURE_TYPE type, std::uint32_t f, std::uint32_t w, std::uint32_t h) : ITexture("t", type, f, w, h) {}
    };
    return new T(type, format, w, h);
}

// The default size is the same 64x64 for each call, so tests about formats or discarding do not
// run into the size check.
boost::intrusive_ptr<IRenderBuffer> buffer(std::uint32_t format, std::int32_t w = 64, std::int32_t h = 64)
{
    return new TestRenderBuffer(format, w, h);
}

// The logger is a member and so exists before SetUp runs. One test expects an empty log after its
// first refusals, so SetUp must not log anything.
class RenderTargets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first number limits the colour attachments and the second the samples; tests that
        // need other limits make their own driver.
        driver = makeInitialisedDriver(4, 4);
        driver->enableCapability(40); // frame buffer objects
    }
    // An empty log reads as an empty string, so a step without a message can be compared in the
    // same way as one with a message.
    std::string lastLine() const { return logger.lines.empty() ? "" : logger.lines.back().first; }

    boost::intrusive_ptr<RecordingDriver> driver;
    test::RecordingLogger logger;
};

} // namespace

// The attachment names end with a null entry after the fourth, so they can be walked without a
// count. Settings 2 and 3 both stand for 4 samples, which means a sample count cannot be turned
// back into one setting. Numbers from 6 on become 255.
TEST(RenderTargetNames, TablesAndSampleCounts)
{
    EXPECT_STREQ(getAttachmentTypeNames()[3], "Depth+Stencil");
    EXPECT_EQ(getAttachmentTypeNames()[4], nullptr);
    EXPECT_STREQ(getCubeFaceNames()[0], "Position X");
    EXPECT_STREQ(getCubeFaceNames()[5], "Negative Z");
    const std::uint8_t samples[] = {0, 2, 4, 4, 8, 16};
    for (std::uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(getAntialiasingSettingSampleCount(i), samples[i]);
        EXPECT_EQ(toAntialiasingSetting(i), i);
    }
    EXPECT_EQ(toAntialiasingSetting(6), 255);
    EXPECT_EQ(toAntialiasingSetting(1000), 255);
}

TEST_F(RenderTargets, ViewportIsClampedAndAppliedOnTop)
{
    boost::intrusive_ptr<TestTarget> target(new TestTarget(driver.get()));
    ASSERT_TRUE(target->setTarget(EAT_COLOR, texture(zanith::video::EPF_R8G8B8A8, 640, 480)));
    // The first attachment sets the viewport to its full size.
    EXPECT_EQ(target->getViewPort(), core::recti(0, 0, 640, 480));
    target->setViewPort(core::recti(-5, -5, 5000, 5000));
    EXPECT_EQ(target->getViewPort(), core::recti(0, 0, 640, 480));
    target->setViewPort(core::recti(300, 200, 100, 50));
    // A corner that lies beyond the opposite one is pulled back to it: 300, 200 becomes 100, 50.
    // The result is an empty rectangle, not one with swapped corners.
    EXPECT_EQ(target->getViewPort(), core::recti(100, 50, 100, 50));

    // Cleared before the push, so the single entry expected below also shows that pushing the
    // target records no viewport of its own.
    driver->viewports.clear();
    const int flushes = driver->flushes;
    driver->pushRenderTarget(target);
    // The target is now the driver's current one, so the new viewport has to reach the driver at
    // once, after a flush.
    target->setViewPort(core::recti(0, 0, 10, 10));
    ASSERT_EQ(driver->viewports.size(), 1u);
    EXPECT_EQ(driver->viewports[0], core::recti(0, 0, 10, 10));
    EXPECT_EQ(driver->flushes, flushes + 2); // the push and the viewport
    driver->popRenderTarget();
}

// All rows act on one target in order, so moving or removing a row changes what the later ones
// meet. The first row fixes the size at 256x256 and the colour format at R8G8B8A8. Index 255 asks
// for a new attachment, while index 0 replaces the one that is there. This is why a second depth
// buffer is refused with 255, but the packed buffer with index 0 takes the place of the DEPTH16
// one.
TEST_F(RenderTargets, AdmissionRulesAndMessages)
{
    struct Step
    {
        E_ATTACHMENT_TYPE type;
        std::uint32_t format;
        std::int32_t size;
        std::uint8_t index;
        bool accepted;
        const char* message;
    };
    const Step steps[] = {
        {EAT_COLOR, zanith::video::EPF_R8G8B8A8, 256, 255, true, ""},
        {EAT_COLOR, zanith::video::EPF_R8G8B8A8, 128, 255, false,
         "Textures or render buffers attached to the same render target must have the same size (current size is "
         "256x256, trying to add one with size 128x128)"},
        {EAT_DEPTH, zanith::video::EPF_R8G8B8A8, 256, 255, false, "invalid pixel format (R8G8B8A8) for EAT_DEPTH attachment"},
        {EAT_STENCIL, zanith::video::EPF_DEPTH16, 256, 255, false, "invalid pixel format (DEPTH16) for EAT_STENCIL attachment"},
        {EAT_COLOR, zanith::video::EPF_DEPTH16, 256, 255, false, "invalid pixel format (DEPTH16) for EAT_COLOR attachment"},
        {EAT_COLOR, 13, 256, 255, false,
         "Textures or render buffers attached to the same render target must have the same color format (current "
         "format is R8G8B8A8, trying to add one with format A8R8G8B8"},
        {EAT_COLOR, zanith::video::EPF_R8G8B8A8, 256, 7, false, "color attachment index out of bounds"},
        {EAT_COLOR, zanith::video::EPF_R8G8B8A8, 256, 0, true, ""},
        {EAT_DEPTH, zanith::video::EPF_DEPTH16, 256, 255, true, ""},
        {EAT_DEPTH, zanith::video::EPF_DEPTH16, 256, 255, false, "Depth attachement already added"},
        {EAT_DEPTH_STENCIL, zanith::video::EPF_DEPTH24_STENCIL8, 256, 255, false, "depth or stencil attachment already added"},
        {EAT_STENCIL, zanith::video::EPF_DEPTH24_STENCIL8, 256, 255, false,
         "invalid packed depth stencil attachment (does not match added Depth attachment)"},
        {EAT_DEPTH_STENCIL, zanith::video::EPF_R8G8B8A8, 256, 0, false,
         "wrong pixel format (R8G8B8A8) for attachment to EAT_DEPTH_STENCIL"},
        {EAT_DEPTH_STENCIL, zanith::video::EPF_DEPTH24_STENCIL8, 256, 0, true, ""},
        {EAT_DEPTH, zanith::video::EPF_DEPTH16, 256, 0, false,
         "invalid Depth attachment (does not match added packed depth stencil attachment)"},
        {static_cast<E_ATTACHMENT_TYPE>(4), zanith::video::EPF_R8G8B8A8, 256, 255, false, ""},
    };
    boost::intrusive_ptr<TestTarget> target(new TestTarget(driver.get()));
    int n = 0;
    for (const Step& s : steps) {
        // Without this, a step that logs nothing would be compared with the message of an earlier
        // step.
        logger.lines.clear();
        EXPECT_EQ(target->setTarget(s.type, buffer(s.format, s.size, s.size), s.index), s.accepted) << n;
        EXPECT_EQ(lastLine(), s.message) << n;
        // Accepted steps log nothing, and neither does the last row, whose type is out of range;
        // the level is checked for the others.
        if (!logger.lines.empty()) {
            EXPECT_EQ(logger.lines.back().second, 3);
        }
        ++n;
    }
    // The packed buffer fills both depth and stencil, but one shared object counts once.
    EXPECT_EQ(target->getAttachmentCount(EAT_DEPTH_STENCIL), 1u);
    EXPECT_EQ(target->getAttachment(EAT_DEPTH)->object(), target->getAttachment(EAT_STENCIL)->object());
    // The second accepted colour buffer was given index 0, so it replaced the first instead of
    // adding to it.
    EXPECT_EQ(target->getColorAttachmentCount(), 1);
}

// Four attachments fit. Removing one moves the later ones down, so indices at and after the
// removed one change their meaning.
TEST_F(RenderTargets, ColourAttachmentsStayPackedAndBounded)
{
    boost::intrusive_ptr<TestTarget> target(new TestTarget(driver.get()));
    boost::intrusive_ptr<ITexture> colours[4];
    for (auto& c : colours) {
        c = texture(zanith::video::EPF_R8G8B8A8, 32, 32);
        ASSERT_TRUE(target->setTarget(EAT_COLOR, c));
    }
    EXPECT_FALSE(target->setTarget(EAT_COLOR, texture(zanith::video::EPF_R8G8B8A8, 32, 32)));
    EXPECT_EQ(lastLine(), "Color attachment overflow");

    EXPECT_TRUE(target->removeAttachment(EAT_COLOR, 0));
    EXPECT_EQ(target->getColorAttachmentCount(), 3);
    boost::intrusive_ptr<ITexture> got;
    // The 9s are values that no result here has, so the check on the face shows that the call
    // wrote it.
    std::uint8_t face = 9, level = 9;
    target->getTexture(EAT_COLOR, 0, got, face, level);
    // After slot 0 is removed, the textures 1, 2 and 3 sit in slots 0, 1 and 2.
    EXPECT_EQ(got, colours[1]);
    EXPECT_EQ(face, 0);
    target->getTexture(EAT_COLOR, 2, got, face, level);
    EXPECT_EQ(got, colours[3]);
    // Three attachments remain, so index 3 is now past the end.
    EXPECT_FALSE(target->removeAttachment(EAT_COLOR, 3));
    EXPECT_FALSE(target->removeAttachment(static_cast<E_ATTACHMENT_TYPE>(7)));
    // Kind 0 is a texture, and 255 marks a slot with nothing attached.
    EXPECT_EQ(target->getAttachmentKind(EAT_COLOR, 0), 0);
    EXPECT_EQ(target->getAttachmentKind(EAT_DEPTH), 255);

    // This pointer still holds the last texture and would otherwise add one to the reference count
    // checked below.
    got.reset();
    // Index 0 each time works because the rest move down after each removal.
    for (int i = 0; i < 3; ++i)
        target->removeAttachment(EAT_COLOR, 0);
    // With the last attachment gone the size is forgotten and reads as -1, and the target holds no
    // reference any more: the one left belongs to the array.
    EXPECT_EQ(target->getWidth(), -1);
    EXPECT_EQ(colours[3]->getReferenceCount(), 1);

    // The driver's own limit applies below four.
    auto two = makeInitialisedDriver(2, 4);
    two->enableCapability(40);
    boost::intrusive_ptr<TestTarget> small(new TestTarget(two.get()));
    EXPECT_TRUE(small->setTarget(EAT_COLOR, texture(zanith::video::EPF_R8G8B8A8, 8, 8)));
    EXPECT_TRUE(small->setTarget(EAT_COLOR, texture(zanith::video::EPF_R8G8B8A8, 8, 8)));
    EXPECT_FALSE(small->setTarget(EAT_COLOR, texture(zanith::video::EPF_R8G8B8A8, 8, 8)));
}

// The combined type counts distinct objects: 0 with nothing attached, 1 with a stencil alone, 2
// with separate depth and stencil buffers.
TEST_F(RenderTargets, DepthStencilCounts)
{
    boost::intrusive_ptr<TestTarget> target(new TestTarget(driver.get()));
    EXPECT_EQ(target->getAttachmentCount(EAT_DEPTH_STENCIL), 0u);
    EXPECT_EQ(target->getAttachment(EAT_DEPTH_STENCIL), nullptr);
    ASSERT_TRUE(target->setTarget(EAT_STENCIL, buffer(zanith::video::EPF_STENCIL8)));
    EXPECT_EQ(target->getAttachmentCount(EAT_DEPTH_STENCIL), 1u);
    EXPECT_EQ(target->getAttachment(EAT_DEPTH_STENCIL), target->getAttachment(EAT_STENCIL));
    ASSERT_TRUE(target->setTarget(EAT_DEPTH, buffer(zanith::video::EPF_DEPTH16)));
    EXPECT_EQ(target->getAttachmentCount(EAT_DEPTH_STENCIL), 2u);
    // Two different objects cannot be returned as one attachment, so the answer is null, just as
    // for none; the count tells the two cases apart.
    EXPECT_EQ(target->getAttachment(EAT_DEPTH_STENCIL), nullptr);
    // Removing the combined type clears both slots, and as no colour is attached the size is
    // forgotten too.
    EXPECT_TRUE(target->removeAttachment(EAT_DEPTH_STENCIL));
    EXPECT_EQ(target->getAttachmentCount(EAT_DEPTH_STENCIL), 0u);
    EXPECT_EQ(target->getWidth(), -1);

    // A packed format through depth-stencil fills both with one object.
    ASSERT_TRUE(target->setTarget(EAT_DEPTH_STENCIL, texture(zanith::video::EPF_DEPTH24_STENCIL8, 64, 64)));
    EXPECT_EQ(target->getAttachmentCount(EAT_DEPTH_STENCIL), 1u);
    EXPECT_EQ(target->getAttachmentKind(EAT_STENCIL), 0);
}

TEST_F(RenderTargets, TextureAndRenderBufferPreconditions)
{
    boost::intrusive_ptr<TestTarget> target(new TestTarget(driver.get()));
    EXPECT_FALSE(target->setTarget(EAT_COLOR, boost::intrusive_ptr<ITexture>()));
    EXPECT_FALSE(target->setTarget(EAT_COLOR, texture(zanith::video::EPF_R8G8B8A8, 8, 8, ETT_3D)));
    // A null texture and a 3D texture are refused without a message, unlike the cases that follow.
    EXPECT_TRUE(logger.lines.empty());

    // The last two arguments are the cube face and the mipmap level. Every texture up to the cube
    // map is 8x8, so the size check cannot be what refuses one.
    EXPECT_FALSE(target->setTarget(EAT_COLOR, texture(zanith::video::EPF_R8G8B8A8, 8, 8), 0, 1));
    EXPECT_EQ(lastLine(), "rendering to texture mipmap level 1 not supported because driver does not support "
                          "rendering to texture mipmap levels");
    EXPECT_FALSE(target->setTarget(EAT_COLOR, texture(zanith::video::EPF_R8G8B8A8, 8, 8), 2));
    EXPECT_EQ(lastLine(), "can not render to texture face Position Y on non cube map texture");
    EXPECT_TRUE(target->setTarget(EAT_COLOR, texture(zanith::video::EPF_R8G8B8A8, 8, 8, ETT_CUBE_MAP), 2));

    // Without frame buffer objects.
    driver->disableCapability(40);
    // A new target is needed, because the first already holds the cube map as a colour attachment.
    // Without frame buffer objects one colour texture is the limit: depth, a second colour texture
    // and any render buffer are refused.
    boost::intrusive_ptr<TestTarget> plain(new TestTarget(driver.get()));
    EXPECT_FALSE(plain->setTarget(EAT_DEPTH, texture(zanith::video::EPF_DEPTH16, 8, 8)));
    EXPECT_EQ(lastLine(), "rendering to attachment type Depth not supported because driver does not support "
                          "framebuffer objects");
    EXPECT_TRUE(plain->setTarget(EAT_COLOR, texture(zanith::video::EPF_R8G8B8A8, 8, 8)));
    EXPECT_FALSE(plain->setTarget(EAT_COLOR, texture(zanith::video::EPF_R8G8B8A8, 8, 8)));
    EXPECT_EQ(lastLine(), "rendering to attachment type Color not supported because driver does not support "
                          "framebuffer objects and only one color attachment is su");
    EXPECT_FALSE(plain->setTarget(EAT_COLOR, buffer(zanith::video::EPF_R8G8B8A8)));
    EXPECT_EQ(lastLine(), "can not set render buffer, video driver does not support frame buffer objects");
}

TEST_F(RenderTargets, MultisampledAndDiscardableRenderBuffers)
{
    // 4X, a driver allowing 4 samples, no multisampled depth output.
    boost::intrusive_ptr<TestTarget> target(new TestTarget(driver.get(), EAAS_4X));
    // The last argument says whether the buffer's content may be discarded, 0 for no. A
    // multisampled depth buffer that must be kept needs a driver ability this one lacks, while the
    // same buffer marked discardable is accepted.
    EXPECT_FALSE(target->setTarget(EAT_DEPTH, buffer(zanith::video::EPF_DEPTH16), 255, 0));
    EXPECT_EQ(lastLine(), "can not assign non-discardable render buffer for Depth because video driver does not "
                          "support multisampling depth/stencil as output");
    EXPECT_TRUE(target->setTarget(EAT_DEPTH, buffer(zanith::video::EPF_DEPTH16), 255, 1));

    // With a limit of one sample the 4X setting no longer brings in that rule, and the depth
    // buffer that must be kept is accepted.
    auto single = makeInitialisedDriver(4, 1);
    single->enableCapability(40);
    boost::intrusive_ptr<TestTarget> other(new TestTarget(single.get(), EAAS_4X));
    EXPECT_TRUE(other->setTarget(EAT_DEPTH, buffer(zanith::video::EPF_DEPTH16), 255, 0));

    EXPECT_TRUE(target->setTarget(EAT_COLOR, buffer(zanith::video::EPF_R8G8B8A8), 255, 1));
    // Colour buffers on one target must agree on the discard setting.
    EXPECT_FALSE(target->setTarget(EAT_COLOR, buffer(zanith::video::EPF_R8G8B8A8), 255, 0));
    EXPECT_EQ(lastLine(), "render target color attachments discard setting mismatch");
    // Index 0 replaces the only colour buffer, so none is left to disagree with. The depth buffer
    // is still discardable, which shows that the rule compares colours alone.
    EXPECT_TRUE(target->setTarget(EAT_COLOR, buffer(zanith::video::EPF_R8G8B8A8), 0, 0)); // replacing the only one

    boost::intrusive_ptr<IRenderBuffer> got;
    std::uint8_t discardable = 9;
    target->getRenderBuffer(EAT_COLOR, 0, got, discardable);
    EXPECT_TRUE(got);
    EXPECT_EQ(discardable, 0);
}

// The colour format is refused for depth, but the size has been taken over before that check. The
// target then reports 100x50 with nothing attached, not the -1 that follows the removal of a last
// attachment.
TEST_F(RenderTargets, RefusedFirstAttachmentKeepsTheSize)
{
    boost::intrusive_ptr<TestTarget> target(new TestTarget(driver.get()));
    EXPECT_FALSE(target->setTarget(EAT_DEPTH, buffer(zanith::video::EPF_R8G8B8A8, 100, 50)));
    EXPECT_EQ(target->getWidth(), 100);
    EXPECT_EQ(target->getHeight(), 50);
}
