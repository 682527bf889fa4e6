// Loads arbitrary bytes as a GUI file into a skinned environment, as a game
// loading a GUI file from its content would: whatever the file holds, the
// tree it leaves is drawn, saved, and what was saved loads again.

#include "GuiFiles.h"
#include "GuiRig.h"

#include "zanith/gui/IGUISkin.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zanith;
    // One environment for the run, emptied and given its default skin for
    // every input.
    static test::GuiRig rig(320, 240);
    gui::CGUIEnvironment& environment = *rig.environment;
    environment.clear();
    environment.setSkin(environment.createSkin(gui::EGST_WINDOWS_METALLIC));
    rig.driver->setScreenSize(320, 240);

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!environment.loadGUI(test::guiReadFile(bytes), nullptr))
        __builtin_trap();
    environment.drawAll();
    rig.driver->quads.clear();
    rig.driver->calls.clear();

    const std::string saved = test::savedGUI(environment);
    environment.clear();
    if (!environment.loadGUI(test::guiReadFile(saved), nullptr))
        __builtin_trap();
    environment.drawAll();
    rig.driver->quads.clear();
    rig.driver->calls.clear();
    return 0;
}
