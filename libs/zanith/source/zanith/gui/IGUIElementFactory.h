#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/gui/EGUIElementTypes.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

class IGUIElement;

// Creates GUI elements by kind or by kind name. The environment asks its
// registered factories in registration order and takes the first element made.
class IGUIElementFactory : public IReferenceCounted
{
public:
    // A new element of the kind under parent (the environment's root when
    // null), or null for a kind the factory does not make.
    virtual boost::intrusive_ptr<IGUIElement> createElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent) = 0;
    // The same by kind name, compared byte for byte.
    virtual boost::intrusive_ptr<IGUIElement> createElementByTypeName(const char* typeName, IGUIElement* parent) = 0;
    virtual std::int32_t getCreatableTypeCount() const = 0;
    virtual EGUI_ELEMENT_TYPE getCreatableType(std::int32_t index) const = 0;
    virtual const char* getCreatableTypeName(std::int32_t index) const = 0;
    virtual const char* getTypeName(EGUI_ELEMENT_TYPE type) const = 0;
};

} // namespace gui
} // namespace zanith
