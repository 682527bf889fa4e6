// Reads an attribute set made from arbitrary bytes with the keys of the GUI's
// element kinds (random kinds and values, repeated keys, many of them) into an
// element of the kind the first byte names, as a GUI file's reader does, then
// places, draws and writes it back. What is written must read back into the
// same settings.

#include "GuiAttributeBytes.h"
#include "GuiRig.h"
#include "GuiTestElement.h"

#include "zanith/io/CAttributes.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace zanith;

gui::IGUIElementPtr makeElement(test::EGuiAttributeElementKind kind, gui::IGUIEnvironment& environment,
                                gui::IGUIElement* parent, const core::recti& rectangle)
{
    switch (kind) {
    case test::GAE_STATIC_TEXT:
        return environment.addStaticText(L"static text that wraps", rectangle, false, true, parent);
    default:
        return new test::GuiTestElement(&environment, parent, rectangle);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One environment for the run, emptied for every input.
    static test::GuiRig rig(320, 240);
    rig.environment->clear();
    rig.driver->setScreenSize(320, 240);
    rig.environment->drawAll();
    io::IAttributesPtr in = new io::CAttributes(nullptr);
    test::GuiAttributeBytesReader reader(data, size);
    const test::EGuiAttributeElementKind kind = reader.elementKind();
    reader.read(*in);

    // Under a parent of its own, so that parent changes realign it.
    auto* parent = new test::GuiTestElement(rig.environment.get(), rig.root(), core::recti(10, 10, 200, 100));
    const gui::IGUIElementPtr element = makeElement(kind, *rig.environment, parent, core::recti(0, 0, 50, 20));
    element->deserializeAttributes(in.get(), nullptr);
    element->updateAbsolutePosition();
    parent->setRelativePosition(core::recti(0, 0, 300, 220));
    rig.environment->drawAll();
    rig.driver->setScreenSize(640, 480);
    rig.environment->drawAll();
    if (!element->getRelativePosition().isValid())
        __builtin_trap();

    io::IAttributesPtr out = new io::CAttributes(nullptr);
    element->serializeAttributes(out.get(), nullptr);
    const gui::IGUIElementPtr copy = makeElement(kind, *rig.environment, parent, core::recti(0, 0, 1, 1));
    copy->deserializeAttributes(out.get(), nullptr);
    io::IAttributesPtr again = new io::CAttributes(nullptr);
    copy->serializeAttributes(again.get(), nullptr);
    if (again->getAttributeCount() != out->getAttributeCount() || copy->getID() != element->getID() ||
        again->getInt("TabOrder") != out->getInt("TabOrder") || copy->isVisible() != element->isVisible())
        __builtin_trap();
    return 0;
}
