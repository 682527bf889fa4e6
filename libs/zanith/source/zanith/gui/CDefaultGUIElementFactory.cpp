#include "zanith/gui/CDefaultGUIElementFactory.h"

#include "zanith/gui/IGUIElement.h"
#include "zanith/gui/IGUIEnvironment.h"

#include <cstring>

namespace zanith {
namespace gui {

boost::intrusive_ptr<IGUIElement> CDefaultGUIElementFactory::createElement(EGUI_ELEMENT_TYPE type,
                                                                           IGUIElement* parent)
{
    // Every kind through its add operation with fixed defaults; kinds whose
    // classes are not there yet make nothing.
    const core::recti rectangle(0, 0, 100, 100);
    switch (type) {
    case EGUIET_BUTTON:
        return Environment->addButton(rectangle, parent, -1, nullptr, nullptr);
    case EGUIET_CHECK_BOX:
        return Environment->addCheckBox(false, rectangle, parent, -1, nullptr);
    case EGUIET_EDIT_BOX:
        return Environment->addEditBox(nullptr, rectangle, true, parent, -1);
    case EGUIET_SPIN_BOX:
        return Environment->addSpinBox(L"0.0", rectangle, parent, -1);
    case EGUIET_IN_OUT_FADER:
        return Environment->addInOutFader(nullptr, parent, -1);
    case EGUIET_IMAGE:
        return Environment->addImage(nullptr, core::vector2di(0, 0), true, parent, -1, nullptr);
    case EGUIET_TOOL_BAR:
        return Environment->addToolBar(parent, -1);
    case EGUIET_MESSAGE_BOX:
        return Environment->addMessageBox(nullptr, nullptr, false, 0, parent, -1);
    case EGUIET_MODAL_SCREEN:
        return Environment->addModalScreen(parent);
    case EGUIET_SCROLL_BAR:
        return Environment->addScrollBar(false, rectangle, parent, -1);
    case EGUIET_WINDOW:
        return Environment->addWindow(rectangle, false, nullptr, parent, -1);
    case EGUIET_STATIC_TEXT:
        return Environment->addStaticText(nullptr, rectangle, false, true, parent, -1, false);
    case EGUIET_TABLE:
        return Environment->addTable(rectangle, parent, -1, false);
    case EGUIET_TAB_CONTROL:
        return Environment->addTabControl(rectangle, parent, false, true, -1);
    case EGUIET_TAB:
        return Environment->addTab(rectangle, parent, -1);
    case EGUIET_LIST_BOX:
        return Environment->addListBox(rectangle, parent, -1, false);
    case EGUIET_COMBO_BOX:
        return Environment->addComboBox(rectangle, parent, -1);
    case EGUIET_CONTEXT_MENU:
        return Environment->addContextMenu(rectangle, parent, -1);
    case EGUIET_MENU:
        return Environment->addMenu(parent, -1);
    case EGUIET_FILE_OPEN_DIALOG:
        return Environment->addFileOpenDialog(nullptr, true, parent, -1);
    case EGUIET_COLOR_SELECT_DIALOG:
        return Environment->addColorSelectDialog(nullptr, true, parent, -1);
    case EGUIET_MESH_VIEWER:
        return Environment->addMeshViewer(rectangle, parent, -1, nullptr);
    default:
        return nullptr;
    }
}

boost::intrusive_ptr<IGUIElement> CDefaultGUIElementFactory::createElementByTypeName(const char* typeName,
                                                                                     IGUIElement* parent)
{
    return createElement(getTypeFromName(typeName), parent);
}

EGUI_ELEMENT_TYPE CDefaultGUIElementFactory::getCreatableType(std::int32_t index) const
{
    if (index < 0 || index >= EGUIET_COUNT)
        return EGUIET_ROOT;
    return static_cast<EGUI_ELEMENT_TYPE>(index);
}

const char* CDefaultGUIElementFactory::getCreatableTypeName(std::int32_t index) const
{
    if (index < 0 || index >= EGUIET_COUNT)
        return nullptr;
    return getElementTypeNames()[index];
}

EGUI_ELEMENT_TYPE CDefaultGUIElementFactory::getTypeFromName(const char* name)
{
    if (!name)
        return EGUIET_ROOT;
    const char* const* names = getElementTypeNames();
    for (std::int32_t i = 0; names[i]; ++i) {
        if (std::strcmp(names[i], name) == 0)
            return static_cast<EGUI_ELEMENT_TYPE>(i);
    }
    return EGUIET_ROOT;
}

} // namespace gui
} // namespace zanith
