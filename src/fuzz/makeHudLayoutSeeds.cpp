// Writes HUD layouts (a button, a tree of every control kind with links,
// partners and an action list, a deep chain, one cut inside a record) and
// control state records as the starting corpus of the HUD layout fuzz target.

#include <string>
#include <vector>

#include "support/HudLayoutBuilder.h"
#include "support/SeedFile.h"

namespace {

using namespace gametest;

// Builds a root with eleven children, one for each type from 1 to 11, named a1 to a11. The root's
// links and the partner of a3 refer to children by these names, so renaming them would leave the
// references without a target.
HudControlSpec EveryKind()
{
    HudControlSpec root;
    root.name = "root";
    root.links = {{"a1", "a2", 40, 50, 0}, {"a2", "a1", 10, 0, 1}, {"a1", "a3", 0, 0, 2}, {"a3", "a2", 0, 0, 3}};
    for (std::int32_t type = 1; type <= 11; ++type) {
        HudControlSpec child;
        child.type = type;
        child.name = "a" + std::to_string(type);
        child.clipPath = "hud.c" + std::to_string(type);
        child.kindText = "a1";
        child.kindWords = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        child.x = 50 * type;
        child.y = 40;
        // The remainders vary the flags from child to child. Type 5 gets hit shape 2, follows the
        // finger and keeps the grab offset, while type 6 gets 0 and neither flag.
        child.hitShape = type % 3;
        child.followFinger = type % 2;
        child.keepGrabOffset = type % 4 == 1;
        child.showsImageForm = 1;
        child.swayPercent = 10 * type;
        child.partnerName = type == 3 ? "a1" : "";
        child.actions = {{237, type}, {239, 0}, {241, 0}, {243, 0}, {244, 1}, {238, type}, {254, 0}, {242, 0}};
        child.children = {HudControlSpec{}};
        root.children.push_back(child);
    }
    return root;
}

// Grows the chain from the leaf outward, wrapping the control so far in a new parent on each
// round. A depth of 31 gives 32 controls with level30 outermost, and a depth of 0 returns the leaf
// alone.
HudControlSpec Chain(int depth)
{
    HudControlSpec control;
    control.name = "leaf";
    for (int i = 0; i < depth; ++i) {
        HudControlSpec parent;
        parent.name = "level" + std::to_string(i);
        parent.children = {control};
        control = parent;
    }
    return control;
}

bool Seed(const std::string& folder, const std::string& name, const Bytes& bytes, int reader)
{
    return WriteSeedFile(folder, name, bytes.data(), bytes.size(), reader);
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!SeedFolder(argc, argv, &folder))
        return 2;
    HudControlSpec button;
    button.name = "fire";
    button.actions = {{238, 0}};
    const Bytes kinds = BuildHudLayout(EveryKind());
    bool ok = true;
    ok &= Seed(folder, "button", BuildHudLayout(button), 0);
    ok &= Seed(folder, "kinds", kinds, 0);
    ok &= Seed(folder, "chain", BuildHudLayout(Chain(31)), 0);
    // Keeps the first half of the layout, rounded down.
    ok &= Seed(folder, "cut", Bytes(kinds.begin(), kinds.begin() + static_cast<std::ptrdiff_t>(kinds.size() / 2)), 0);
    const Bytes state = BuildStateRecord(HudState({"pressed", {{442, 0}}, 0, 2, 0, 5, 238, 0, 145, 0, 237, 5, "t"}));
    ok &= Seed(folder, "state", state, 1);
    // Reader 1 takes state records, and this one lacks its last nine bytes.
    ok &= Seed(folder, "state_cut", Bytes(state.begin(), state.end() - 9), 1);
    return ok ? 0 : 1;
}
