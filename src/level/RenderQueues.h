#pragma once

#include <cstdint>
#include <vector>

#include "zanith/scene/renderLists.h"

namespace zanith::video {
class CMaterial;
}

// The entries of the level scene's render queues. They carry the engine's
// material-entry fields (node, part as render data, material, rendering
// layer, squared-distance key), so that the engine's lists and the game's
// queues draw through one routine; solid and transparent entries are two
// types because each sorts by its own order. Entries own neither node nor
// material: the engine keeps both alive for the frame.
struct SolidRenderEntry : zanith::scene::SMaterialEntry
{
};
struct TransparentRenderEntry : zanith::scene::SMaterialEntry
{
};
// The camera and sky lists hold node entries, the light list light entries.
using NodeRenderEntry = zanith::scene::SNodeEntry;
using LightRenderEntry = zanith::scene::SLightEntry;

// One queue of one game layer; emptied by keeping its storage.
template <class Entry>
using PassQueue = std::vector<Entry>;

// The material's render-state key: the cached state word s of the technique
// in effect and its technique hash word h, as low = (s & 0xffff) | h << 16
// and high = (h & 0xffff0000) | s >> 16; the result is high << 32 | low.
std::uint64_t GetMaterialStateKey(zanith::video::CMaterial* material);

// Whether m1 is drawn before m2 by render state: different keys by the key
// (high word, then low word, unsigned); equal keys by fewer passes of the
// technique in effect, then by the engine's pass-by-pass comparison.
bool CompareMaterialStates(zanith::video::CMaterial* m1, zanith::video::CMaterial* m2);

// The solid order (a drawn before b): higher rendering layer; null materials
// by node then material address; different state keys by the material
// state; then nearer, then the part with fewer vertices. Also the order of
// the engine's solid list.
bool LessSolidRenderEntry(const zanith::scene::SMaterialEntry& a, const zanith::scene::SMaterialEntry& b);

// Sorts a solid list into the solid order, each entry's state key read once
// for the sort instead of at every comparison: the same order as std::sort
// with LessSolidRenderEntry.
void SortSolidEntries(std::vector<zanith::scene::SMaterialEntry>& list);
void SortSolidEntries(std::vector<SolidRenderEntry>& list);

// The transparent order: higher rendering layer; farther first; null
// materials as in the solid order; materials of one render state by the
// part with fewer vertices, then the lower part number; otherwise the
// material state. Also the order of the engine's transparent list.
bool LessTransparentRenderEntry(const zanith::scene::SMaterialEntry& a, const zanith::scene::SMaterialEntry& b);
