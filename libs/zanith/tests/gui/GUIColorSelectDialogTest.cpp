/*
 * Checks the colour dialog from its layout and its seven rows of edit box and scroll bar to its
 * closing, its dragging, and the hue ring it shows. Clicks and drags go through the environment at
 * screen positions, and the outcome is read from the dialog, from the parent's event log and from
 * the driver's logs. The ring is tested first as a bare image, made without a dialog, and then as
 * a texture that several dialogs share. The last test creates dialogs by their factory name.
 */
#include "GuiElementsRig.h"

#include "zanith/gui/CGUIButton.h"
#include "zanith/gui/CGUIColorSelectDialog.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/video/texture/CTextureManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace zanith {
namespace test {
namespace {

// The framework's right-arrow key: a focused scroll bar steps up.
constexpr std::uint32_t StepUpKey = 37;

class GUIColorSelectDialogTest : public GuiElementsRig
{
protected:
    // Fixes the size of the close button: the layout test expects it 15 pixels wide, from 331 to
    // 346.
    GUIColorSelectDialogTest() { rig.environment->getSkin()->setSize(gui::EGDS_WINDOW_BUTTON_WIDTH, 15); }

    boost::intrusive_ptr<gui::CGUIColorSelectDialog> dialog(bool modal = false)
    {
        return boost::static_pointer_cast<gui::CGUIColorSelectDialog>(
            rig.environment->addColorSelectDialog(L"Colour", modal, parent, 3));
    }
    // The centre is worked out before the press, since the release may take the element's dialog
    // out of the tree.
    void click(const gui::IGUIElementPtr& element)
    {
        const core::vector2di at = element->getAbsolutePosition().getCenter();
        mouse(brum::IET_MOUSE_BTN_DOWN, at.X, at.Y);
        mouse(brum::IET_MOUSE_BTN_UP, at.X, at.Y);
    }
    // Counts whole entries of the driver's call log, from the last time it was cleared.
    std::size_t featureCalls(const std::string& call) const
    {
        return std::count(rig.driver->calls.begin(), rig.driver->calls.end(), call);
    }
};

TEST_F(GUIColorSelectDialogTest, ANewDialogIsCentredWithEveryRowAtZero)
{
    const gui::IGUISkinPtr skin = rig.environment->getSkin();
    for (const bool skinned : {true, false}) {
        SCOPED_TRACE(skinned);
        // The second round has no skin, so the dialog must come up at the same positions but with
        // its built-in texts and without an icon on the close button.
        rig.environment->setSkin(skinned ? skin : nullptr);
        const auto d = dialog();
        EXPECT_EQ(d->getType(), gui::EGUIET_COLOR_SELECT_DIALOG);
        // Centred in a parent 400 wide: (400 - 350) / 2 = 25.
        EXPECT_EQ(d->getRelativePosition(), core::recti(25, 0, 375, 300));
        EXPECT_EQ(std::wstring(d->getText()), L"Colour");

        const gui::CGUIDialogFrame& frame = d->getFrame();
        EXPECT_EQ(frame.getCloseButton()->getRelativePosition(), core::recti(331, 3, 346, 18));
        EXPECT_EQ(frame.getCloseButton()->getToolTipText(),
                  skinned ? skin->getDefaultText(gui::EGDT_WINDOW_CLOSE) : L"Close");
        EXPECT_EQ(static_cast<gui::CGUIButton&>(*frame.getCloseButton()).getSprite(gui::EGBS_BUTTON_UP).Index != -1,
                  skinned);
        EXPECT_EQ(frame.getOKButton()->getRelativePosition(), core::recti(270, 30, 340, 50));
        EXPECT_EQ(frame.getCancelButton()->getRelativePosition(), core::recti(270, 55, 340, 75));
        EXPECT_EQ(std::wstring(frame.getOKButton()->getText()),
                  skinned ? skin->getDefaultText(gui::EGDT_MSG_BOX_OK) : L"OK");
        EXPECT_EQ(std::wstring(frame.getCancelButton()->getText()),
                  skinned ? skin->getDefaultText(gui::EGDT_MSG_BOX_CANCEL) : L"Cancel");
        // OK is drawn last and found first, Cancel just before it.
        const auto& children = d->getChildren();
        ASSERT_GE(children.size(), 2u);
        EXPECT_EQ(children.back(), frame.getOKButton());
        EXPECT_EQ(children[children.size() - 2], frame.getCancelButton());
        for (const gui::IGUIElementPtr& child : children)
            EXPECT_TRUE(child->isSubElement());
        EXPECT_EQ(d->getColorRingImage()->getRelativePosition(), core::recti(20, 20, 148, 148));

        // One maximum per row: 255 for rows 0 to 3, 360 for row 4, which holds the hue, and 100
        // for the last two.
        const std::int32_t maxima[] = {255, 255, 255, 255, 360, 100, 100};
        for (std::size_t row = 0; row < 7; ++row) {
            SCOPED_TRACE(row);
            // Ends the test before the next line would read through a null pointer.
            ASSERT_NE(d->getChannelEdit(row), nullptr);
            EXPECT_EQ(std::wstring(d->getChannelEdit(row)->getText()), L"0");
            EXPECT_EQ(d->getChannelScrollBar(row)->getMax(), maxima[row]);
            EXPECT_EQ(d->getChannelScrollBar(row)->getSmallStep(), 1);
        }
        // Rows run from 0 to 6; an index past them gives null.
        EXPECT_EQ(d->getChannelEdit(7), nullptr);

        rig.driver->quads.clear();
        rig.environment->drawAll();
        EXPECT_EQ(rig.driver->quads.empty(), !skinned) << "nothing shows without a skin";
        // Takes the dialog away so that the next round draws and checks only its own.
        d->remove();
    }
}

TEST_F(GUIColorSelectDialogTest, AScrollBarWritesOnlyItsOwnRowAndTypingMovesNoBar)
{
    const auto d = dialog();
    const gui::IGUIScrollBarPtr hue = d->getChannelScrollBar(4);
    // One below the wanted value: a single key step of 1 then brings the bar to 120.
    hue->setValue(119);
    rig.environment->setFocus(hue);
    parent->events.clear();
    key(brum::IET_KEY_PRESSED, StepUpKey);
    ASSERT_EQ(hue->getValue(), 120);
    for (std::size_t row = 0; row < 7; ++row)
        EXPECT_EQ(std::wstring(d->getChannelEdit(row)->getText()), row == 4 ? L"120" : L"0") << row;
    // The bar's change goes to the dialog, which uses it to fill the edit box and does not pass it
    // on to the parent.
    EXPECT_EQ(heard(gui::EGET_SCROLL_BAR_CHANGED, hue.get()), 0u) << "the dialog keeps the change";

    // A number typed into the red box moves neither its bar nor another.
    rig.environment->setFocus(d->getChannelEdit(1));
    // key() takes only a code, while this record also carries the character to be typed.
    post(keyRecord(brum::IET_KEY_PRESSED, 5, 0, L'5'));
    // Asks only that the text has changed, not where the new digit lands beside the old 0.
    EXPECT_NE(std::wstring(d->getChannelEdit(1)->getText()), L"0");
    for (std::size_t row = 0; row < 7; ++row)
        EXPECT_EQ(d->getChannelScrollBar(row)->getValue(), row == 4 ? 120 : 0) << row;
}

TEST_F(GUIColorSelectDialogTest, OkCancelAndCloseEachTellTheParentOnceAndLeave)
{
    // OK reports a selected file even though this dialog picks a colour; Cancel and the close
    // button share the other event. The close case is also the modal one.
    const struct
    {
        const char* button;
        std::int32_t kind;
        bool modal;
    } cases[] = {{"ok", gui::EGET_FILE_SELECTED, false},
                 {"cancel", gui::EGET_FILE_CHOOSE_DIALOG_CANCELLED, false},
                 {"close", gui::EGET_FILE_CHOOSE_DIALOG_CANCELLED, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        parent->events.clear();
        // Holding the dialog here keeps it, and the frame taken from it, alive after the click has
        // removed it from its parent.
        const auto d = dialog(c.modal);
        const gui::CGUIDialogFrame& frame = d->getFrame();
        const std::string name = c.button;
        click(name == "ok" ? frame.getOKButton() : name == "cancel" ? frame.getCancelButton() : frame.getCloseButton());
        EXPECT_EQ(heard(c.kind, d.get()), 1u);
        // Adding up both kinds shows that the other one was not sent as well.
        EXPECT_EQ(heard(gui::EGET_FILE_SELECTED, d.get()) + heard(gui::EGET_FILE_CHOOSE_DIALOG_CANCELLED, d.get()), 1u);
        EXPECT_EQ(d->getParent(), nullptr);
        EXPECT_TRUE(parent->getChildren().empty()) << "a modal screen leaves with its dialog";
    }

    // Disabled, the dialog acts on nothing: a click on OK reaches the parent
    // as a plain click, and a press starts no drag.
    const auto off = dialog();
    off->setEnabled(false);
    parent->events.clear();
    click(off->getFrame().getOKButton());
    // Disabling the dialog does not silence its OK button: the button still clicks, and the dialog
    // lets the event through instead of acting on it.
    EXPECT_EQ(heard(gui::EGET_BUTTON_CLICKED, off->getFrame().getOKButton().get()), 1u);
    EXPECT_EQ(heard(gui::EGET_FILE_SELECTED, off.get()), 0u);
    EXPECT_EQ(off->getParent(), parent);
    // The drag test starts a drag from this same point. If it worked here, the move by (20, 20)
    // would put the dialog's corner at (45, 20).
    mouse(brum::IET_MOUSE_BTN_DOWN, 200, 100);
    mouse(brum::IET_MOUSE_MOVED, 220, 120);
    EXPECT_EQ(off->getRelativePosition(), core::recti(25, 0, 375, 300));
}

TEST_F(GUIColorSelectDialogTest, ADragMovesTheDialogWhileThePointerIsStrictlyInsideTheParent)
{
    const auto d = dialog();
    mouse(brum::IET_MOUSE_BTN_DOWN, 200, 100);
    EXPECT_TRUE(d->getFrame().isDragging());
    EXPECT_TRUE(rig.environment->hasFocus(d.get()));
    mouse(brum::IET_MOUSE_MOVED, 190, 110);
    // The pointer went 10 left and 10 down, so the corner goes from (25, 0) to (15, 10).
    EXPECT_EQ(d->getRelativePosition(), core::recti(15, 10, 365, 310));
    // The parent's right edge is outside: nothing moves, and back inside
    // the dialog jumps by the whole distance from the last place inside.
    mouse(brum::IET_MOUSE_MOVED, 400, 110);
    EXPECT_EQ(d->getRelativePosition(), core::recti(15, 10, 365, 310));
    mouse(brum::IET_MOUSE_MOVED, 200, 120);
    // Measured from (190, 110), the last place inside, to (200, 120): 10 right and 10 down from
    // (15, 10). The stop at x = 400 counts for nothing.
    EXPECT_EQ(d->getRelativePosition(), core::recti(25, 20, 375, 320));
    // The release ends the drag and gives up the focus.
    mouse(brum::IET_MOUSE_BTN_UP, 200, 120);
    EXPECT_FALSE(d->getFrame().isDragging());
    EXPECT_FALSE(rig.environment->hasFocus(d.get()));
    // Other buttons are the parent's.
    parent->events.clear();
    // The last argument picks another mouse button, which neither starts a drag nor stays with the
    // dialog.
    mouse(brum::IET_MOUSE_BTN_DOWN, 200, 120, 1);
    EXPECT_FALSE(d->getFrame().isDragging());
    EXPECT_EQ(parent->inputTypes(), std::vector<std::uint16_t>{brum::IET_MOUSE_BTN_DOWN});
}

// The ring's pixels as (red, green, blue, alpha).
struct SRingPixel
{
    std::uint32_t x, y;
    std::uint32_t r, g, b, a;
};

TEST_F(GUIColorSelectDialogTest, TheRingImageShowsTheHuesBetweenHalfAndAllOfItsRadius)
{
    const video::CImagePtr ring =
        gui::CGUIColorSelectDialog::createColorRingImage(core::dimension2d<std::uint32_t>(128, 128), 1);
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->getPixelFormat(), video::EPF_A8R8G8B8);
    ASSERT_EQ(ring->getDimension(), video::CImage::Size(128, 128));
    // Outside the ring and inside its hole the fill stays.
    for (std::uint32_t y = 0; y < 128; ++y) {
        for (std::uint32_t x = 0; x < 128; ++x) {
            const double d = std::hypot(double(x) - 64, double(y) - 64);
            // For a width of 128 the centre is (64, 64), the outer radius 60 and the inner one 30.
            // The band between them is left to the samples below.
            if (d >= 60 || d < 30) {
                ASSERT_EQ(ring->getPixel(x, y), video::SColor(128, 128, 128, 0)) << x << "," << y;
            }
        }
    }
    // All three samples lie 50 pixels from the centre, well within the band, where the ring is
    // fully opaque.
    const SRingPixel pixels[] = {
        {64, 14, 255, 0, 0, 255},  // straight above the centre: red
        {14, 64, 127, 0, 255, 255}, // left: between blue and red
        {114, 64, 127, 255, 0, 255}, // right: between red and green
    };
    for (const SRingPixel& p : pixels) {
        const video::SColor c = ring->getPixel(p.x, p.y);
        EXPECT_EQ(c, video::SColor(p.r, p.g, p.b, p.a)) << p.x << "," << p.y << ": " << c.getRed() << " "
                                                         << c.getGreen() << " " << c.getBlue() << " " << c.getAlpha();
    }
    // Pixel 94 is 30 from the centre, exactly on the inner edge; its neighbour at 31 already shows
    // a little.
    EXPECT_EQ(ring->getPixel(94, 64).getAlpha(), 0u) << "exactly half the radius fades to nothing";
    EXPECT_GT(ring->getPixel(95, 64).getAlpha(), 0u);

    // Only the width sets the ring: a shorter image keeps its rows.
    const video::CImagePtr flat =
        gui::CGUIColorSelectDialog::createColorRingImage(core::dimension2d<std::uint32_t>(128, 40), 1);
    ASSERT_NE(flat, nullptr);
    // The image has only 40 rows, yet the centre stays at (64, 64), below the last of them. The
    // sample is again 50 above it and so still pure red.
    EXPECT_EQ(flat->getPixel(64, 14), video::SColor(255, 0, 0, 255));
    // Supersampled, the ring is scaled down to the asked size.
    const video::CImagePtr fine =
        gui::CGUIColorSelectDialog::createColorRingImage(core::dimension2d<std::uint32_t>(64, 64), 2);
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->getDimension(), video::CImage::Size(64, 64));
    // At 64 pixels the ring reaches from 15 to 30 around (32, 32). The corner sample is about 42
    // away and stays empty, while (32, 8) is 24 away and opaque.
    EXPECT_EQ(fine->getPixel(2, 2).getAlpha(), 0u);
    EXPECT_EQ(fine->getPixel(32, 8).getAlpha(), 255u);
}

TEST_F(GUIColorSelectDialogTest, TheRingTextureIsMadeOnceWithoutMipmapsAndFoundByLaterDialogs)
{
    // The feature has to be on beforehand, or the check that it is switched back on afterwards
    // would mean nothing.
    ASSERT_TRUE(rig.driver->isFeatureEnabled(1));
    rig.driver->calls.clear();
    const auto first = dialog();
    ASSERT_NE(first->getColorRingTexture(), nullptr);
    // Switched off once while the texture is made and on again once, so the driver ends as it
    // began.
    EXPECT_EQ(featureCalls("disable 1"), 1u);
    EXPECT_EQ(featureCalls("enable 1"), 1u);
    EXPECT_TRUE(rig.driver->isFeatureEnabled(1));
    video::CTextureManager* textures = rig.driver->getTextureManager();
    // The texture is registered under this name, which is how a later dialog can find it.
    EXPECT_EQ(textures->getTexture(textures->getTextureId("#colorring")), first->getColorRingTexture());
    EXPECT_EQ(first->getColorRingTexture()->getWidth(), 128u);

    rig.driver->calls.clear();
    // The first dialog is still open here, and both must show the very same texture object.
    const auto second = dialog();
    EXPECT_EQ(second->getColorRingTexture(), first->getColorRingTexture());
    EXPECT_EQ(featureCalls("disable 1"), 0u) << "no second ring is computed";
}

TEST_F(GUIColorSelectDialogTest, TheFactoryMakesBothDialogsModalAndWithoutATitle)
{
    const struct
    {
        const char* name;
        gui::EGUI_ELEMENT_TYPE type;
    } kinds[] = {{"colorSelectDialog", gui::EGUIET_COLOR_SELECT_DIALOG}, {"fileOpenDialog", gui::EGUIET_FILE_OPEN_DIALOG}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const gui::IGUIElementPtr made = rig.environment->addGUIElement(k.name, parent);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getType(), k.type);
        EXPECT_EQ(std::wstring(made->getText()), L"");
        ASSERT_NE(made->getParent(), nullptr);
        // The dialog is not a direct child: a modal screen sits between it and the parent that was
        // asked for.
        EXPECT_EQ(made->getParent()->getType(), gui::EGUIET_MODAL_SCREEN);
        EXPECT_EQ(made->getParent()->getParent(), parent);
        EXPECT_TRUE(rig.environment->hasFocus(made.get()));
        // Removed before the next kind is made, so that the two dialogs do not stand open
        // together.
        made->remove();
    }
}

} // namespace
} // namespace test
} // namespace zanith
