#include "GuiElementsRig.h"

#include "zanith/gui/CGUIButton.h"
#include "zanith/gui/IGUISkin.h"

#include <gtest/gtest.h>

#include <vector>

namespace zanith {
namespace test {
namespace {

using GUIToolBarTest = GuiElementsRig;

TEST_F(GUIToolBarTest, ButtonsGoFromLeftToRight)
{
    auto bar = rig.environment->addToolBar(parent, 9);
    const std::int32_t height = rig.environment->getSkin()->getSize(gui::EGDS_MENU_HEIGHT);
    EXPECT_EQ(bar->getRelativePosition(), core::recti(0, 0, 400, height));
    const auto image = texture(24, 24), pressed = texture(24, 24);
    auto first = bar->addButton(1, L"Open", L"Opens", image, pressed, true, true);
    auto second = bar->addButton(2, nullptr, nullptr, image);
    EXPECT_EQ(first->getRelativePosition(), core::recti(8, 2, 40, 32));
    EXPECT_EQ(second->getRelativePosition(), core::recti(43, 2, 75, 32));
    EXPECT_EQ(first->getParent(), bar.get());
    EXPECT_EQ(std::wstring(first->getText()), L"Open");
    EXPECT_EQ(first->getToolTipText(), L"Opens");
    EXPECT_TRUE(first->isPushButton());
    EXPECT_TRUE(first->isAlphaChannelUsed());
    EXPECT_EQ(boost::static_pointer_cast<gui::CGUIButton>(first)->getPressedImage(), pressed);
    EXPECT_EQ(boost::static_pointer_cast<gui::CGUIButton>(second)->getPressedImage(), image);
    // Buttons without an image take 0 x 0 pixels and do not pile up.
    auto bare = bar->addButton(3);
    auto next = bar->addButton(4);
    EXPECT_EQ(bare->getRelativePosition(), core::recti(78, 2, 86, 8));
    EXPECT_EQ(next->getRelativePosition(), core::recti(89, 2, 97, 8));
}

TEST_F(GUIToolBarTest, BarsStackBelowFullWidthBarsAndFollowTheParentsWidth)
{
    // A full-width bar 20 high at the top: the tool bar goes below it.
    new GuiTestElement(rig.environment.get(), parent, core::recti(0, 0, 400, 20));
    auto below = rig.environment->addToolBar(parent);
    EXPECT_EQ(below->getRelativePosition().UpperLeftCorner.Y, 20);
    auto third = rig.environment->addToolBar(parent);
    EXPECT_EQ(third->getRelativePosition().UpperLeftCorner.Y, below->getRelativePosition().LowerRightCorner.Y);
    // Bars that do not start at the left edge or fill the width do not count.
    auto* other = new GuiTestElement(rig.environment.get(), rig.root(), core::recti(300, 0, 700, 200));
    new GuiTestElement(rig.environment.get(), other, core::recti(5, 0, 400, 20));
    new GuiTestElement(rig.environment.get(), other, core::recti(0, 0, 300, 20));
    EXPECT_EQ(rig.environment->addToolBar(other)->getRelativePosition().UpperLeftCorner.Y, 0);

    parent->setRelativePosition(core::recti(0, 0, 380, 300));
    EXPECT_EQ(below->getAbsolutePosition().getWidth(), 380);
    parent->setRelativePosition(core::recti(0, 0, 640, 300));
    EXPECT_EQ(below->getAbsolutePosition(), core::recti(0, 20, 640, below->getAbsolutePosition().LowerRightCorner.Y));
}

TEST_F(GUIToolBarTest, ClicksBetweenButtonsAreSwallowed)
{
    auto bar = rig.environment->addToolBar(parent);
    bar->addButton(1, nullptr, nullptr, texture(24, 24));
    parent->events.clear();
    mouse(brum::IET_MOUSE_BTN_DOWN, 200, 10);
    EXPECT_TRUE(parent->inputTypes().empty());
    mouse(brum::IET_MOUSE_BTN_DOWN, 200, 10, 1);
    mouse(brum::IET_MOUSE_MOVED, 201, 10, -1);
    EXPECT_EQ(parent->inputTypes(), (std::vector<std::uint16_t>{brum::IET_MOUSE_BTN_DOWN, brum::IET_MOUSE_MOVED}));
    // Disabled, even the left button goes on.
    bar->setEnabled(false);
    mouse(brum::IET_MOUSE_BTN_DOWN, 200, 10);
    EXPECT_EQ(parent->inputTypes().size(), 3u);

    // The skin draws the bar under its buttons; without a skin nothing is drawn.
    bar->setEnabled(true);
    rig.driver->quads.clear();
    rig.environment->drawAll();
    EXPECT_FALSE(rig.driver->quads.empty());
    rig.environment->setSkin(nullptr);
    rig.driver->quads.clear();
    rig.environment->drawAll();
    EXPECT_TRUE(rig.driver->quads.empty());
    // No menu height: the element base's least height.
    EXPECT_EQ(rig.environment->addToolBar(parent)->getRelativePosition().getHeight(), 1);
}

} // namespace
} // namespace test
} // namespace zanith
