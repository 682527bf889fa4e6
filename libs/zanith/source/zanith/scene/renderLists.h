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

// What registration and the list sorts ask of a material: whether the first
// pass of its technique in effect blends or discards, and the material sort
// order (negative, zero or positive; full also compares the pass shaders,
// render states and material parameters). The material classes answer through
// these hooks; without them every material is opaque and materials order by
// address alone.
struct SRenderMaterialQueries
{
    bool (*blendEnabled)(const video::CMaterial* material) = nullptr;
    bool (*hasDiscard)(const video::CMaterial* material) = nullptr;
    int (*compare)(const video::CMaterial* a, const video::CMaterial* b, bool full) = nullptr;
};
void setRenderMaterialQueries(const SRenderMaterialQueries& queries);
const SRenderMaterialQueries& getRenderMaterialQueries();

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
