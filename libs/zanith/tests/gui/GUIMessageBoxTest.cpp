/*
 * Tests the message box: how it lays out its buttons, how clicks and keys end it, and what its
 * parent hears. The parent records the events that reach it. A click on a button, or the release
 * of a key that pressed one, turns into one result event, after which the box leaves the tree.
 * Checks made after that point need either a counted reference of their own or nothing more than
 * the box's address. The fixture fixes some widths in the skin, as the expected positions are
 * worked out from them.
 */
#include "GuiElementsRig.h"

#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/CGUIMessageBox.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <string>

namespace zanith {
namespace test {
namespace {

class GUIMessageBoxTest : public GuiElementsRig
{
protected:
    GUIMessageBoxTest()
    {
        // Known widths make the layout predictable: two buttons with 15 for each gap take 2 * (80
        // + 15) = 190, so in a box 300 wide the row starts at (300 - 190) / 2 = 55 and the second
        // button at 55 + 95 = 150.
        skin()->setSize(gui::EGDS_BUTTON_WIDTH, 80);
        skin()->setSize(gui::EGDS_WINDOW_BUTTON_WIDTH, 15);
        skin()->setSize(gui::EGDS_MESSAGE_BOX_WIDTH, 300);
    }
    gui::IGUISkinPtr skin() const { return rig.environment->getSkin(); }
    boost::intrusive_ptr<gui::CGUIMessageBox> box(std::uint32_t flags, bool modal = false)
    {
        return boost::static_pointer_cast<gui::CGUIMessageBox>(
            rig.environment->addMessageBox(L"Caption", L"A message", modal, flags, parent, 5));
    }
    std::size_t results(const gui::IGUIElement* b, std::int32_t kind) const { return heard(kind, b); }
    void click(const gui::IGUIElementPtr& element)
    {
        // Worked out before the press, since the release may take the element out of the tree.
        const core::vector2di at = element->getAbsolutePosition().getCenter();
        mouse(brum::IET_MOUSE_BTN_DOWN, at.X, at.Y);
        mouse(brum::IET_MOUSE_BTN_UP, at.X, at.Y);
    }
};

TEST_F(GUIMessageBoxTest, ButtonsAreLaidOutLeftToRightUnderTheMessage)
{
    const std::int32_t bh = skin()->getSize(gui::EGDS_BUTTON_HEIGHT);
    const auto b = box(gui::EMBF_OK | gui::EMBF_CANCEL);
    EXPECT_EQ(b->getType(), gui::EGUIET_MESSAGE_BOX);
    EXPECT_EQ(std::wstring(b->getText()), L"Caption");
    ASSERT_EQ(b->getAbsoluteClippingRect().getWidth(), 300);
    ASSERT_NE(b->getStaticText(), nullptr);
    EXPECT_EQ(std::wstring(b->getStaticText()->getText()), L"A message");
    const std::int32_t h = b->getStaticText()->getTextHeight();
    // Halves are rounded down, so an odd height must be worked out in the same order: with bh = 25
    // the row lies at 17 + 24 + h, and the box is h + 17 + 62 high.
    const std::int32_t y = 17 + 2 * (bh / 2) + h;
    EXPECT_EQ(b->getOkButton()->getRelativePosition(), core::recti(55, y, 135, y + bh));
    EXPECT_EQ(b->getCancelButton()->getRelativePosition(), core::recti(150, y, 230, y + bh));
    EXPECT_EQ(b->getYesButton(), nullptr);
    // Fitted to the message and centred vertically in the parent.
    const std::int32_t height = h + 17 + (5 * bh) / 2;
    // The parent is 400 x 300, so across the box starts at (400 - 300) / 2 = 50.
    EXPECT_EQ(b->getRelativePosition(), core::recti(50, (300 - height) / 2, 350, (300 - height) / 2 + height));
    // The window's hidden buttons are not in the box's tree.
    EXPECT_EQ(b->getRestoreButton()->getParent(), nullptr);
    EXPECT_EQ(b->getMinimizeButton()->getParent(), nullptr);
    EXPECT_EQ(b->getCloseButton()->getParent(), b.get());

    const auto all = box(gui::EMBF_OK | gui::EMBF_CANCEL | gui::EMBF_YES | gui::EMBF_NO);
    // Four buttons need 4 * (80 + 15) = 380, more than the box's 300. Here only their order from
    // left to right is checked, not their exact places.
    const gui::IGUIButtonPtr row[] = {all->getOkButton(), all->getCancelButton(), all->getYesButton(),
                                      all->getNoButton()};
    const gui::EGUI_DEFAULT_TEXT texts[] = {gui::EGDT_MSG_BOX_OK, gui::EGDT_MSG_BOX_CANCEL, gui::EGDT_MSG_BOX_YES,
                                            gui::EGDT_MSG_BOX_NO};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(row[i], nullptr);
        EXPECT_EQ(std::wstring(row[i]->getText()), skin()->getDefaultText(texts[i]));
        if (i > 0) {
            EXPECT_GT(row[i]->getRelativePosition().UpperLeftCorner.X,
                      row[i - 1]->getRelativePosition().UpperLeftCorner.X);
        }
    }
    EXPECT_TRUE(rig.environment->hasFocus(row[0].get()));

    // Read with Yes and No instead: the OK button goes, Yes takes the focus.
    rig.environment->setFocus(b);
    io::IAttributesPtr in = new io::CAttributes(nullptr);
    b->serializeAttributes(in.get(), nullptr);
    EXPECT_TRUE(in->getBool("OkayButton"));
    EXPECT_EQ(in->getStringW("MessageText"), L"A message");
    // Only the button flags are changed; the rest is what the box wrote itself.
    in->setBool("OkayButton", false);
    in->setBool("CancelButton", false);
    in->setBool("YesButton", true);
    in->setBool("NoButton", true);
    // Holds the old button, which the box lets go, so that its missing parent can be checked.
    const gui::IGUIButtonPtr ok = b->getOkButton();
    b->deserializeAttributes(in.get(), nullptr);
    EXPECT_EQ(b->getOkButton(), nullptr);
    EXPECT_EQ(ok->getParent(), nullptr);
    ASSERT_NE(b->getYesButton(), nullptr);
    ASSERT_NE(b->getNoButton(), nullptr);
    EXPECT_TRUE(rig.environment->hasFocus(b->getYesButton().get()));
    // Two buttons again, so the row starts where it did with OK and Cancel.
    EXPECT_EQ(b->getYesButton()->getRelativePosition().UpperLeftCorner.X, 55);
}

TEST_F(GUIMessageBoxTest, EachButtonSendsItsResultOnceAndEndsTheBox)
{
    struct
    {
        std::uint32_t flags;
        int button; // 0 OK, 1 Cancel, 2 Yes, 3 No, 4 close
        std::int32_t result;
    } const cases[] = {
        {gui::EMBF_OK, 0, gui::EGET_MESSAGEBOX_OK},
        {gui::EMBF_OK | gui::EMBF_CANCEL, 1, gui::EGET_MESSAGEBOX_CANCEL},
        {gui::EMBF_YES | gui::EMBF_NO, 2, gui::EGET_MESSAGEBOX_YES},
        {gui::EMBF_YES | gui::EMBF_NO, 3, gui::EGET_MESSAGEBOX_NO},
        // The close button cancels without a Cancel button.
        {gui::EMBF_OK, 4, gui::EGET_MESSAGEBOX_CANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        parent->events.clear();
        // Only the address outlives the inner block. A counted reference would keep the box alive
        // and hide what happens when the tree drops the last one.
        const gui::IGUIElement* b = nullptr;
        core::vector2di at;
        {
            const auto made = box(c.flags, true);
            b = made.get();
            const gui::IGUIButtonPtr buttons[] = {made->getOkButton(), made->getCancelButton(), made->getYesButton(),
                                                  made->getNoButton(), made->getCloseButton()};
            ASSERT_NE(buttons[c.button], nullptr);
            // Copied while the button still exists, as the second release below comes after the
            // box has gone.
            at = buttons[c.button]->getAbsolutePosition().getCenter();
        }
        // Held by the tree alone, the box ends while its button's handler runs.
        mouse(brum::IET_MOUSE_BTN_DOWN, at.X, at.Y);
        mouse(brum::IET_MOUSE_BTN_UP, at.X, at.Y);
        EXPECT_EQ(results(b, c.result), 1u);
        EXPECT_TRUE(parent->getChildren().empty()) << "the box and its modal screen are gone";
        // A further release at the same place finds no box and must simply pass.
        mouse(brum::IET_MOUSE_BTN_UP, at.X, at.Y);
    }
}

TEST_F(GUIMessageBoxTest, KeysPressAButtonAndItsReleaseEndsTheBox)
{
    // Return pressed and let go on the box itself: OK, once.
    gui::IGUIElement* b = box(gui::EMBF_OK | gui::EMBF_CANCEL).get();
    rig.environment->setFocus(b);
    key(brum::IET_KEY_PRESSED, Return);
    EXPECT_TRUE(static_cast<gui::CGUIMessageBox*>(b)->getOkButton()->isPressed());
    key(brum::IET_KEY_RELEASED, Return);
    // This release has no press before it and must not send a second result.
    key(brum::IET_KEY_RELEASED, Return);
    EXPECT_EQ(results(b, gui::EGET_MESSAGEBOX_OK), 1u);
    EXPECT_TRUE(parent->getChildren().empty());

    // The cancel key in between abandons the press: the release sends nothing.
    const auto kept = box(gui::EMBF_OK | gui::EMBF_CANCEL);
    // Puts the focus on the box itself, so the press of OK comes from the box's own handling of
    // the key.
    rig.environment->setFocus(kept);
    key(brum::IET_KEY_PRESSED, Return);
    key(brum::IET_KEY_PRESSED, Cancel);
    EXPECT_FALSE(kept->getOkButton()->isPressed());
    key(brum::IET_KEY_RELEASED, Return);
    EXPECT_EQ(results(kept.get(), gui::EGET_MESSAGEBOX_OK), 0u);
    EXPECT_EQ(kept->getParent(), parent);
    // y and n press Yes and No when there are such buttons; here there are none.
    key(brum::IET_KEY_PRESSED, 34);
    key(brum::IET_KEY_RELEASED, 34);
    EXPECT_EQ(kept->getParent(), parent);
    kept->remove();

    // Without buttons the box keeps the focus; the cancel key ends it
    // through the close button.
    const auto bare = box(0);
    EXPECT_EQ(bare->getChildren().size(), 2u) << "the close button and the message";
    EXPECT_TRUE(rig.environment->hasFocus(bare.get()));
    key(brum::IET_KEY_PRESSED, Cancel);
    EXPECT_TRUE(bare->getCloseButton()->isPressed());
    key(brum::IET_KEY_RELEASED, Cancel);
    // Cancel is sent though there is no Cancel button. The reference in bare keeps the box alive,
    // so its parent can still be asked for.
    EXPECT_EQ(results(bare.get(), gui::EGET_MESSAGEBOX_CANCEL), 1u);
    EXPECT_EQ(bare->getParent(), nullptr);
}

TEST_F(GUIMessageBoxTest, ADisabledBoxPassesItsButtonsClicksOn)
{
    const auto b = box(gui::EMBF_OK);
    // The button itself still takes the click. The box does not turn it into a result, and the
    // click goes on to the parent with the button as its caller.
    b->setEnabled(false);
    click(b->getOkButton());
    EXPECT_EQ(heard(gui::EGET_BUTTON_CLICKED, b->getOkButton().get()), 1u);
    EXPECT_EQ(results(b.get(), gui::EGET_MESSAGEBOX_OK), 0u);
    EXPECT_EQ(b->getParent(), parent);
}

TEST_F(GUIMessageBoxTest, TheEnvironmentCentresTheBoxAndNeedsASkin)
{
    skin()->setSize(gui::EGDS_MESSAGE_BOX_WIDTH, 500);
    const auto wide = box(gui::EMBF_OK);
    // This gives -50: a box wider than its parent sticks out by the same amount on both sides and
    // is not narrowed.
    EXPECT_EQ(wide->getRelativePosition().UpperLeftCorner.X, (400 - 500) / 2);
    EXPECT_EQ(wide->getRelativePosition().getWidth(), 500);

    // Held across setSkin(nullptr) so that it can be put back at the end.
    const gui::IGUISkinPtr kept = skin();
    rig.environment->setSkin(nullptr);
    EXPECT_EQ(rig.environment->addMessageBox(L"c", L"t", true, gui::EMBF_OK, parent), nullptr);
    // The one child is wide, made above.
    EXPECT_EQ(parent->getChildren().size(), 1u) << "no modal screen either";
    // Made without a skin (as a GUI file's reader could), it lays nothing
    // out, draws nothing and still ends through its close button.
    const boost::intrusive_ptr<gui::CGUIMessageBox> bare(
        new gui::CGUIMessageBox(rig.environment.get(), nullptr, nullptr, gui::EMBF_OK, parent, 1,
                                core::recti(0, 0, 200, 100)));
    // The flags ask for OK, but without a skin no such button is made.
    EXPECT_EQ(bare->getOkButton(), nullptr);
    rig.driver->quads.clear();
    // wide is still in the tree and must draw nothing either.
    rig.environment->drawAll();
    EXPECT_TRUE(rig.driver->quads.empty());
    click(bare->getCloseButton());
    EXPECT_EQ(results(bare.get(), gui::EGET_MESSAGEBOX_CANCEL), 1u);
    // Without a parent there is nobody to tell.
    gui::CGUIEvent close;
    // The box has left the tree, so the click is built by hand and given to it directly. It counts
    // as handled although no result can be sent.
    close.Caller = bare->getCloseButton().get();
    close.EventType = gui::EGET_BUTTON_CLICKED;
    EXPECT_TRUE(bare->OnEvent(close));
    rig.environment->setSkin(kept);
}

} // namespace
} // namespace test
} // namespace zanith
