#include "GuiFiles.h"
#include "GuiRig.h"
#include "InputScript.h"
#include "RecordingLogger.h"

#include "zanith/core/toNarrow.h"
#include "zanith/gui/IGUICheckBox.h"
#include "zanith/gui/IGUIListBox.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/IZanithXMLReader.h"

#include "brum/ReplaceFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace zanith;

namespace {

// The GUI elements of a saved file, one line each, indented by nesting:
// "zanith_gui" for the root, else the element's kind name.
std::vector<std::string> outline(const std::string& bytes)
{
    std::vector<std::string> lines;
    const io::IXMLReaderPtr reader = io::createXMLReader(test::guiReadFile(bytes));
    std::size_t depth = 0;
    while (reader->read()) {
        const std::string name = core::toNarrow(reader->getNodeName());
        if (name != "zanith_gui" && name != "element")
            continue;
        if (reader->getNodeType() == io::EXNT_ELEMENT) {
            lines.push_back(std::string(depth, ' ') +
                            (name == "element" ? core::toNarrow(reader->getAttributeValue(L"type")) : name));
            depth += reader->isEmptyElement() ? 0 : 1;
        } else if (reader->getNodeType() == io::EXNT_ELEMENT_END && depth > 0) {
            --depth;
        }
    }
    return lines;
}

// A live tree the same way: the kinds of the elements that are not
// sub-elements, below start.
void outlineTree(const gui::IGUIElement& start, std::size_t depth, std::vector<std::string>& lines)
{
    for (const gui::IGUIElementPtr& child : start.getChildren()) {
        if (child->isSubElement())
            continue;
        lines.push_back(std::string(depth, ' ') + child->getTypeName());
        outlineTree(*child, depth + 1, lines);
    }
}
std::vector<std::string> outlineTree(const gui::IGUIElement& start)
{
    std::vector<std::string> lines;
    outlineTree(start, 0, lines);
    return lines;
}

// The names of the attributes of a saved file, in file order.
std::vector<std::string> attributeNames(const std::string& bytes)
{
    std::vector<std::string> names;
    const io::IXMLReaderPtr reader = io::createXMLReader(test::guiReadFile(bytes));
    while (reader->read())
        if (reader->getNodeType() == io::EXNT_ELEMENT && reader->getAttributeValue(L"name"))
            names.push_back(core::toNarrow(reader->getAttributeValue(L"name")));
    return names;
}

// The saved bytes read as the 32-bit characters they are.
std::wstring characters(const std::string& bytes)
{
    std::wstring text;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        std::uint32_t unit = 0;
        for (int b = 3; b >= 0; --b)
            unit = (unit << 8) | static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(b)]);
        text.push_back(static_cast<wchar_t>(unit));
    }
    return text;
}

std::size_t occurrences(const std::wstring& text, const std::wstring& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct GUIFileTest : ::testing::Test
{
    gui::IGUIWindowPtr windowWithButton()
    {
        const gui::IGUIWindowPtr window = rig.environment->addWindow(core::recti(10, 10, 300, 200), false, L"Options");
        button = rig.environment->addButton(core::recti(20, 40, 120, 70), window.get(), 3, L"OK", L"Keeps them");
        return window;
    }
    std::vector<std::string> rootOutline() { return outlineTree(*rig.root()); }
    bool logged(const std::string& line, std::int32_t level) const
    {
        for (const auto& entry : log.lines)
            if (entry.first == line && entry.second == level)
                return true;
        return false;
    }
    // A document of plain 8-bit text, as a person would write one.
    bool load(const std::string& text, gui::IGUIElement* parent = nullptr)
    {
        return rig.environment->loadGUI(test::guiReadFile(text), parent);
    }

    test::GuiRig rig{800, 600};
    test::RecordingLogger log;
    gui::IGUIButtonPtr button;
};

TEST_F(GUIFileTest, SavingWritesOneNestedElementPerGUIElementAndLeavesSubElementsOut)
{
    const gui::IGUIWindowPtr window = windowWithButton();
    // The button's tooltip is shown: a child of the root, never written.
    brum::EventReceiver& receiver = static_cast<gui::IGUIEnvironment&>(*rig.environment);
    test::InputScript input(rig.events, receiver);
    input.moveTo(50, 60);
    rig.setTime(5000);
    rig.environment->drawAll();
    ASSERT_NE(rig.environment->getToolTip(), nullptr);

    const gui::IGUISkinPtr skin = rig.environment->getSkin();
    const struct
    {
        const char* name;
        gui::IGUIElement* start;
        bool skinned;
        std::vector<std::string> expected;
    } cases[] = {
        {"the root with its skin", nullptr, true, {"zanith_gui", " window", "  button"}},
        {"a start element", window.get(), true, {"window", " button"}},
        // The root has nothing to write: its children stand at the top.
        {"the root without a skin", nullptr, false, {"window", " button"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.environment->setSkin(c.skinned ? skin : nullptr);
        const std::string saved = test::savedGUI(*rig.environment, c.start);
        EXPECT_EQ(outline(saved), c.expected);

        // The byte-order mark as one 32-bit character, then the header again
        // before every attribute block.
        ASSERT_GE(saved.size(), 4u);
        EXPECT_EQ(saved.substr(0, 4), std::string("\xFF\xFE\x00\x00", 4));
        const std::wstring text = characters(saved);
        const std::size_t blocks = occurrences(text, L"<attributes>");
        EXPECT_EQ(blocks, c.expected.size());
        EXPECT_EQ(occurrences(text, L"\xFEFF<?xml version=\"1.0\"?>\n"), blocks + 1);
        for (std::size_t at = text.find(L"<attributes>"); at != std::wstring::npos;
             at = text.find(L"<attributes>", at + 1)) {
            const std::size_t header = text.rfind(L"\xFEFF<?xml version=\"1.0\"?>\n", at);
            ASSERT_NE(header, std::wstring::npos);
            const std::size_t end = header + 23;
            EXPECT_EQ(text.find_first_not_of(L"\t", end), at) << "only indentation between header and block";
        }
    }
}

TEST_F(GUIFileTest, AWholeGUIFileRestoresTheSkinAndTheElementsAndReadsBackTheSame)
{
    test::addMixedElements(*rig.environment);
    rig.environment->setSkin(rig.environment->createSkin(gui::EGST_BURNING_SKIN));
    rig.environment->getSkin()->setColor(gui::EGDC_BUTTON_TEXT, video::SColor(0xFF123456u));
    const std::vector<std::string> tree = rootOutline();
    const std::string first = test::savedGUI(*rig.environment);

    rig.environment->clear();
    rig.environment->setSkin(rig.environment->createSkin(gui::EGST_WINDOWS_METALLIC));
    ASSERT_TRUE(load(first));
    EXPECT_EQ(rig.environment->getSkin()->getType(), static_cast<std::uint32_t>(gui::EGST_BURNING_SKIN));
    EXPECT_EQ(rig.environment->getSkin()->getColor(gui::EGDC_BUTTON_TEXT), video::SColor(0xFF123456u));
    EXPECT_EQ(rootOutline(), tree);
    // A few of the settings the attribute blocks carried.
    const gui::IGUIElementPtr window = rig.environment->getElementById(1);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->getText(), L"Settings");
    EXPECT_EQ(window->getRelativePosition(), core::recti(10, 10, 210, 160));
    const gui::IGUIElementPtr check = rig.environment->getElementById(3);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(static_cast<gui::IGUICheckBox&>(*check).isChecked());
    const gui::IGUIElementPtr list = rig.environment->getElementById(8);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(static_cast<gui::IGUIListBox&>(*list).getItemCount(), 2u);

    // Saved again: the same elements, attributes and nesting (a spin box
    // writes its value in its own format once it has read it); and saved
    // after another round, the same bytes.
    const std::string second = test::savedGUI(*rig.environment);
    EXPECT_EQ(outline(second), outline(first));
    EXPECT_EQ(attributeNames(second), attributeNames(first));
    rig.environment->clear();
    ASSERT_TRUE(load(second));
    EXPECT_EQ(test::savedGUI(*rig.environment), second);
}

TEST_F(GUIFileTest, AParentTakesTheElementsOfAnElementFileButNotOfAWholeGUIFile)
{
    const gui::IGUIWindowPtr window = windowWithButton();
    const std::string whole = test::savedGUI(*rig.environment);
    const std::string part = test::savedGUI(*rig.environment, window.get());
    rig.environment->clear();
    const gui::IGUIElementPtr holder = rig.environment->addStaticText(L"", core::recti(0, 0, 400, 400));
    rig.environment->setSkin(rig.environment->createSkin(gui::EGST_WINDOWS_CLASSIC));

    ASSERT_TRUE(load(part, holder.get()));
    EXPECT_EQ(rootOutline(), (std::vector<std::string>{"staticText", " window", "  button"}));
    ASSERT_TRUE(load(whole, holder.get()));
    EXPECT_EQ(rootOutline(), (std::vector<std::string>{"staticText", " window", "  button", "window", " button"}));
    // Only a whole-GUI file read for the root restores the skin.
    EXPECT_EQ(rig.environment->getSkin()->getType(), static_cast<std::uint32_t>(gui::EGST_WINDOWS_CLASSIC));
}

TEST_F(GUIFileTest, WhatTheReaderDoesNotKnowIsReportedAndTheRestStillLoads)
{
    const std::string saved = [this] {
        const gui::IGUIWindowPtr window = windowWithButton();
        rig.environment->addCheckBox(false, core::recti(0, 300, 100, 320));
        const std::string bytes = test::savedGUI(*rig.environment);
        rig.environment->clear();
        return bytes;
    }();
    const struct
    {
        const char* name;
        std::string document;
        std::vector<std::string> tree;
        std::pair<std::string, std::int32_t> line;
    } cases[] = {
        // Its block is dropped, what it holds goes under the root.
        {"an unknown kind",
         "<element type=\"gauge\"><attributes><int name=\"Id\" value=\"4\"/></attributes>"
         "<element type=\"button\"></element></element><element type=\"checkBox\"></element>",
         {"button", "checkBox"},
         {"Could not create GUI element of unknown type: gauge", 1}},
        {"a kind named in another case", "<element type=\"Button\"></element><element type=\"tab\"></element>",
         {"tab"},
         {"Could not create GUI element of unknown type: Button", 1}},
        // What it holds belongs to the element around it.
        {"an unknown XML element",
         "<element type=\"window\"><frame><element type=\"button\"></element></frame></element>",
         {"window", " button"},
         {"Found unknown element in zanith GUI file: frame", 1}},
        // Empty XML elements hold nothing: what follows is not taken into them.
        {"elements written empty",
         "<element type=\"window\"/><element type=\"button\"><attributes/></element>"
         "<element type=\"checkBox\"></element>",
         {"window", "button", "checkBox"},
         {"", 0}},
        // Inside the button's attribute block: the check box after it is lost.
        {"a file that ends early", saved.substr(0, (characters(saved).find(L"type=\"button\"") + 200) * 4),
         {"window", " button"},
         {"", 0}},
        {"a document without nodes", "", {}, {"", 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        EXPECT_TRUE(load(c.document));
        EXPECT_EQ(rootOutline(), c.tree);
        if (c.line.second != 0) {
            EXPECT_TRUE(logged(c.line.first, c.line.second)) << log.lastLine();
        } else {
            EXPECT_TRUE(log.lines.empty()) << log.lastLine();
        }
        rig.environment->clear();
    }
}

TEST_F(GUIFileTest, FilesThatCannotBeReadAreRefusedWithTheirReason)
{
    EXPECT_FALSE(rig.environment->loadGUI("missing.gui"));
    EXPECT_TRUE(logged("Unable to open gui file: missing.gui", 3)) << log.lastLine();
    EXPECT_FALSE(rig.environment->loadGUI(io::IReadFilePtr()));
    EXPECT_TRUE(logged("Unable to open GUI file", 3)) << log.lastLine();

    // Without a file system there is no XML reader.
    const boost::intrusive_ptr<gui::CGUIEnvironment> bare(new gui::CGUIEnvironment(nullptr, rig.driver, nullptr));
    const std::string bytes = test::savedGUI(*rig.environment);
    EXPECT_FALSE(bare->loadGUI(test::guiReadFile(bytes, "menus.gui")));
    EXPECT_TRUE(logged("GUI is not a valid XML file: menus.gui", 3)) << log.lastLine();
    EXPECT_TRUE(rig.environment->getChildren().empty());
}

TEST_F(GUIFileTest, ElementsNestedTooDeeplyAreSkippedAndTheRestOfTheFileLoads)
{
    // A hostile file: a hundred thousand levels, then one more element.
    constexpr int Levels = 100000;
    std::string document;
    for (int i = 0; i < Levels; ++i)
        document += "<element type=\"staticText\">";
    for (int i = 0; i < Levels; ++i)
        document += "</element>";
    document += "<element type=\"button\"></element>";
    ASSERT_TRUE(load(document));

    std::size_t depth = 0;
    for (const gui::IGUIElement* e = rig.root(); !e->getChildren().empty(); e = e->getChildren()[0].get())
        ++depth;
    EXPECT_EQ(depth, gui::CGUIEnvironment::MaxGUIFileNesting);
    ASSERT_EQ(rig.environment->getChildren().size(), 2u);
    EXPECT_EQ(rig.environment->getChildren()[1]->getType(), gui::EGUIET_BUTTON);
    EXPECT_TRUE(logged("GUI element nested too deeply: skipped with everything inside it: element", 3))
        << log.lastLine();
    rig.environment->drawAll();
}

TEST_F(GUIFileTest, ASaveThatCannotWriteEverythingFailsAndLeavesTheEarlierFile)
{
    windowWithButton();
    const std::string whole = test::savedGUI(*rig.environment);
    // A file that takes only part of it.
    const boost::intrusive_ptr<test::GuiMemoryWriteFile> full(new test::GuiMemoryWriteFile(whole.size() / 2));
    EXPECT_FALSE(rig.environment->saveGUI(io::IWriteFilePtr(full)));
    EXPECT_FALSE(rig.environment->saveGUI(io::IWriteFilePtr()));

    // By name the file is replaced whole, or not at all.
    const std::string path = rig.folder.path("menus.gui");
    ASSERT_TRUE(rig.environment->saveGUI(path.c_str()));
    const auto onDisk = [&path] {
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    };
    EXPECT_EQ(onDisk(), whole);
    rig.environment->addCheckBox(true, core::recti(0, 300, 100, 320));
    brum::SetReplaceHook([](brum::ReplaceStep step, void*) { return step != brum::ReplaceStep::RENAME; }, nullptr);
    const bool saved = rig.environment->saveGUI(path.c_str());
    brum::SetReplaceHook(nullptr, nullptr);
    EXPECT_FALSE(saved);
    EXPECT_EQ(onDisk(), whole);

    // The file read back by name.
    rig.environment->clear();
    ASSERT_TRUE(rig.environment->loadGUI(path.c_str()));
    EXPECT_EQ(rootOutline(), (std::vector<std::string>{"window", " button"}));
}

} // namespace
