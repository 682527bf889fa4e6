/*
 * Tests two GUI elements against a recording driver: an image that draws a texture or a plain
 * fill, and a fader that blends a colour over time. Each test adds elements through the
 * environment, draws the whole tree with drawAll and reads the quads the driver kept. The quads
 * are cleared before a further frame is drawn, so that a check sees that frame alone, and an
 * element that would add quads of its own is removed first. The fader follows the rig's clock, so
 * the time is set before each fade and each draw.
 */
#include "GuiElementsRig.h"

#include "zanith/gui/CGUIImage.h"
#include "zanith/gui/CGUIInOutFader.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

namespace zanith {
namespace test {
namespace {

using GUIImageTest = GuiElementsRig;

TEST_F(GUIImageTest, ImagesDrawTheirTextureOrTheDarkShadow)
{
    auto empty = rig.environment->addImage(core::recti(10, 10, 110, 110), parent, 4, L"pic");
    rig.environment->drawAll();
    ASSERT_EQ(rig.driver->quads.size(), 1u);
    EXPECT_TRUE(rig.driver->quads[0].isFill());
    EXPECT_EQ(rig.driver->quads[0].destination, core::recti(10, 10, 110, 110));
    EXPECT_EQ(rig.driver->quads[0].colors[0], rig.environment->getSkin()->getColor(gui::EGDC_3D_DARK_SHADOW));

    // The texture form sizes the element after the texture.
    const auto picture = texture(32, 32);
    // The size comes from the texture: 5 + 32 = 37 and 6 + 32 = 38.
    auto sized = rig.environment->addImage(picture, core::vector2di(5, 6), false, parent);
    EXPECT_EQ(sized->getRelativePosition(), core::recti(5, 6, 37, 38));
    EXPECT_FALSE(sized->isAlphaChannelUsed());
    // With no texture there is no size to take, so the rectangle is empty at the given position.
    auto none = rig.environment->addImage(nullptr, core::vector2di(5, 6), true, parent);
    EXPECT_EQ(none->getRelativePosition(), core::recti(5, 6, 5, 6));
    EXPECT_TRUE(none->isAlphaChannelUsed());
    none->remove();

    // A new texture keeps the rectangle; scaled or not, the whole texture is
    // the source, tinted by the colour.
    empty->setImage(picture);
    empty->setColor(video::SColor(0x80FF0000u));
    EXPECT_EQ(empty->getRelativePosition(), core::recti(10, 10, 110, 110));
    // Gone before the frames below, which expect one quad, from empty alone.
    sized->remove();
    for (bool scale : {false, true}) {
        empty->setScaleImage(scale);
        rig.driver->quads.clear();
        rig.environment->drawAll();
        ASSERT_EQ(rig.driver->quads.size(), 1u);
        const auto& q = rig.driver->quads[0];
        // Unscaled, the picture keeps its 32 pixels from the corner: 10 + 32 = 42.
        EXPECT_EQ(q.destination, scale ? core::recti(10, 10, 110, 110) : core::recti(10, 10, 42, 42));
        EXPECT_EQ(q.source, core::recti(0, 0, 32, 32));
        for (const video::SColor& c : q.colors)
            EXPECT_EQ(c, video::SColor(0x80FF0000u));
    }

    io::IAttributesPtr out = new io::CAttributes(nullptr);
    empty->serializeAttributes(out.get(), nullptr);
    // Starts with another rectangle and no texture, so what matches afterwards was read from the
    // attributes.
    auto copy = boost::static_pointer_cast<gui::CGUIImage>(rig.environment->addImage(core::recti(0, 0, 1, 1), parent));
    copy->deserializeAttributes(out.get(), nullptr);
    EXPECT_EQ(copy->getImage(), picture);
    EXPECT_EQ(copy->getColor(), video::SColor(0x80FF0000u));
    EXPECT_TRUE(copy->isImageScaled());
    EXPECT_EQ(copy->getRelativePosition(), core::recti(10, 10, 110, 110));
}

class GUIInOutFaderTest : public GuiElementsRig
{
protected:
    // The colour of the fader's fill at time, or none when it draws nothing.
    bool drawnAt(std::uint32_t time, video::SColor& color)
    {
        rig.setTime(time);
        rig.driver->quads.clear();
        rig.environment->drawAll();
        if (rig.driver->quads.empty())
            return false;
        // The last quad is taken as the fader's, and one corner stands for the whole fill. When
        // nothing is drawn color keeps its old value, so look at the result first.
        color = rig.driver->quads.back().colors[0];
        return true;
    }
};

TEST_F(GUIInOutFaderTest, FadingOutCoversAndStaysCovered)
{
    // Without a rectangle the fader covers the screen.
    auto fader = rig.environment->addInOutFader(nullptr, parent);
    EXPECT_EQ(fader->getRelativePosition(), core::recti(0, 0, 400, 300));
    video::SColor c;
    EXPECT_FALSE(drawnAt(0, c)); // idle

    fader->setColor(video::SColor(16, 32, 48, 77));
    // The alpha of a single colour is not kept: 77 goes in and 0 comes back.
    EXPECT_EQ(fader->getColor(), video::SColor(16, 32, 48, 0));
    rig.setTime(2000);
    fader->fadeOut(1000);
    // Alpha runs from 0 to 255 over 1000 ticks: half way, 255 * 500 / 1000 = 127.5 is cut to 127.
    // Past the end it stays at 255.
    const struct
    {
        std::uint32_t time;
        std::uint32_t alpha;
    } steps[] = {{2000, 0}, {2500, 127}, {3000, 255}, {9000, 255}};
    for (const auto& s : steps) {
        ASSERT_TRUE(drawnAt(s.time, c)) << s.time;
        EXPECT_EQ(c, video::SColor(16, 32, 48, s.alpha)) << s.time;
    }
    // The fader is ready only once the end has passed: 2000 + 1000 = 3000 still counts as running.
    rig.setTime(3000);
    EXPECT_FALSE(fader->isReady());
    rig.setTime(3001);
    EXPECT_TRUE(fader->isReady());
}

TEST_F(GUIInOutFaderTest, FadingInUncoversAndDisappears)
{
    auto fader = rig.environment->addInOutFader(nullptr, parent);
    // Two colours give both ends: fading in starts at the opaque red and ends at the clear blue.
    fader->setColor(video::SColor(255, 0, 0, 255), video::SColor(0, 0, 255, 0));
    rig.setTime(100);
    fader->fadeIn(0);
    video::SColor c;
    // With no duration the end is also 100, so this draw shows the end colour at once; one tick
    // later nothing is drawn.
    ASSERT_TRUE(drawnAt(100, c));
    EXPECT_EQ(c, video::SColor(0, 0, 255, 0));
    EXPECT_FALSE(drawnAt(101, c));
    // Gone for good until another fade starts.
    EXPECT_FALSE(drawnAt(100, c));

    // A running fade takes a new pair at once.
    rig.setTime(1000);
    fader->fadeIn(1000);
    ASSERT_TRUE(drawnAt(1000, c));
    EXPECT_EQ(c, video::SColor(255, 0, 0, 255));
    fader->setColor(video::SColor(0xFF00FF00u));
    // The clock has not moved, so the new colour shows as it is at the start of the fade, fully
    // opaque.
    ASSERT_TRUE(drawnAt(1000, c));
    EXPECT_EQ(c, video::SColor(0xFF00FF00u));

    // Read from attributes it draws nothing until a fade starts.
    io::IAttributesPtr out = new io::CAttributes(nullptr);
    // Written in the middle of a running fade. The original is then removed, so anything drawn
    // would have to come from the copy.
    fader->serializeAttributes(out.get(), nullptr);
    fader->remove();
    const core::recti area(0, 0, 50, 50);
    auto copy = rig.environment->addInOutFader(&area, parent);
    copy->deserializeAttributes(out.get(), nullptr);
    EXPECT_FALSE(drawnAt(1000, c));
}

} // namespace
} // namespace test
} // namespace zanith
