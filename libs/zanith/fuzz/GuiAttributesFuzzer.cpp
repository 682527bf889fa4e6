// Reads an attribute set made from arbitrary bytes with the keys of the GUI's
// element kinds (random kinds and values, repeated keys, many of them) into an
// element as a GUI file's reader does, then places, draws and writes it back.
// What is written must read back into the same settings.

#include "GuiAttributeBytes.h"
#include "GuiRig.h"
#include "GuiTestElement.h"

#include "zanith/io/CAttributes.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zanith;
    // One environment for the run, emptied for every input.
    static test::GuiRig rig(320, 240);
    rig.environment->clear();
    rig.driver->setScreenSize(320, 240);
    rig.environment->drawAll();
    io::IAttributesPtr in = new io::CAttributes(nullptr);
    test::GuiAttributeBytesReader(data, size).read(*in);

    // Under a parent of its own, so that parent changes realign it.
    auto* parent = new test::GuiTestElement(rig.environment.get(), rig.root(), core::recti(10, 10, 200, 100));
    auto* element = new test::GuiTestElement(rig.environment.get(), parent, core::recti(0, 0, 50, 20));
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
    auto* copy = new test::GuiTestElement(rig.environment.get(), parent, core::recti(0, 0, 1, 1));
    copy->deserializeAttributes(out.get(), nullptr);
    io::IAttributesPtr again = new io::CAttributes(nullptr);
    copy->serializeAttributes(again.get(), nullptr);
    if (again->getAttributeCount() != out->getAttributeCount() || copy->getID() != element->getID() ||
        copy->getTabOrder() != element->getTabOrder() || copy->isVisible() != element->isVisible())
        __builtin_trap();
    return 0;
}
