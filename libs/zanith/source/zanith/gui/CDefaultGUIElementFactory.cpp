#include "zanith/gui/CDefaultGUIElementFactory.h"

#include "zanith/gui/IGUIElement.h"

#include <cstring>

namespace zanith {
namespace gui {

boost::intrusive_ptr<IGUIElement> CDefaultGUIElementFactory::createElement(EGUI_ELEMENT_TYPE type,
                                                                           IGUIElement* parent)
{
    // The element kinds come with their own classes; until then none of
    // them can be made.
    (void)type;
    (void)parent;
    (void)Environment;
    return nullptr;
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
