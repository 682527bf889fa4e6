// Reads an attribute set made from arbitrary bytes with the keys of the GUI's
// element kinds (random kinds and values, repeated keys, many of them) into an
// element of the kind the first byte names, as a GUI file's reader does, then
// places, draws and writes it back. What is written must read back into the
// same settings.

#include "GuiAttributeBytes.h"
#include "GuiQuadMesh.h"
#include "GuiRig.h"
#include "GuiTestElement.h"

#include "zanith/gui/IGUIToolBar.h"
#include "zanith/gui/IGUITabControl.h"
#include "zanith/gui/IGUITable.h"
#include "zanith/gui/CGUIComboBox.h"
#include "zanith/gui/CGUIContextMenu.h"
#include "zanith/io/CAttributes.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/texture/CTextureManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace zanith;

// Textures that the attributes may name: square, wide, tall and tiny.
std::vector<boost::intrusive_ptr<video::ITexture>> makeTextures(video::IVideoDriver& driver)
{
    std::vector<boost::intrusive_ptr<video::ITexture>> textures;
    video::CTextureManager* manager = driver.getTextureManager();
    const std::uint32_t sizes[][2] = {{16, 16}, {64, 32}, {8, 32}, {1, 1}};
    for (const auto& size : sizes) {
        boost::intrusive_ptr<video::CImage> image(
            new video::CImage(video::EPF_R8G8B8A8, video::CImage::Size(size[0], size[1])));
        const std::string name = "fuzz" + std::to_string(textures.size()) + ".tex";
        textures.push_back(manager->addTexture(manager->normalizeTextureName(name.c_str()).c_str(), image, true, 0).first);
    }
    return textures;
}

gui::IGUIElementPtr makeElement(test::EGuiAttributeElementKind kind, gui::IGUIEnvironment& environment,
                                gui::IGUIElement* parent, const core::recti& rectangle,
                                const boost::intrusive_ptr<video::ITexture>& texture)
{
    // The factory's kinds are made by name, as a GUI file's reader makes them.
    switch (kind) {
    case test::GAE_STATIC_TEXT:
        return environment.addStaticText(L"static text that wraps", rectangle, false, true, parent);
    case test::GAE_BUTTON:
        return environment.addGUIElement("button", parent);
    case test::GAE_CHECK_BOX:
        return environment.addGUIElement("checkBox", parent);
    case test::GAE_IMAGE:
        return environment.addGUIElement("image", parent);
    case test::GAE_IN_OUT_FADER: {
        const gui::IGUIElementPtr fader = environment.addGUIElement("inOutFader", parent);
        static_cast<gui::IGUIInOutFader&>(*fader).fadeOut(500);
        return fader;
    }
    case test::GAE_SCROLL_BAR:
        return environment.addGUIElement("scrollBar", parent);
    case test::GAE_MODAL_SCREEN: {
        // With a dialog in it: an empty screen leaves with its last child.
        const gui::IGUIElementPtr screen = environment.addGUIElement("modalScreen", parent);
        environment.addWindow(core::recti(10, 10, 90, 60), false, L"dialog", screen.get());
        return screen;
    }
    case test::GAE_WINDOW:
        return environment.addGUIElement("window", parent);
    case test::GAE_MESSAGE_BOX:
        return environment.addGUIElement("messageBox", parent);
    case test::GAE_EDIT_BOX:
        return environment.addGUIElement("editBox", parent);
    case test::GAE_SPIN_BOX:
        return environment.addGUIElement("spinBox", parent);
    case test::GAE_TOOL_BAR: {
        const gui::IGUIElementPtr bar = environment.addGUIElement("toolbar", parent);
        static_cast<gui::IGUIToolBar&>(*bar).addButton(1, L"tool", L"tip", texture, nullptr, true, true);
        return bar;
    }
    case test::GAE_TABLE: {
        const gui::IGUIElementPtr element = environment.addGUIElement("table", parent);
        auto& table = static_cast<gui::IGUITable&>(*element);
        table.addColumn(L"name");
        table.addRow(0);
        table.setCellText(0, 0, L"a cell text");
        return element;
    }
    case test::GAE_TAB_CONTROL: {
        const gui::IGUIElementPtr element = environment.addGUIElement("tabControl", parent);
        static_cast<gui::IGUITabControl&>(*element).addTab(L"first");
        static_cast<gui::IGUITabControl&>(*element).addTab(L"second");
        return element;
    }
    case test::GAE_TAB: {
        // Read under a control of two tabs, as a GUI file's tab is.
        const gui::IGUIElementPtr control = environment.addGUIElement("tabControl", parent);
        static_cast<gui::IGUITabControl&>(*control).addTab(L"first");
        static_cast<gui::IGUITabControl&>(*control).addTab(L"second");
        return environment.addGUIElement("tab", control.get());
    }
    case test::GAE_LIST_BOX:
        return environment.addGUIElement("listBox", parent);
    case test::GAE_COMBO_BOX: {
        // Open, so that reading the items replaces them under the list.
        const gui::IGUIElementPtr box = environment.addGUIElement("comboBox", parent);
        static_cast<gui::CGUIComboBox&>(*box).addItem(L"item");
        static_cast<gui::CGUIComboBox&>(*box).toggleDropDown();
        return box;
    }
    case test::GAE_CONTEXT_MENU: {
        // A sub-menu of a menu with one item, so that "ParentItem" counts.
        const gui::IGUIContextMenuPtr owner = environment.addContextMenu(rectangle, parent);
        owner->addItem(L"owner", 1, true, true);
        return new gui::CGUIContextMenu(&environment, owner.get(), -1, rectangle, false, false);
    }
    case test::GAE_MENU: {
        const gui::IGUIElementPtr bar = environment.addGUIElement("menu", parent);
        static_cast<gui::IGUIContextMenu&>(*bar).addItem(L"bar item", 1, true, true);
        return bar;
    }
    case test::GAE_FILE_OPEN_DIALOG:
        return environment.addGUIElement("fileOpenDialog", parent);
    case test::GAE_COLOR_SELECT_DIALOG:
        return environment.addGUIElement("colorSelectDialog", parent);
    case test::GAE_MESH_VIEWER: {
        const gui::IGUIElementPtr viewer = environment.addGUIElement("meshViewer", parent);
        // Drawn with no material into whatever viewport its rectangle gives.
        static_cast<gui::IGUIMeshViewer&>(*viewer).setMesh(test::makeGuiQuadMesh(environment.getVideoDriver(), nullptr));
        return viewer;
    }
    default:
        return new test::GuiTestElement(&environment, parent, rectangle);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One environment for the run, emptied for every input.
    static test::GuiRig rig(320, 240);
    static const std::vector<boost::intrusive_ptr<video::ITexture>> textures = [] {
        // Non-square textures (capability 11).
        rig.driver->enableCapability(11);
        return makeTextures(*rig.driver);
    }();
    rig.environment->clear();
    rig.driver->setScreenSize(320, 240);
    rig.environment->drawAll();
    io::IAttributesPtr in = new io::CAttributes(nullptr);
    test::GuiAttributeBytesReader reader(data, size, textures);
    const test::EGuiAttributeElementKind kind = reader.elementKind();
    reader.read(*in);

    // Under a parent of its own, so that parent changes realign it.
    auto* parent = new test::GuiTestElement(rig.environment.get(), rig.root(), core::recti(10, 10, 200, 100));
    const gui::IGUIElementPtr element = makeElement(kind, *rig.environment, parent, core::recti(0, 0, 50, 20), textures[1]);
    element->deserializeAttributes(in.get(), nullptr);
    element->updateAbsolutePosition();
    parent->setRelativePosition(core::recti(0, 0, 300, 220));
    rig.environment->drawAll();
    rig.setTime(250);
    rig.driver->setScreenSize(640, 480);
    rig.environment->drawAll();
    rig.setTime(0);
    if (!element->getRelativePosition().isValid())
        __builtin_trap();

    io::IAttributesPtr out = new io::CAttributes(nullptr);
    element->serializeAttributes(out.get(), nullptr);
    const gui::IGUIElementPtr copy = makeElement(kind, *rig.environment, parent, core::recti(0, 0, 1, 1), textures[0]);
    copy->deserializeAttributes(out.get(), nullptr);
    io::IAttributesPtr again = new io::CAttributes(nullptr);
    copy->serializeAttributes(again.get(), nullptr);
    if (again->getAttributeCount() != out->getAttributeCount() || copy->getID() != element->getID() ||
        again->getInt("TabOrder") != out->getInt("TabOrder") || copy->isVisible() != element->isVisible())
        __builtin_trap();
    return 0;
}
