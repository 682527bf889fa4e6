#include "GuiElementsRig.h"
#include "GuiFixedFont.h"

#include "zanith/gui/CGUIEvent.h"
#include "zanith/core/toNarrow.h"
#include "zanith/gui/CGUIFileOpenDialog.h"
#include "zanith/gui/CGUIListBox.h"
#include "zanith/gui/IGUISkin.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

namespace zanith {
namespace test {
namespace {

// Rows of the fixed-width font: its "A" is 10 high, a row 4 more.
constexpr std::int32_t EntryRow = FixedGlyphHeight + 4;

bool hasEnding(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A dialog over the rig's folder, which holds the files "b.txt" and "A.txt"
// and the folder "z" with a file and a folder "y" of its own. In the
// 400 x 300 parent the dialog sits at (25, 25) and its list of entries at
// (35, 80).
class GUIFileOpenDialogTest : public GuiElementsRig
{
protected:
    GUIFileOpenDialogTest()
    {
        rig.environment->getSkin()->setFont(makeFixedWidthFont(*rig.environment));
        rig.folder.write("b.txt", "b");
        rig.folder.write("A.txt", "a");
        mkdir(rig.folder.path("z").c_str(), 0755);
        rig.folder.write("z/inner.txt", "i");
        mkdir(rig.folder.path("z/y").c_str(), 0755);
        rig.folder.write("z/y/deep.txt", "d");
    }

    boost::intrusive_ptr<gui::CGUIFileOpenDialog> dialog(bool modal = false, gui::IGUIElement* owner = nullptr)
    {
        return boost::static_pointer_cast<gui::CGUIFileOpenDialog>(
            rig.environment->addFileOpenDialog(L"Open", modal, owner ? owner : parent, 2));
    }
    std::vector<std::wstring> rows(const gui::CGUIFileOpenDialog& d) const
    {
        std::vector<std::wstring> texts;
        for (std::uint32_t i = 0; i < d.getFileBox()->getItemCount(); ++i)
            texts.push_back(d.getFileBox()->getItemText(i));
        return texts;
    }
    void click(std::int32_t x, std::int32_t y)
    {
        mouse(brum::IET_MOUSE_BTN_DOWN, x, y);
        mouse(brum::IET_MOUSE_BTN_UP, x, y);
    }
    void clickRow(std::int32_t row) { click(60, 80 + 1 + row * EntryRow + EntryRow / 2); }
    // Two clicks on a row in quick succession.
    void doubleClickRow(std::int32_t row)
    {
        clickRow(row);
        clickRow(row);
    }
    void clickButton(const gui::IGUIButtonPtr& button)
    {
        const core::vector2di at = button->getAbsolutePosition().getCenter();
        click(at.X, at.Y);
    }
};

TEST_F(GUIFileOpenDialogTest, TheDialogIsCentredInItsParentTruncatingTowardZero)
{
    const struct
    {
        std::int32_t width, height;
        core::recti expected;
    } cases[] = {
        {801, 601, core::recti(225, 175, 575, 425)},
        {349, 300, core::recti(0, 25, 350, 275)},
        {300, 250, core::recti(-25, 0, 325, 250)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto* owner = new GuiTestElement(rig.environment.get(), rig.root(), core::recti(0, 0, c.width, c.height));
        const auto d = dialog(false, owner);
        EXPECT_EQ(d->getType(), gui::EGUIET_FILE_OPEN_DIALOG);
        EXPECT_EQ(d->getRelativePosition(), c.expected);
        owner->remove();
    }
}

TEST_F(GUIFileOpenDialogTest, TheListShowsTheWorkingDirectoryWithIcons)
{
    const gui::IGUISkinPtr skin = rig.environment->getSkin();
    const auto d = dialog();
    EXPECT_EQ(std::wstring(d->getText()), L"Open");
    EXPECT_EQ(d->getFrame().getOKButton()->getRelativePosition(), core::recti(270, 30, 340, 50));
    EXPECT_EQ(d->getFileBox()->getRelativePosition(), core::recti(10, 55, 260, 230));
    EXPECT_EQ(d->getDirectoryLine()->getRelativePosition(), core::recti(10, 30, 260, 50));
    EXPECT_EQ(rows(*d), (std::vector<std::wstring>{L"z", L"A.txt", L"b.txt"}));
    EXPECT_EQ(d->getFileBox()->getItemIcon(0), std::int32_t(skin->getIcon(gui::EGDI_DIRECTORY)));
    EXPECT_EQ(d->getFileBox()->getItemIcon(1), std::int32_t(skin->getIcon(gui::EGDI_FILE)));
    EXPECT_EQ(std::wstring(d->getFileName()), L"");

    // Without a skin the buttons take their plain texts and nothing is listed.
    rig.environment->setSkin(nullptr);
    const auto plain = dialog();
    EXPECT_EQ(std::wstring(plain->getFrame().getOKButton()->getText()), L"OK");
    EXPECT_EQ(std::wstring(plain->getFrame().getCancelButton()->getText()), L"Cancel");
    EXPECT_EQ(plain->getFrame().getCloseButton()->getToolTipText(), L"Close");
    EXPECT_EQ(plain->getFileBox()->getItemCount(), 0u);
}

TEST_F(GUIFileOpenDialogTest, PickingAndEnteringSetTheNameAndOkSendsOnlyAChosenFile)
{
    const auto d = dialog();
    const gui::IGUIButtonPtr ok = d->getFrame().getOKButton();
    // OK with nothing chosen: nothing is sent and the click goes on.
    clickButton(ok);
    EXPECT_EQ(heard(gui::EGET_FILE_SELECTED, d.get()), 0u);
    EXPECT_EQ(heard(gui::EGET_BUTTON_CLICKED, ok.get()), 1u);
    EXPECT_EQ(d->getParent(), parent);

    // A file, then a directory: no name, and OK still sends nothing.
    clickRow(1);
    EXPECT_TRUE(hasEnding(d->getFileName(), L"/A.txt")) << d->getFileName();
    EXPECT_TRUE(std::ifstream(core::toNarrow(d->getFileName())).good()) << "the full name names the file";
    clickRow(0);
    EXPECT_EQ(std::wstring(d->getFileName()), L"");
    clickButton(ok);
    EXPECT_EQ(heard(gui::EGET_FILE_SELECTED, d.get()), 0u);

    // A double click on a file names it and sends nothing.
    rig.setTime(1000);
    parent->events.clear();
    doubleClickRow(2);
    EXPECT_TRUE(hasEnding(d->getFileName(), L"/b.txt")) << d->getFileName();
    EXPECT_EQ(heard(gui::EGET_LISTBOX_SELECTED_AGAIN, d->getFileBox().get()), 0u);
    EXPECT_EQ(d->getParent(), parent);

    // A double click on a directory enters it: listed, shown, no name, and
    // the list's event reaches the parent. A folder inside it is entered
    // from there, not from where the process started.
    rig.setTime(2000);
    doubleClickRow(0);
    EXPECT_EQ(rows(*d), (std::vector<std::wstring>{L"y", L"inner.txt"}));
    EXPECT_TRUE(hasEnding(d->getDirectoryLine()->getText(), L"/z")) << d->getDirectoryLine()->getText();
    EXPECT_EQ(std::wstring(d->getFileName()), L"");
    EXPECT_EQ(heard(gui::EGET_LISTBOX_SELECTED_AGAIN, d->getFileBox().get()), 1u);
    rig.setTime(3000);
    doubleClickRow(0);
    EXPECT_EQ(rows(*d), (std::vector<std::wstring>{L"deep.txt"}));
    EXPECT_TRUE(hasEnding(d->getDirectoryLine()->getText(), L"/z/y")) << d->getDirectoryLine()->getText();

    rig.setTime(4000);
    clickRow(0);
    clickButton(ok);
    EXPECT_EQ(heard(gui::EGET_FILE_SELECTED, d.get()), 1u);
    EXPECT_EQ(d->getParent(), nullptr);
    EXPECT_TRUE(hasEnding(d->getFileName(), L"/z/y/deep.txt")) << "the creator still reads the name";
}

TEST_F(GUIFileOpenDialogTest, CancelAndCloseTellTheParentOnceAndLeave)
{
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close);
        parent->events.clear();
        const auto d = dialog(true);
        clickButton(close ? d->getFrame().getCloseButton() : d->getFrame().getCancelButton());
        EXPECT_EQ(heard(gui::EGET_FILE_CHOOSE_DIALOG_CANCELLED, d.get()), 1u);
        EXPECT_EQ(heard(gui::EGET_FILE_SELECTED, d.get()), 0u);
        EXPECT_EQ(d->getParent(), nullptr);
        EXPECT_TRUE(parent->getChildren().empty());
    }
    // Disabled, Cancel is a plain click for the parent.
    const auto off = dialog();
    off->setEnabled(false);
    parent->events.clear();
    clickButton(off->getFrame().getCancelButton());
    EXPECT_EQ(heard(gui::EGET_FILE_CHOOSE_DIALOG_CANCELLED, off.get()), 0u);
    EXPECT_EQ(heard(gui::EGET_BUTTON_CLICKED, off->getFrame().getCancelButton().get()), 1u);
    EXPECT_EQ(off->getParent(), parent);
}

TEST_F(GUIFileOpenDialogTest, TheWheelScrollsTheListAndOtherButtonsAreTheParents)
{
    for (int i = 0; i < 20; ++i)
        rig.folder.write("f" + std::to_string(10 + i) + ".txt", "f");
    const auto d = dialog();
    const gui::IGUIScrollBarPtr bar = static_cast<gui::CGUIListBox&>(*d->getFileBox()).getScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // A press on the dialog's background gives it the focus and starts a
    // drag; the release ends it.
    mouse(brum::IET_MOUSE_BTN_DOWN, 320, 200);
    EXPECT_TRUE(d->getFrame().isDragging());
    mouse(brum::IET_MOUSE_BTN_UP, 320, 200);
    EXPECT_FALSE(d->getFrame().isDragging());
    EXPECT_TRUE(rig.environment->hasFocus(d.get()));
    // The wheel, wherever the pointer is, is the list's.
    parent->events.clear();
    post(mouseRecord(brum::IET_MOUSE_WHEEL, 5, 5, -1, -1.0f));
    EXPECT_GT(bar->getValue(), 0);
    EXPECT_TRUE(parent->inputTypes().empty());
    // Button 1 goes on to the parent.
    mouse(brum::IET_MOUSE_BTN_DOWN, 320, 200, 1);
    mouse(brum::IET_MOUSE_BTN_UP, 320, 200, 1);
    EXPECT_EQ(parent->inputTypes(), (std::vector<std::uint16_t>{brum::IET_MOUSE_BTN_DOWN, brum::IET_MOUSE_BTN_UP}));
    // A drag onto the parent's border moves nothing.
    mouse(brum::IET_MOUSE_BTN_DOWN, 320, 200);
    mouse(brum::IET_MOUSE_MOVED, 320, 300);
    EXPECT_EQ(d->getRelativePosition(), core::recti(25, 25, 375, 275));
    mouse(brum::IET_MOUSE_MOVED, 330, 210);
    EXPECT_EQ(d->getRelativePosition(), core::recti(35, 35, 385, 285));
}

} // namespace
} // namespace test
} // namespace zanith
