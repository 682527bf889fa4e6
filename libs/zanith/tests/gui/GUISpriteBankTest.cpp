/*
 * Tests how a sprite bank picks a frame from the time, places it, skips bad numbers and keeps its
 * textures, and how the environment registers banks by name. The fixture's sprite has three frames
 * whose source rectangles start at x 0, 10 and 20, so the recorded source tells which frame was
 * drawn. A sprite leads to a frame, and the frame to a texture and a rectangle by number, and a
 * break anywhere in that chain must draw nothing.
 */
#include "GuiRig.h"
#include "RecordingLogger.h"

#include "zanith/gui/CGUISpriteBank.h"
#include "zanith/video/texture/ITexture.h"

#include <gtest/gtest.h>

namespace zanith {
namespace test {
namespace {

boost::intrusive_ptr<video::ITexture> makeTexture(std::uint32_t width, std::uint32_t height)
{
    // The textures share one name, so the tests tell them apart by pointer.
    return new video::ITexture("sprites", video::ETT_2D, 52, width, height);
}

// A bank of the rig's environment with one texture and one sprite whose
// frames show the rectangles 0, 1 and 2 (frame n is n * 10 pixels across).
struct GUISpriteBankTest : ::testing::Test
{
    GUISpriteBankTest()
    {
        bank->addTexture(makeTexture(64, 64));
        gui::SGUISprite sprite;
        for (std::uint32_t frame = 0; frame < 3; ++frame) {
            const auto x = static_cast<std::int32_t>(frame * 10);
            bank->getPositions().push_back(core::recti(x, 0, x + 10, 16));
            // The first number picks the texture and the second the rectangle, so the three frames
            // share texture 0.
            sprite.Frames.push_back({0, frame});
        }
        sprite.frameTime = 100;
        bank->getSprites().push_back(sprite);
        rig.driver->quads.clear();
    }

    // The rectangle number shown, or -1 when nothing was drawn.
    int drawnFrame(std::uint32_t sprite, std::uint32_t now, bool loop)
    {
        rig.driver->quads.clear();
        // The start time is fixed at 1000, so a time of 1250 means 250 elapsed.
        bank->draw2DSprite(sprite, core::vector2di(0, 0), nullptr, video::SColor(0xFFFFFFFF), 1000, now, loop, false);
        if (rig.driver->quads.empty())
            return -1;
        return rig.driver->quads.back().source.UpperLeftCorner.X / 10;
    }

    // Must stay above the bank, which is built from the rig's environment; members are made in
    // this order and destroyed in reverse.
    GuiRig rig;
    gui::IGUISpriteBankPtr bank{new gui::CGUISpriteBank(rig.environment.get())};
};

TEST_F(GUISpriteBankTest, FramesFollowTheTime)
{
    struct Case
    {
        std::uint32_t now;
        bool loop;
        int frame;
    };
    // Elapsed time divided by 100 gives the frame. At 1350 that is 3, one past the end: a looping
    // sprite wraps to 0 and the other stays on its last frame, 2.
    const Case cases[] = {{1000, true, 0}, {1250, true, 2}, {1250, false, 2}, {1350, true, 0},
                          {1350, false, 2}, {99999, false, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(drawnFrame(0, c.now, c.loop), c.frame) << "at " << c.now << (c.loop ? " looping" : "");

    // A frame time of zero cannot be divided by, so the first frame stays, looping or not.
    bank->getSprites()[0].frameTime = 0;
    EXPECT_EQ(drawnFrame(0, 1350, true), 0);
    EXPECT_EQ(drawnFrame(0, 5000, false), 0);
}

TEST_F(GUISpriteBankTest, DrawsTheFrameAtOrAroundThePosition)
{
    const video::SColor tint(10, 20, 30, 200);
    const core::recti clip(0, 0, 50, 50);
    bank->draw2DSprite(0, core::vector2di(100, 100), &clip, tint, 0, 0, true, true);
    bank->draw2DSprite(0, core::vector2di(100, 100), nullptr, tint, 0, 0, true, false);
    ASSERT_EQ(rig.driver->quads.size(), 2u);
    const GuiRecordingDriver::SQuad& centred = rig.driver->quads[0];
    // The 10 by 16 frame is centred on 100, 100, so it starts at 100 - 5 and 100 - 8. Without
    // centring, the position is the upper-left corner.
    EXPECT_EQ(centred.destination, core::recti(95, 92, 105, 108));
    EXPECT_EQ(centred.source, core::recti(0, 0, 10, 16));
    EXPECT_TRUE(centred.clipped);
    EXPECT_EQ(centred.clip, clip);
    for (const video::SColor& corner : centred.colors)
        EXPECT_EQ(corner, tint);
    EXPECT_EQ(rig.driver->quads[1].destination, core::recti(100, 100, 110, 116));
    EXPECT_FALSE(rig.driver->quads[1].clipped);
}

TEST_F(GUISpriteBankTest, OutOfRangeNumbersDrawNothing)
{
    gui::SGUISprite empty;
    bank->getSprites().push_back(empty);
    gui::SGUISprite badTexture;
    badTexture.Frames.push_back({1, 0});
    bank->getSprites().push_back(badTexture);
    gui::SGUISprite badRect;
    badRect.Frames.push_back({0, 3});
    bank->getSprites().push_back(badRect);
    // In turn: a sprite with no frames, one naming texture 1 where only 0 exists, one naming
    // rectangle 3 where 2 is the last, and a sprite number past the end.
    for (std::uint32_t sprite : {1u, 2u, 3u, 4u})
        EXPECT_EQ(drawnFrame(sprite, 1000, true), -1) << "sprite " << sprite;

    // Nor does a bank made without an environment, which has no driver.
    gui::CGUISpriteBank detached(nullptr);
    detached.addTexture(makeTexture(8, 8));
    detached.getPositions().push_back(core::recti(0, 0, 8, 8));
    // Copies the sprite that does draw in the fixture, so only the missing driver can stop it
    // here.
    detached.getSprites().push_back(bank->getSprites()[0]);
    detached.draw2DSprite(0, core::vector2di(0, 0), nullptr, video::SColor(0xFFFFFFFF), 0, 0, true, false);
    EXPECT_TRUE(rig.driver->quads.empty());
}

TEST_F(GUISpriteBankTest, TextureSlots)
{
    gui::CGUISpriteBank slots(rig.environment.get());
    const boost::intrusive_ptr<video::ITexture> texture = makeTexture(4, 4);
    slots.setTexture(3, texture);
    // Setting slot 3 of an empty bank grows it to four slots, and the skipped ones hold null.
    ASSERT_EQ(slots.getTextureCount(), 4u);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(slots.getTexture(i), nullptr) << i;
    EXPECT_EQ(slots.getTexture(3), texture);
    EXPECT_EQ(slots.getTexture(4), nullptr);

    // Replacing a slot drops the bank's hold on the old texture.
    const std::int32_t held = texture->getReferenceCount();
    slots.setTexture(3, makeTexture(2, 2));
    // The test's own pointer keeps the old texture alive, so its count can still be read after the
    // bank lets go.
    EXPECT_EQ(texture->getReferenceCount(), held - 1);
    slots.addTexture(nullptr);
    // A null texture still takes a slot, so the numbers of textures added later do not depend on
    // whether it loaded.
    EXPECT_EQ(slots.getTextureCount(), 5u);
}

TEST(GUISpriteBankCacheTest, BanksAreRegisteredByLowerCasedName)
{
    GuiRig rig;
    gui::IGUIEnvironment& env = *rig.environment;
    const gui::IGUISpriteBankPtr first = env.addEmptySpriteBank("Icons/Bank.xml");
    ASSERT_NE(first, nullptr);
    // The name differs only in case, so it counts as taken: the call gives null and the first bank
    // stays registered.
    EXPECT_EQ(env.addEmptySpriteBank("icons/bank.XML"), nullptr);
    EXPECT_EQ(env.getSpriteBank("ICONS/BANK.XML"), first);

    // Created just before the failing lookup, so the single line expected below comes from that
    // lookup.
    RecordingLogger log;
    EXPECT_EQ(env.getSpriteBank("Missing.Bank"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    // The message keeps the caller's spelling, although the lookup ignores case.
    EXPECT_EQ(log.lines[0].first, "Could not load sprite bank because the file does not exist: Missing.Bank");
    EXPECT_EQ(log.lines[0].second, 3);

    // Banks are never loaded from files: an existing one gives null quietly.
    rig.folder.write("present.bank", "sprites");
    log.lines.clear();
    EXPECT_EQ(env.getSpriteBank("present.bank"), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

} // namespace
} // namespace test
} // namespace zanith
