/*
 * Checks a button by feeding it synthetic mouse and key input and watching its pressed state, the
 * focus, and what its parent receives. Input goes through the environment with mouse() and key(),
 * or straight into OnEvent() where the return value matters. Click counts and the list of
 * forwarded input come from the parent's event log, pictures from the recording driver's quad log.
 * Both logs grow until they are cleared, so a step that compares a whole list or starts a new
 * count clears them first.
 */
#include "GuiElementsRig.h"

#include "zanith/gui/CGUIButton.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zanith {
namespace test {
namespace {

// The button covers (10, 10) to (110, 60) on the screen, so the tests use (50, 30) as a point
// inside and (300, 200) as one outside.
class GUIButtonTest : public GuiElementsRig
{
protected:
    // Every call adds one more button at the same place under the parent; earlier ones stay until
    // remove(). The static cast relies on addButton() creating a CGUIButton.
    boost::intrusive_ptr<gui::CGUIButton> button(bool push = false)
    {
        auto b = boost::static_pointer_cast<gui::CGUIButton>(
            rig.environment->addButton(core::recti(10, 10, 110, 60), parent, 7, L"OK"));
        b->setIsPushButton(push);
        return b;
    }
    // A running total for this one sender since parent->events was last cleared, not the clicks of
    // the latest step.
    std::size_t clicks(const gui::IGUIElement* b) const { return heard(gui::EGET_BUTTON_CLICKED, b); }
    // The textured quads (images, glyphs) of the draws since the last call.
    std::vector<GuiRecordingDriver::SQuad> drawn()
    {
        std::vector<GuiRecordingDriver::SQuad> out;
        for (const auto& q : rig.driver->quads)
            if (!q.isFill())
                out.push_back(q);
        // Emptying the log also throws away the fills, so a test that wants to look at those must
        // read rig.driver->quads before it calls drawn().
        rig.driver->quads.clear();
        return out;
    }
};

TEST_F(GUIButtonTest, MouseClicksReachTheParentOnlyWhenReleasedInside)
{
    auto plain = button();
    EXPECT_EQ(plain->getType(), gui::EGUIET_BUTTON);
    EXPECT_EQ(std::wstring(plain->getText()), L"OK");

    // Pressed inside, released outside: no click, the plain button lets go.
    mouse(brum::IET_MOUSE_BTN_DOWN, 50, 30);
    EXPECT_TRUE(plain->isPressed());
    EXPECT_TRUE(rig.environment->hasFocus(plain.get()));
    mouse(brum::IET_MOUSE_BTN_UP, 300, 200);
    EXPECT_FALSE(plain->isPressed());
    EXPECT_EQ(clicks(plain.get()), 0u);
    // Inside, edges included.
    mouse(brum::IET_MOUSE_BTN_DOWN, 10, 10);
    // Press and release hit the two opposite corners of the rectangle; both count as inside, so
    // this is a full click.
    mouse(brum::IET_MOUSE_BTN_UP, 110, 60);
    EXPECT_EQ(clicks(plain.get()), 1u);
    EXPECT_FALSE(plain->isPressed());
    // Other buttons go on to the parent untouched.
    parent->events.clear();
    mouse(brum::IET_MOUSE_BTN_DOWN, 50, 30, 1);
    EXPECT_FALSE(plain->isPressed());
    EXPECT_EQ(parent->inputTypes(), std::vector<std::uint16_t>{brum::IET_MOUSE_BTN_DOWN});
    // A press outside while focused gives the focus up.
    mouse(brum::IET_MOUSE_BTN_DOWN, 50, 30);
    mouse(brum::IET_MOUSE_BTN_UP, 50, 30);
    ASSERT_TRUE(rig.environment->hasFocus(plain.get()));
    // Handed to the button itself because the answer is checked too: false says the press was not
    // taken, although it made the button drop the focus.
    EXPECT_FALSE(plain->OnEvent(mouseRecord(brum::IET_MOUSE_BTN_DOWN, 300, 200, 0)));
    EXPECT_FALSE(rig.environment->hasFocus(plain.get()));

    // The push button will cover the same rectangle, so the plain one has to leave before the
    // mouse is used again.
    plain->remove();
    auto push = button(true);
    mouse(brum::IET_MOUSE_BTN_DOWN, 50, 30);
    // Unlike a plain button, a push button shows nothing on the press; its state changes on a
    // release inside, and a release outside leaves it off.
    EXPECT_FALSE(push->isPressed());
    mouse(brum::IET_MOUSE_BTN_UP, 300, 200);
    EXPECT_FALSE(push->isPressed());
    // The first click switches it on, the second switches it off.
    for (bool expected : {true, false}) {
        mouse(brum::IET_MOUSE_BTN_DOWN, 50, 30);
        mouse(brum::IET_MOUSE_BTN_UP, 50, 30);
        EXPECT_EQ(push->isPressed(), expected);
    }
    // With the mouse, switching off counts as a click as well, hence 2. The Space key behaves
    // differently, see the key test.
    EXPECT_EQ(clicks(push.get()), 2u);
    // A push button keeps its state when the focus goes.
    mouse(brum::IET_MOUSE_BTN_DOWN, 50, 30);
    mouse(brum::IET_MOUSE_BTN_UP, 50, 30);
    // The third click has switched the button on again, so there is a state to lose here.
    rig.environment->setFocus(parent);
    EXPECT_TRUE(push->isPressed());
}

TEST_F(GUIButtonTest, KeysPressOnKeyDownAndClickOnKeyUp)
{
    auto plain = button();
    // Keys go to the focused element, so without this the button would not see them.
    rig.environment->setFocus(plain);
    for (std::uint32_t code : {Return, Space}) {
        key(brum::IET_KEY_PRESSED, code);
        EXPECT_TRUE(plain->isPressed());
        // The press itself sends nothing. Return runs first and clicks on its release, so when
        // Space goes down the total is already 1.
        EXPECT_EQ(clicks(plain.get()), code == Return ? 0u : 1u);
        key(brum::IET_KEY_RELEASED, code);
        EXPECT_FALSE(plain->isPressed());
    }
    EXPECT_EQ(clicks(plain.get()), 2u);
    // The cancel key lets go without a click; the release then does nothing.
    key(brum::IET_KEY_PRESSED, Return);
    key(brum::IET_KEY_PRESSED, Cancel);
    EXPECT_FALSE(plain->isPressed());
    // Starts the count and the list afresh, so that what follows belongs to the release alone.
    parent->events.clear();
    key(brum::IET_KEY_RELEASED, Return);
    EXPECT_EQ(clicks(plain.get()), 0u);
    // With the pressed state gone the button has no use for the release and passes it on to the
    // parent.
    EXPECT_EQ(parent->inputTypes(), std::vector<std::uint16_t>{brum::IET_KEY_RELEASED});

    // A push button toggles on the press; only the release of a press that
    // switched it on clicks.
    auto push = button(true);
    rig.environment->setFocus(push);
    key(brum::IET_KEY_PRESSED, Space);
    key(brum::IET_KEY_RELEASED, Space);
    EXPECT_TRUE(push->isPressed());
    key(brum::IET_KEY_PRESSED, Space);
    key(brum::IET_KEY_RELEASED, Space);
    EXPECT_FALSE(push->isPressed());
    // Two strokes, one click: the first press switches on and its release clicks, the second press
    // switches off and its release stays silent.
    EXPECT_EQ(clicks(push.get()), 1u);
}

TEST_F(GUIButtonTest, FocusLossReleasesAPlainButtonAndDisabledButtonsForwardEverything)
{
    auto plain = button();
    mouse(brum::IET_MOUSE_BTN_DOWN, 50, 30);
    ASSERT_TRUE(plain->isPressed());
    // The mouse button is still down at this point; moving the focus alone must end the pressed
    // state.
    rig.environment->setFocus(parent);
    EXPECT_FALSE(plain->isPressed());

    plain->setEnabled(false);
    parent->events.clear();
    mouse(brum::IET_MOUSE_BTN_DOWN, 50, 30);
    mouse(brum::IET_MOUSE_BTN_UP, 50, 30);
    // A disabled button can still be given the focus here, which is what brings the key to it and
    // from there to the parent.
    rig.environment->setFocus(plain);
    key(brum::IET_KEY_PRESSED, Return);
    EXPECT_FALSE(plain->isPressed());
    EXPECT_EQ(clicks(plain.get()), 0u);
    // The list is compared whole, so each of the three inputs must arrive once and in the order
    // sent.
    EXPECT_EQ(parent->inputTypes(), (std::vector<std::uint16_t>{brum::IET_MOUSE_BTN_DOWN, brum::IET_MOUSE_BTN_UP,
                                                                brum::IET_KEY_PRESSED}));
}

TEST_F(GUIButtonTest, AButtonWithoutAParentChangesStateAndSendsNothing)
{
    boost::intrusive_ptr<gui::CGUIButton> lone(
        new gui::CGUIButton(rig.environment.get(), nullptr, -1, core::recti(0, 0, 50, 50)));
    lone->setIsPushButton(true);
    // The button hangs in no element tree, so the events are handed to it directly.
    EXPECT_TRUE(lone->OnEvent(mouseRecord(brum::IET_MOUSE_BTN_DOWN, 10, 10, 0)));
    EXPECT_TRUE(lone->OnEvent(mouseRecord(brum::IET_MOUSE_BTN_UP, 10, 10, 0)));
    // The toggle does not depend on a parent to tell; a check box differs here and stays
    // unchanged.
    EXPECT_TRUE(lone->isPressed());
    // A move is of no use to the button and there is no parent to pass it to, so the answer is
    // false.
    EXPECT_FALSE(lone->OnEvent(mouseRecord(brum::IET_MOUSE_MOVED, 10, 10)));
    EXPECT_TRUE(parent->events.empty());
}

TEST_F(GUIButtonTest, ImagesPressedImagesAndSprites)
{
    auto b = button();
    const auto first = texture(16, 16), second = texture(8, 8);
    b->setImage(first);
    // The first image also fills the empty pressed slot, with the whole 16x16 texture as its
    // rectangle.
    EXPECT_EQ(b->getPressedImage(), first);
    EXPECT_EQ(b->getPressedImageRect(), core::recti(0, 0, 16, 16));
    b->setImage(second);
    EXPECT_EQ(b->getImageRect(), core::recti(0, 0, 8, 8));
    // Now that a pressed image exists, a new normal image leaves it and its rectangle alone.
    EXPECT_EQ(b->getPressedImage(), first);
    EXPECT_EQ(b->getPressedImageRect(), core::recti(0, 0, 16, 16));
    b->setImage(nullptr);
    // Taking the image away keeps the rectangle of the last one.
    EXPECT_EQ(b->getImageRect(), core::recti(0, 0, 8, 8));

    // Without a bank only the index is cleared; states past the table are
    // ignored.
    auto bank = rig.environment->addEmptySpriteBank("icons");
    b->setSpriteBank(bank);
    b->setSprite(gui::EGBS_BUTTON_DOWN, 3, video::SColor(0xFF102030u), true);
    b->setSprite(6, 4, video::SColor(1), true);
    b->setSprite(-1, 4, video::SColor(1), true);
    b->setSpriteBank(nullptr);
    b->setSprite(gui::EGBS_BUTTON_DOWN, 5, video::SColor(0), false);
    const auto& sprite = b->getSprite(gui::EGBS_BUTTON_DOWN);
    // Index 5 is not stored but becomes -1, while the colour and the loop flag of this call are
    // ignored: both still hold the values set along with index 3.
    EXPECT_EQ(sprite.Index, -1);
    EXPECT_EQ(sprite.Color, video::SColor(0xFF102030u));
    EXPECT_TRUE(sprite.Loop);
}

TEST_F(GUIButtonTest, AttributesReadImageRectanglesAndPressedOnlyForPushButtons)
{
    const auto image = texture(32, 32);
    // An empty rectangle and one whose right edge lies left of its left edge (5 < 10) both fall
    // back to the whole 32x32 image; a proper one is taken as it stands.
    struct SCase
    {
        core::recti stored;
        core::recti expected;
    } cases[] = {
        {core::recti(0, 0, 0, 0), core::recti(0, 0, 32, 32)},
        {core::recti(10, 10, 5, 20), core::recti(0, 0, 32, 32)},
        {core::recti(2, 3, 12, 9), core::recti(2, 3, 12, 9)},
    };
    for (const SCase& c : cases) {
        io::IAttributesPtr in = new io::CAttributes(nullptr);
        in->addTexture("Image", image, false);
        in->addRect("ImageRect", c.stored, false);
        in->addBool("Pressed", true, false);
        in->addBool("Border", false, false);
        auto b = button();
        b->deserializeAttributes(in.get(), nullptr);
        EXPECT_EQ(b->getImage(), image);
        EXPECT_EQ(b->getImageRect(), c.expected);
        // The file holds no pressed image: none is left.
        EXPECT_EQ(b->getPressedImage(), nullptr);
        // The attributes say pressed, but nothing in them makes this a push button, so the flag is
        // not applied.
        EXPECT_FALSE(b->isPressed());
        EXPECT_FALSE(b->isDrawingBorder());
        // The same attributes with this one entry more now switch the button on.
        in->addBool("PushButton", true, false);
        b->deserializeAttributes(in.get(), nullptr);
        EXPECT_TRUE(b->isPressed());
    }

    auto b = button(true);
    b->setImage(image, core::recti(1, 1, 9, 9));
    b->setPressed(true);
    b->setUseAlphaChannel(true);
    io::IAttributesPtr out = new io::CAttributes(nullptr);
    b->serializeAttributes(out.get(), nullptr);
    // Starts as a plain button, so the push and pressed states checked below can only come from
    // the attributes.
    auto copy = button();
    copy->deserializeAttributes(out.get(), nullptr);
    EXPECT_TRUE(copy->isPushButton());
    EXPECT_TRUE(copy->isPressed());
    EXPECT_TRUE(copy->isAlphaChannelUsed());
    EXPECT_EQ(copy->getImageRect(), core::recti(1, 1, 9, 9));
    EXPECT_EQ(copy->getPressedImageRect(), core::recti(1, 1, 9, 9));
    // A plain button writes no pressed state.
    io::IAttributesPtr plain = new io::CAttributes(nullptr);
    button()->serializeAttributes(plain.get(), nullptr);
    EXPECT_FALSE(plain->existsAttribute("Pressed"));
    // The pressed state is the one entry that the push button writes in addition.
    EXPECT_EQ(plain->getAttributeCount() + 1, out->getAttributeCount());
}

TEST_F(GUIButtonTest, DrawingCentresTheImageAndLowersThePressedText)
{
    auto b = button();
    const auto image = texture(16, 16);
    b->setImage(image);
    rig.environment->drawAll();
    auto quads = drawn();
    ASSERT_FALSE(quads.empty());
    // Centre (60, 35): the image's upper-left corner at (52, 27), white, clipped.
    EXPECT_EQ(quads.front().destination, core::recti(52, 27, 68, 43));
    EXPECT_EQ(quads.front().colors[0], video::SColor(0xFFFFFFFFu));
    EXPECT_TRUE(quads.front().clipped);
    EXPECT_EQ(quads.front().clip, b->getAbsoluteClippingRect());
    // The first quad is the image, so the search starts at the second: the smallest top edge among
    // the glyphs is the top of the text.
    const std::int32_t releasedTop = std::min_element(quads.begin() + 1, quads.end(), [](auto& l, auto& r) {
                                         return l.destination.UpperLeftCorner.Y < r.destination.UpperLeftCorner.Y;
                                     })->destination.UpperLeftCorner.Y;

    // Pressed with the same picture: one pixel right and down; the text one lower.
    b->setPressed(true);
    rig.environment->drawAll();
    quads = drawn();
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads.front().destination, core::recti(53, 28, 69, 44));
    const std::int32_t pressedTop = std::min_element(quads.begin() + 1, quads.end(), [](auto& l, auto& r) {
                                        return l.destination.UpperLeftCorner.Y < r.destination.UpperLeftCorner.Y;
                                    })->destination.UpperLeftCorner.Y;
    EXPECT_EQ(pressedTop, releasedTop + 1);

    // Without a border there are no pane fills; a disabled text is grey.
    b->setDrawBorder(false);
    b->setImage(nullptr);
    // The pressed image was filled in by setImage() and has to be cleared separately; with both
    // gone, the first textured quad is a glyph.
    b->setPressedImage(nullptr);
    b->setEnabled(false);
    rig.environment->drawAll();
    // Read from the log itself, because drawn() leaves out the very fills this check looks for.
    const auto& all = rig.driver->quads;
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const auto& q) { return q.isFill(); }));
    quads = drawn();
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads.front().colors[0], rig.environment->getSkin()->getColor(gui::EGDC_GRAY_TEXT));
}

} // namespace
} // namespace test
} // namespace zanith
