#pragma once

#include <cstdint>
#include <vector>

namespace zanith {
namespace video {
class CMaterial;
}
namespace scene {

class ISceneNode;

// Render passes. Nodes pass these numbers when they register, so they are fixed.
enum E_RENDER_PASS : std::uint32_t {
    ERP_CAMERA = 0,
    ERP_LIGHT = 1,
    ERP_SKY_BOX = 2,
    // Solid, discard or transparent, chosen from the material.
    ERP_AUTOMATIC = 3,
    ERP_SOLID = 4,
    ERP_SOLID_DISCARD = 5,
    ERP_SHADOW_VOLUME = 6,
    ERP_ORDERED = 7,
    ERP_RENDER_TARGET = 8,
    ERP_TRANSPARENT = 9,
    // The current pass while no list is being drawn.
    ERP_NONE = 10
};

// Entries hold plain pointers: what registers in a frame stays alive until the
// lists of that frame are drawn (removals while drawing go through the scene
// manager's deletion queue).
struct SNodeEntry
{
    ISceneNode* node;
    std::uint32_t renderData;
};

struct SLightEntry
{
    ISceneNode* node;
    std::uint32_t renderData;
    double distance;
};

struct SMaterialEntry
{
    ISceneNode* node;
    std::uint32_t renderData;
    video::CMaterial* material;
    std::int32_t layer;
    float distance;
};

// What registration asks of a material: whether the first pass of its
// technique in effect blends, or its program discards fragments.
bool isMaterialBlended(const video::CMaterial* material);
bool materialHasDiscard(const video::CMaterial* material);
// The material sort order of the lists (negative when a comes first, 0 when
// equal): renderer, technique in effect, the cached state of that technique's
// pass; full also orders by the pass programs, textures, render states and
// parameter values.
int compareMaterialsForSort(const video::CMaterial* a, const video::CMaterial* b, bool full = false);

// The sort orders of the lists ("a is drawn before b").
// Lights: ascending rendering layer of the node (0 without a node), then nearer first.
bool lightEntryBefore(const SLightEntry& a, const SLightEntry& b);
// Solid and discard: higher layer first, then by material, then nearer first.
bool solidEntryBefore(const SMaterialEntry& a, const SMaterialEntry& b);
// Transparent: higher layer first, then farther first, then by material.
bool transparentEntryBefore(const SMaterialEntry& a, const SMaterialEntry& b);
// Shadow volumes and ordered entries: ascending render data.
bool renderDataBefore(const SNodeEntry& a, const SNodeEntry& b);

// Heap sorts with the orders above (equal entries keep no particular order).
// The light list then keeps only its first maxLights entries.
void sortLightList(std::vector<SLightEntry>& list, std::uint32_t maxLights);
void sortSolidList(std::vector<SMaterialEntry>& list);
void sortTransparentList(std::vector<SMaterialEntry>& list);
void sortByRenderData(std::vector<SNodeEntry>& list);

} // namespace scene
} // namespace zanith
