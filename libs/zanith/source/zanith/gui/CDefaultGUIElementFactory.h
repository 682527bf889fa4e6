#pragma once

#include "zanith/gui/IGUIElementFactory.h"

namespace zanith {
namespace gui {

class IGUIEnvironment;

// The factory of the toolkit's own kinds, made through the add operations of
// the environment that owns it (which holds the factory, not the other way).
class CDefaultGUIElementFactory : public IGUIElementFactory
{
public:
    explicit CDefaultGUIElementFactory(IGUIEnvironment* environment) : Environment(environment) {}

    boost::intrusive_ptr<IGUIElement> createElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent) override;
    boost::intrusive_ptr<IGUIElement> createElementByTypeName(const char* typeName, IGUIElement* parent) override;
    std::int32_t getCreatableTypeCount() const override { return EGUIET_COUNT; }
    // The index itself for the creatable kinds, the root's kind (no
    // creatable kind) for any other index.
    EGUI_ELEMENT_TYPE getCreatableType(std::int32_t index) const override;
    // Null outside the creatable kinds.
    const char* getCreatableTypeName(std::int32_t index) const override;
    const char* getTypeName(EGUI_ELEMENT_TYPE type) const override { return getCreatableTypeName(type); }

private:
    // The kind of a name; the root's kind when no creatable kind has it.
    static EGUI_ELEMENT_TYPE getTypeFromName(const char* name);

    IGUIEnvironment* Environment;
};

} // namespace gui
} // namespace zanith
