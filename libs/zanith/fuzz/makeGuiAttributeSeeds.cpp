// Writes the starting corpus of the GUI attribute fuzz target: a full element,
// a sparse one, one with hostile sizes, rectangles and alignments, and one of
// each element kind with its own keys (the dialogs and the mesh viewer, which
// have none, with the element's); and, into a second folder when one is named,
// texts typed into a spin box.
#include "GuiAttributeBytes.h"
#include "SeedFiles.h"

#include <climits>
#include <string>
#include <sys/stat.h>

using zanith::core::recti;
using zanith::test::GuiAttributeBytesWriter;

using zanith::test::writeSeed;

// Fills one attribute writer per seed through chained calls, then writes them all in a single
// expression near the end. The element kind is given to the writer's constructor; the first three
// seeds leave it at the default. Nothing but the folder is created before that expression, and the
// spin box texts follow only if it succeeded and a second folder was named. Exits with 2 on wrong
// usage and 1 on the first failed write.
int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <seed folder> [<spin box text folder>]\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    mkdir(root.c_str(), 0755);

    // A consistent element: the rectangle is 100 by 50, which lies between the minimum of 5 by 6
    // and the maximum of 300 by 200. The four alignments all differ, so sides mixed up while
    // reading would show.
    GuiAttributeBytesWriter full;
    full.integer("Id", 7)
        .string("Name", "panel")
        .wide("Caption", L"Caption")
        .rect("Rect", recti(10, 20, 110, 70))
        .position("MinSize", 5, 6)
        .position("MaxSize", 300, 200)
        .boolean("NoClip", false)
        .boolean("IgnoreAllClipping", false)
        .alignment("LeftAlign", 1)
        .alignment("RightAlign", 2)
        .alignment("TopAlign", 3)
        .alignment("BottomAlign", 0)
        .boolean("Visible", true)
        .boolean("Enabled", true)
        .boolean("TabStop", true)
        .boolean("TabGroup", false)
        .integer("TabOrder", 3);

    // Most keys are left out, so a reader has to cope with absent ones; the minimum height is
    // negative.
    GuiAttributeBytesWriter sparse;
    sparse.rect("Rect", recti(30, 40, 60, 80)).position("MinSize", 0, -3).boolean("Visible", true);

    // The corners are the extremes of int, so right minus left is 4294967295 and does not fit in
    // 32 bits, and bottom lies above top. The minimum size exceeds the maximum, 9 is outside the 0
    // to 3 used for alignments elsewhere, and Id appears twice with different values.
    GuiAttributeBytesWriter hostile;
    hostile.rect("Rect", recti(INT_MIN, INT_MAX, INT_MAX, INT_MIN))
        .position("MaxSize", -5, INT_MIN)
        .position("MinSize", INT_MAX, INT_MAX)
        .alignment("LeftAlign", 3)
        .alignment("RightAlign", 3)
        .alignment("TopAlign", 2)
        .alignment("BottomAlign", 9)
        .integer("TabOrder", INT_MAX)
        .integer("Id", -1)
        .integer("Id", 4)
        .boolean("Visible", true);

    // The caption offers a space, a hyphen and a CR LF pair as places to break, in a box only 40
    // wide with word wrap on.
    GuiAttributeBytesWriter staticText(zanith::test::GAE_STATIC_TEXT);
    staticText.rect("Rect", recti(0, 0, 40, 60))
        .wide("Caption", L"a well-known\r\nline")
        .boolean("Border", true)
        .boolean("OverrideColorEnabled", true)
        .boolean("WordWrap", true)
        .boolean("Background", true)
        .color("OverrideColor", 0x80FF0000u)
        .alignment("HTextAlign", 2)
        .alignment("VTextAlign", 1);

    // ImageRect runs from x 10 to x 5, a width of -5, while PressedImageRect is a regular 12 by
    // 12. The two images use different texture numbers.
    GuiAttributeBytesWriter button(zanith::test::GAE_BUTTON);
    button.rect("Rect", recti(5, 5, 105, 45))
        .wide("Caption", L"Press")
        .boolean("PushButton", true)
        .boolean("Pressed", true)
        .texture("Image", 1)
        .rect("ImageRect", recti(10, 10, 5, 20))
        .texture("PressedImage", 0)
        .rect("PressedImageRect", recti(2, 2, 14, 14))
        .boolean("Border", false)
        .boolean("UseAlphaChannel", true);

    // The key of its own comes before the shared Rect here, and the box is only 8 high.
    GuiAttributeBytesWriter checkBox(zanith::test::GAE_CHECK_BOX);
    checkBox.boolean("Checked", true).rect("Rect", recti(0, 0, 120, 8)).wide("Caption", L"Sound");

    GuiAttributeBytesWriter image(zanith::test::GAE_IMAGE);
    image.rect("Rect", recti(0, 0, 100, 100))
        .texture("Texture", 1)
        .boolean("UseAlphaChannel", true)
        .color("Color", 0x80FFFFFFu)
        .boolean("ScaleImage", true);

    // Both colors share the RGB part 102030 and differ in alpha alone, FF against 00.
    GuiAttributeBytesWriter fader(zanith::test::GAE_IN_OUT_FADER);
    fader.color("FullColor", 0xFF102030u).color("TransColor", 0x00102030u).rect("Rect", recti(0, 0, 50, 50));

    GuiAttributeBytesWriter toolBar(zanith::test::GAE_TOOL_BAR);
    toolBar.rect("Rect", recti(0, 0, 10, 10)).boolean("Enabled", false);

    // Value plus SmallStep is 50 + INT_MAX, beyond the range of int, so a step has to be limited
    // without first forming that sum. LargeStep is negative.
    GuiAttributeBytesWriter scrollBar(zanith::test::GAE_SCROLL_BAR);
    scrollBar.rect("Rect", recti(0, 0, 130, 10))
        .boolean("Visible", true)
        .boolean("Enabled", true)
        .boolean("Horizontal", true)
        .integer("Max", INT_MAX)
        .integer("Value", 50)
        .integer("SmallStep", INT_MAX)
        .integer("LargeStep", -1);

    GuiAttributeBytesWriter modalScreen(zanith::test::GAE_MODAL_SCREEN);
    modalScreen.rect("Rect", recti(5, 5, 10, 10)).boolean("Visible", false);

    GuiAttributeBytesWriter window(zanith::test::GAE_WINDOW);
    window.rect("Rect", recti(10, 10, 110, 90)).wide("Caption", L"Window").boolean("Visible", true);

    // Three of the four buttons are on, to be laid out together. The message has 64 characters for
    // a box 300 wide, less than five units for each.
    GuiAttributeBytesWriter messageBox(zanith::test::GAE_MESSAGE_BOX);
    messageBox.rect("Rect", recti(0, 0, 300, 120))
        .boolean("Visible", true)
        .boolean("Enabled", true)
        .boolean("OkayButton", true)
        .boolean("CancelButton", false)
        .boolean("YesButton", true)
        .boolean("NoButton", true)
        .wide("MessageText", L"A message long enough to wrap over more than one line of the box");

    // The caption has 38 characters against a MaxChars of 12. The first line takes 10 and its CR
    // LF two, so the limit falls exactly behind the line break.
    GuiAttributeBytesWriter editBox(zanith::test::GAE_EDIT_BOX);
    editBox.rect("Rect", recti(0, 0, 60, 30))
        .wide("Caption", L"first line\r\nsecond, rather longer line")
        .boolean("OverrideColorEnabled", true)
        .color("OverrideColor", 0x80FF0000u)
        .integer("MaxChars", 12)
        .boolean("WordWrap", true)
        .boolean("MultiLine", true)
        .boolean("AutoScroll", true)
        .boolean("PasswordBox", false)
        .wide("PasswordChar", L"#")
        .alignment("HTextAlign", 1)
        .alignment("VTextAlign", 2)
        .boolean("Visible", true);

    // A second edit box with the password flag on, a negative MaxChars, and no rectangle or
    // multi-line keys.
    GuiAttributeBytesWriter passwordBox(zanith::test::GAE_EDIT_BOX);
    passwordBox.wide("Caption", L"secret").boolean("PasswordBox", true).wide("PasswordChar", L"").integer("MaxChars", -1);

    // The caption reads as -25, which lies below Min, so the text and the range disagree.
    GuiAttributeBytesWriter spinBox(zanith::test::GAE_SPIN_BOX);
    spinBox.rect("Rect", recti(0, 0, 80, 20))
        .wide("Caption", L"-2.5e1")
        .floating("Min", -10.0f)
        .floating("Max", 0.25f)
        .floating("Step", 0.5f)
        .integer("DecimalPlaces", 1)
        .boolean("Visible", true);

    // Min is above Max and both are close to the limits of float: their difference, 6.8e38, no
    // longer fits in one. The caption is far beyond even a double, and DecimalPlaces is the
    // largest int.
    GuiAttributeBytesWriter hostileSpinBox(zanith::test::GAE_SPIN_BOX);
    hostileSpinBox.floating("Min", 3.4e38f)
        .floating("Max", -3.4e38f)
        .integer("DecimalPlaces", INT_MAX)
        .wide("Caption", L"99999999999999999999e99999");

    // Column and cell keys carry their indexes in the name, counted from zero, and must stay below
    // ColumnCount and RowCount. Only cells 0,0 and 1,1 have a text and column 1 has no color, so
    // gaps are covered too. The non-ASCII texts exercise wide characters above 0x7F and above
    // 0xFF.
    GuiAttributeBytesWriter table(zanith::test::GAE_TABLE);
    table.integer("ColumnCount", 2)
        .wide("Column0name", L"Gr\u00f6\u00dfe")
        .color("Column0color", 0xFF102030)
        .integer("Column0width", 80)
        .wide("Column1name", L"second")
        .integer("Column1width", 40)
        .integer("RowCount", 2)
        .wide("Row0cell0text", L"a text wider than its column")
        .color("Row0cell0color", 0xFFFFFFFF)
        .wide("Row1cell1text", L"\u65e5\u672c")
        .boolean("ResizableColumns", true)
        .integer("CellWidthPadding", 5)
        .integer("CellHeightPadding", 2)
        .integer("DrawFlags", 7)
        .boolean("Visible", true);

    // Both counts claim 2147483647 while just one column key exists, so a count cannot be taken as
    // the number of entries present. Adding the width padding to a positive width leaves the range
    // of int.
    GuiAttributeBytesWriter hostileTable(zanith::test::GAE_TABLE);
    hostileTable.integer("ColumnCount", INT_MAX)
        .integer("RowCount", INT_MAX)
        .integer("Column0width", INT_MIN)
        .integer("CellWidthPadding", INT_MAX)
        .integer("CellHeightPadding", INT_MIN);

    // Tab 1 is named as active although this record itself describes no tabs.
    GuiAttributeBytesWriter tabControl(zanith::test::GAE_TAB_CONTROL);
    tabControl.integer("ActiveTab", 1)
        .boolean("Border", true)
        .boolean("FillBackground", true)
        .integer("TabHeight", 30)
        .alignment("TabVerticalAlignment", 1)
        .rect("Rect", zanith::core::recti(0, 0, 120, 80))
        .boolean("Visible", true);

    GuiAttributeBytesWriter tab(zanith::test::GAE_TAB);
    tab.integer("TabNumber", 4).boolean("DrawBackground", true).color("BackColor", 0x80FF0000).boolean("Visible", true);

    // With TabNumber at INT_MAX, even number + 1 is out of range for an int.
    GuiAttributeBytesWriter hostileTab(zanith::test::GAE_TAB);
    hostileTab.integer("TabNumber", INT_MAX).boolean("Visible", true);

    // Each color goes with a flag of the same suffix: row 0 overrides its highlighted text and row
    // 1 its highlighted icon. The other color keys are absent.
    GuiAttributeBytesWriter listBox(zanith::test::GAE_LIST_BOX);
    listBox.rect("Rect", recti(0, 0, 80, 30))
        .boolean("DrawBack", true)
        .boolean("MoveOverSelect", true)
        .boolean("AutoScroll", true)
        .integer("ItemCount", 2)
        .wide("text0", L"first row")
        .wide("text1", L"second row")
        .boolean("UseColTextHl0", true)
        .color("ColTextHl0", 0xFF00FF00u)
        .boolean("UseColIconHl1", true)
        .color("ColIconHl1", 0x80FF0000u);

    // Claims INT_MAX rows but holds the text of one, in a box as tall as an int allows.
    GuiAttributeBytesWriter hostileListBox(zanith::test::GAE_LIST_BOX);
    hostileListBox.integer("ItemCount", INT_MAX).wide("text0", L"only").rect("Rect", recti(0, 0, 10, INT_MAX));

    // Selected is 1, the last valid index for two items, and comes after the items it refers to.
    GuiAttributeBytesWriter comboBox(zanith::test::GAE_COMBO_BOX);
    comboBox.rect("Rect", recti(0, 0, 100, 20))
        .alignment("HTextAlign", 2)
        .alignment("VTextAlign", 1)
        .integer("ItemCount", 2)
        .wide("Item0Text", L"low")
        .wide("Item1Text", L"high")
        .integer("Selected", 1);

    // Item 0 has the full set of keys; item 1 is a separator and has neither text nor command. The
    // menu is placed by Position instead of Rect.
    GuiAttributeBytesWriter contextMenu(zanith::test::GAE_CONTEXT_MENU);
    contextMenu.position("Position", 10, 20)
        .integer("ParentItem", 0)
        .integer("ItemCount", 2)
        .boolean("IsSeparator0", false)
        .wide("Text0", L"Open")
        .integer("CommandID0", 7)
        .boolean("Enabled0", true)
        .boolean("Checked0", true)
        .boolean("IsSeparator1", true)
        .boolean("Visible", true);

    // The separator, enabled and checked keys are left out for both items, and only the second has
    // a command, at the lowest int.
    GuiAttributeBytesWriter menuBar(zanith::test::GAE_MENU);
    menuBar.integer("ItemCount", 2).wide("Text0", L"Game").wide("Text1", L"Options").integer("CommandID1", INT_MIN);

    // The rectangle is 100 wide and 300 high, but its right edge is INT_MAX, so moving it right by
    // even one leaves the range of int.
    GuiAttributeBytesWriter colorDialog(zanith::test::GAE_COLOR_SELECT_DIALOG);
    colorDialog.wide("Caption", L"Colour").rect("Rect", recti(INT_MAX - 100, -5, INT_MAX, 295)).boolean("Visible", true);

    GuiAttributeBytesWriter fileDialog(zanith::test::GAE_FILE_OPEN_DIALOG);
    fileDialog.wide("Caption", L"Open").rect("Rect", recti(5, 5, 100, 60)).boolean("Enabled", false);

    // The bottom edge is INT_MIN with the top at 200, so the height cannot be computed in 32 bits.
    GuiAttributeBytesWriter meshViewer(zanith::test::GAE_MESH_VIEWER);
    meshViewer.rect("Rect", recti(-50, 200, 60, INT_MIN)).boolean("Visible", true).boolean("NoClip", true);

    // A writer that is not listed here produces no seed. The chain stops at the first failure,
    // leaving the later seeds unwritten.
    const bool ok = writeSeed(root, "colorDialog", colorDialog.bytes) && writeSeed(root, "fileDialog", fileDialog.bytes) &&
                    writeSeed(root, "meshViewer", meshViewer.bytes) && writeSeed(root, "full", full.bytes) && writeSeed(root, "sparse", sparse.bytes) &&
                    writeSeed(root, "hostile", hostile.bytes) && writeSeed(root, "staticText", staticText.bytes) &&
                    writeSeed(root, "button", button.bytes) && writeSeed(root, "checkBox", checkBox.bytes) &&
                    writeSeed(root, "image", image.bytes) && writeSeed(root, "fader", fader.bytes) &&
                    writeSeed(root, "toolBar", toolBar.bytes) && writeSeed(root, "scrollBar", scrollBar.bytes) &&
                    writeSeed(root, "modalScreen", modalScreen.bytes) && writeSeed(root, "window", window.bytes) &&
                    writeSeed(root, "messageBox", messageBox.bytes) && writeSeed(root, "editBox", editBox.bytes) &&
                    writeSeed(root, "passwordBox", passwordBox.bytes) && writeSeed(root, "spinBox", spinBox.bytes) &&
                    writeSeed(root, "hostileSpinBox", hostileSpinBox.bytes) && writeSeed(root, "table", table.bytes) &&
                    writeSeed(root, "hostileTable", hostileTable.bytes) &&
                    writeSeed(root, "tabControl", tabControl.bytes) && writeSeed(root, "tab", tab.bytes) &&
                    writeSeed(root, "hostileTab", hostileTab.bytes) &&
                    writeSeed(root, "listBox", listBox.bytes) && writeSeed(root, "hostileListBox", hostileListBox.bytes) &&
                    writeSeed(root, "comboBox", comboBox.bytes) && writeSeed(root, "contextMenu", contextMenu.bytes) &&
                    writeSeed(root, "menuBar", menuBar.bytes);
    if (!ok)
        return 1;

    // The second folder is optional; without it the run ends successfully after the element seeds.
    if (argc == 3) {
        const std::string numbers = argv[2];
        mkdir(numbers.c_str(), 0755);
        // Besides plain numbers these hold one above the signed 64-bit range, one with more digits
        // than a double keeps, an exponent that itself exceeds 32 bits, a value near the smallest
        // float, a lone sign, and a number followed by letters.
        const char* const texts[] = {"-2.5e1", "2.5E1", ".5", "abc", "1.500000", "-0.000001", "12345678901234567890",
                                     "0.1234567890123456789", "9e99999999999", "1e-45", "-", "7.25kg"};
        int n = 0;
        for (const char* text : texts) {
            const std::string value(text);
            // Names come from the position in the list, number0 to number11, so inserting a text
            // in the middle renames those after it. The bytes are the characters alone, without a
            // terminating zero.
            if (!writeSeed(numbers, "number" + std::to_string(n++),
                           std::vector<std::uint8_t>(value.begin(), value.end())))
                return 1;
        }
    }
    return 0;
}
