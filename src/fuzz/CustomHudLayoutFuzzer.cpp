// Reads arbitrary bytes as a custom HUD layout file of a bound layout that
// holds every customisable control: whatever the file, no control is left at
// a non-finite position or scaled outside half to twice its layout scale,
// and nothing is read past the file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "brum/Fs.h"
#include "hud/HUDControl.h"
#include "hud/Hud.h"
#include "support/HudLayoutBuilder.h"
#include "support/LevelKit.h"
#include "support/ProgramFolder.h"

namespace {

constexpr std::int32_t kLayout = 101;

// The level's HUD on its one layout, made once; the files go to a folder of
// the fuzzer's own.
Hud& BoundHud()
{
    static Hud* hud = [] {
        using namespace gametest;
        const std::string folder = MakeProgramFolder("arkwarden-fuzz-hud");
        if (folder.empty())
            std::abort();
        static brum::Fs fs;
        fs.SetHomePath(folder.c_str());
        HudControlSpec root;
        root.name = "HUD";
        for (const char* name :
             {"PauseButton", "radar_control", "crouch", "iron_sight", "Fire", "weapon_selector", "grenade_sel", "sprint",
              "Thumbstick_move", "Thumbstick_camera", "airstrike_selector", "ClickableObject", "perk",
              "killchainSelector", "show_mp_stats", "military_shop", "lottery", "EnhancedVisor", "armor"}) {
            HudControlSpec child;
            child.name = name;
            child.x = 100;
            child.y = 80;
            root.children.push_back(child);
        }
        static LevelResources resources;
        resources.Set(Hud::kHudListSD, BuildHudList({kLayout}, {kLayout}));
        resources.Set(kLayout, BuildHudLayout(root));
        resources.Mount();
        auto* made = new Hud();
        made->InitForLevel(nullptr);
        return made;
    }();
    return *hud;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 16))
        return 0;
    Hud& hud = BoundHud();
    hud.ResetCustomLayout();
    const std::string path = hud.GetCustomLayoutFileName();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    hud.LoadCustomLayout();
    HUDControl* controls[Hud::kCustomControlCount];
    hud.GetCustomControls(controls);
    for (HUDControl* control : controls) {
        if (!control)
            std::abort();
        const float ratio = control->m_scale.X / control->m_layoutScale.X;
        if (!std::isfinite(control->m_position.X) || !std::isfinite(control->m_position.Y) || !(ratio >= 0.5f) ||
            !(ratio <= 2.0f))
            std::abort();
    }
    return 0;
}
