#pragma once

// GUI files as the environment saves them, for the save and load tests, the
// GUI file fuzz target's seeds and the loading benchmark: one builder of a
// tree of mixed element kinds, write files in memory and read files over
// saved bytes.

#include "zanith/gui/IGUIContextMenu.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/IWriteFile.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace zanith {
namespace test {

// A write file into memory that takes at most limit bytes: a write past it
// stores what fits and answers the short count, as a full disk would.
class GuiMemoryWriteFile : public io::IWriteFile
{
public:
    explicit GuiMemoryWriteFile(std::size_t limit = std::numeric_limits<std::size_t>::max()) : limit(limit) {}

    std::int32_t write(const void* buffer, std::uint32_t size) override
    {
        const std::size_t room = limit > bytes.size() ? limit - bytes.size() : 0;
        const std::size_t taken = size < room ? size : room;
        bytes.append(static_cast<const char*>(buffer), taken);
        return static_cast<std::int32_t>(taken);
    }
    void flush() override {}
    bool seek(std::int32_t, bool) override { return false; }
    std::int32_t getPos() const override { return static_cast<std::int32_t>(bytes.size()); }
    const char* getFileName() const override { return "memory.gui"; }
    const char* getFullFileName() const override { return "memory.gui"; }

    std::string bytes;
    std::size_t limit;
};

// A read file over bytes that the caller keeps alive.
inline io::IReadFilePtr guiReadFile(const std::string& bytes, const char* name = "memory.gui")
{
    return new io::CMemoryReadFile(bytes.data(), static_cast<std::int32_t>(bytes.size()), name, false);
}

// What saveGUI writes for start (the root when null).
inline std::string savedGUI(gui::IGUIEnvironment& environment, gui::IGUIElement* start = nullptr)
{
    const boost::intrusive_ptr<GuiMemoryWriteFile> file(new GuiMemoryWriteFile);
    environment.saveGUI(io::IWriteFilePtr(file), start);
    return file->bytes;
}

// One of each kind that GUI files hold, under parent (the root when null),
// moved right by offset: a window holding a button, a check box, a static
// text, an edit box, a spin box, a scroll bar, a list box and a combo box
// with rows, a tab control with two tabs, a table with columns and a row, an
// image, a tool bar and a menu bar with an item. Answers how many elements it
// made (their sub-elements not counted).
inline int addMixedElements(gui::IGUIEnvironment& environment, gui::IGUIElement* parent = nullptr, int offset = 0)
{
    const auto at = [offset](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        return core::recti(x1 + offset, y1, x2 + offset, y2);
    };
    const gui::IGUIWindowPtr window = environment.addWindow(at(10, 10, 210, 160), false, L"Settings", parent, 1);
    environment.addButton(core::recti(20, 40, 120, 70), window.get(), 2, L"OK", L"Keeps the settings");
    environment.addCheckBox(true, at(220, 10, 320, 30), parent, 3, L"Sound");
    environment.addStaticText(L"Two\nlines", at(220, 40, 320, 80), true, false, parent, 4, true);
    environment.addEditBox(L"name", at(220, 90, 320, 110), true, parent, 5);
    environment.addSpinBox(L"2.5", at(220, 120, 320, 140), parent, 6);
    environment.addScrollBar(true, at(10, 170, 210, 190), parent, 7);
    const gui::IGUIListBoxPtr list = environment.addListBox(at(10, 200, 110, 280), parent, 8, true);
    list->addItem(L"first");
    list->addItem(L"second");
    const gui::IGUIComboBoxPtr combo = environment.addComboBox(at(120, 200, 210, 220), parent, 9);
    combo->addItem(L"low");
    combo->addItem(L"high");
    const gui::IGUITabControlPtr tabs = environment.addTabControl(at(220, 150, 380, 280), parent, true, true, 10);
    tabs->addTab(L"General", 11);
    tabs->addTab(L"Video", 12);
    const gui::IGUITablePtr table = environment.addTable(at(390, 10, 590, 110), parent, 13, true);
    table->addColumn(L"Name");
    table->addColumn(L"Score");
    table->addRow(0);
    table->setCellText(0, 0, L"alpha");
    table->setCellText(0, 1, L"12");
    environment.addImage(at(390, 120, 430, 160), parent, 14, L"picture");
    environment.addToolBar(parent, 15);
    const gui::IGUIContextMenuPtr menu = environment.addMenu(parent, 16);
    menu->addItem(L"File", 17, true, false);
    return 17;
}

} // namespace test
} // namespace zanith
