// Writes the starting corpus of the GUI file fuzz target: the files that the
// environment saves for a tree of every kind with each of the three skins,
// for one window alone, and for the tree without a skin.
#include "GuiFiles.h"
#include "GuiRig.h"
#include "SeedFiles.h"

#include "zanith/gui/IGUISkin.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    using namespace zanith;
    test::GuiRig rig(640, 480);
    gui::IGUIEnvironment& environment = *rig.environment;
    test::addMixedElements(environment);

    bool written = true;
    const struct
    {
        const char* name;
        gui::EGUI_SKIN_TYPE skin;
    } skins[] = {{"classic.gui", gui::EGST_WINDOWS_CLASSIC},
                 {"metallic.gui", gui::EGST_WINDOWS_METALLIC},
                 {"burning.gui", gui::EGST_BURNING_SKIN}};
    for (const auto& s : skins) {
        environment.setSkin(environment.createSkin(s.skin));
        written = test::writeSeed(folder, s.name, bytesOf(test::savedGUI(environment))) && written;
    }
    const gui::IGUIElementPtr window = environment.getElementById(1);
    written = window && test::writeSeed(folder, "window.gui", bytesOf(test::savedGUI(environment, window.get()))) &&
              written;
    environment.setSkin(nullptr);
    written = test::writeSeed(folder, "unskinned.gui", bytesOf(test::savedGUI(environment))) && written;
    if (!written) {
        std::fprintf(stderr, "could not write the seeds into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
