/*
 * Checks when a check box toggles, what its parent hears, and how it is drawn. Mouse and key input
 * goes through the environment, and the change events that reach the parent are counted as a
 * running total until its log is cleared. The drawing test has the skin and font draw the expected
 * picture into the same recording driver and compares the two quad lists, so the log must be
 * emptied between the two.
 */
#include "GuiElementsRig.h"

#include "zanith/gui/CGUICheckBox.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <vector>

namespace zanith {
namespace test {
namespace {

class GUICheckBoxTest : public GuiElementsRig
{
protected:
    // The box covers (10, 100) to (200, 130), with both corners counting as inside.
    boost::intrusive_ptr<gui::CGUICheckBox> box(bool checked = false)
    {
        return boost::static_pointer_cast<gui::CGUICheckBox>(
            rig.environment->addCheckBox(checked, core::recti(10, 100, 200, 130), parent, 3, L"Sound"));
    }
    std::size_t changes(const gui::IGUIElement* b) const { return heard(gui::EGET_CHECKBOX_CHANGED, b); }
    // The press always lands inside; the place of the release decides whether it becomes a click.
    void click(std::int32_t upX, std::int32_t upY)
    {
        mouse(brum::IET_MOUSE_BTN_DOWN, 50, 110);
        mouse(brum::IET_MOUSE_BTN_UP, upX, upY);
    }
};

TEST_F(GUICheckBoxTest, ClicksInsideToggleAndTellTheParent)
{
    auto b = box();
    mouse(brum::IET_MOUSE_BTN_DOWN, 50, 110);
    EXPECT_TRUE(b->isPressed());
    EXPECT_TRUE(rig.environment->hasFocus(b.get()));
    // Released outside: the press is dropped together with the focus, and the state stays as it
    // was.
    mouse(brum::IET_MOUSE_BTN_UP, 300, 250);
    EXPECT_FALSE(b->isPressed());
    EXPECT_FALSE(b->isChecked());
    EXPECT_FALSE(rig.environment->hasFocus(b.get()));
    EXPECT_EQ(changes(b.get()), 0u);

    // The state is stored before the parent hears of it.
    click(50, 110);
    ASSERT_EQ(changes(b.get()), 1u);
    EXPECT_TRUE(b->isChecked());
    click(200, 130);
    // Released exactly on the lower-right corner, which still toggles.
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(changes(b.get()), 2u);
    EXPECT_FALSE(rig.environment->hasFocus(b.get()));

    // Setters and attributes send nothing.
    b->setChecked(true);
    io::IAttributesPtr in = new io::CAttributes(nullptr);
    // The setter has just switched the box on, so reading false here is a real change, yet the
    // total stays at 2.
    in->addBool("Checked", false, false);
    b->deserializeAttributes(in.get(), nullptr);
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(changes(b.get()), 2u);
    io::IAttributesPtr out = new io::CAttributes(nullptr);
    box(true)->serializeAttributes(out.get(), nullptr);
    EXPECT_TRUE(out->getBool("Checked"));

    // Without a parent a click never toggles.
    boost::intrusive_ptr<gui::CGUICheckBox> lone(
        new gui::CGUICheckBox(false, rig.environment.get(), nullptr, -1, core::recti(0, 0, 50, 50)));
    // Both events are still taken, as the answer true shows, even though the state does not
    // follow.
    EXPECT_TRUE(lone->OnEvent(mouseRecord(brum::IET_MOUSE_BTN_DOWN, 5, 5, 0)));
    EXPECT_TRUE(lone->OnEvent(mouseRecord(brum::IET_MOUSE_BTN_UP, 5, 5, 0)));
    EXPECT_FALSE(lone->isChecked());
}

TEST_F(GUICheckBoxTest, KeysToggleOnReleaseUnlessCancelled)
{
    auto b = box();
    rig.environment->setFocus(b);
    key(brum::IET_KEY_PRESSED, Return);
    EXPECT_TRUE(b->isPressed());
    key(brum::IET_KEY_PRESSED, Cancel);
    // After the cancel key the press is gone, so this release neither toggles nor reports.
    key(brum::IET_KEY_RELEASED, Return);
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(changes(b.get()), 0u);
    for (std::uint32_t code : {Return, Space}) {
        key(brum::IET_KEY_PRESSED, code);
        key(brum::IET_KEY_RELEASED, code);
    }
    // Return switches on and Space switches off again: the box ends unchecked, but with two
    // changes reported.
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(changes(b.get()), 2u);

    // Disabled: everything goes on to the parent, nothing changes.
    b->setEnabled(false);
    parent->events.clear();
    key(brum::IET_KEY_PRESSED, Space);
    key(brum::IET_KEY_RELEASED, Space);
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(parent->inputTypes(), (std::vector<std::uint16_t>{brum::IET_KEY_PRESSED, brum::IET_KEY_RELEASED}));
}

TEST_F(GUICheckBoxTest, TheBoxIsCentredAtTheLeftWithTheTextBesideIt)
{
    const gui::IGUISkinPtr skin = rig.environment->getSkin();
    skin->setSize(gui::EGDS_CHECK_BOX_WIDTH, 16);
    auto b = box(true);
    // The row is 30 high with its middle at y = 115, so a box of 16 runs from 107 to 123, and from
    // the left edge 10 to 26.
    const core::recti boxRect(10, 107, 26, 123);
    // What the skin and font draw for the box, the tick and the text, in order.
    const auto expected = [&](gui::EGUI_DEFAULT_COLOR face) {
        rig.driver->quads.clear();
        skin->draw3DSunkenPane(nullptr, skin->getColor(face), false, true, boxRect, &b->getAbsoluteClippingRect());
        // The tick is placed by its centre, the middle of the box: (18, 115).
        skin->drawIcon(nullptr, gui::EGDI_CHECK_BOX_CHECKED, core::vector2di(18, 115), 0, 0, false,
                       &b->getAbsoluteClippingRect());
        // The text starts 5 pixels right of the box, 26 + 5 = 31, and keeps the full height of the
        // row.
        skin->getFont()->draw(L"Sound", core::recti(31, 100, 200, 130), skin->getColor(gui::EGDC_BUTTON_TEXT), false,
                              true, &b->getAbsoluteClippingRect());
        // Returns a copy, since the caller clears the log before the real drawing.
        return rig.driver->quads;
    };
    const auto same = [](const std::vector<GuiRecordingDriver::SQuad>& a,
                         const std::vector<GuiRecordingDriver::SQuad>& e) {
        // Equal lengths are settled first, because the loop uses one index for both lists.
        if (a.size() != e.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].destination != e[i].destination || a[i].source != e[i].source ||
                a[i].colors[0] != e[i].colors[0] || a[i].clip != e[i].clip)
                return false;
        return true;
    };

    const auto enabled = expected(gui::EGDC_ACTIVE_CAPTION);
    rig.driver->quads.clear();
    rig.environment->drawAll();
    EXPECT_TRUE(same(rig.driver->quads, enabled));

    // Disabled: the face colour for the box, the text colour unchanged.
    b->setEnabled(false);
    const auto disabled = expected(gui::EGDC_3D_FACE);
    rig.driver->quads.clear();
    rig.environment->drawAll();
    EXPECT_TRUE(same(rig.driver->quads, disabled));
    // Makes sure the two expected pictures differ at all; otherwise the check before it could not
    // tell the face colours apart.
    EXPECT_FALSE(same(enabled, disabled));
}

} // namespace
} // namespace test
} // namespace zanith
