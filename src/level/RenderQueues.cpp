#include "level/RenderQueues.h"

#include <algorithm>
#include <functional>

#include "zanith/scene/ISceneNode.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/STechnique.h"

namespace {

using zanith::scene::SMaterialEntry;
using zanith::video::CMaterial;

std::uint32_t PassCountOf(const CMaterial* material)
{
    const zanith::video::CMaterialRenderer* renderer = material->getMaterialRenderer().get();
    const zanith::video::STechnique* technique = renderer ? renderer->getTechnique(material->getTechnique()) : nullptr;
    return technique ? technique->PassCount : 0;
}

std::int32_t VertexCountOf(const SMaterialEntry& entry)
{
    return entry.node ? entry.node->queryPartValue(entry.renderData) : -1;
}

template <class T>
bool AddressLess(const T* a, const T* b)
{
    return std::less<const T*>()(a, b);
}

// Null materials: two null ones by node address, otherwise by material
// address (a null one first). Equal nodes fall to the part so that the
// order stays strict for std::sort.
bool NullMaterialLess(const SMaterialEntry& a, const SMaterialEntry& b)
{
    if (a.material == b.material) {
        if (a.node != b.node)
            return AddressLess(a.node, b.node);
        return a.renderData < b.renderData;
    }
    return AddressLess(a.material, b.material);
}

// The last ties of both orders: fewer vertices, lower part, lower node.
bool FinalTieLess(const SMaterialEntry& a, const SMaterialEntry& b)
{
    const std::int32_t verticesA = VertexCountOf(a);
    const std::int32_t verticesB = VertexCountOf(b);
    if (verticesA != verticesB)
        return verticesA < verticesB;
    if (a.renderData != b.renderData)
        return a.renderData < b.renderData;
    return AddressLess(a.node, b.node);
}

} // namespace

std::uint64_t GetMaterialStateKey(CMaterial* material)
{
    if (!material)
        return 0;
    const std::uint8_t technique = material->getTechnique();
    const std::uint32_t s = material->getCachedPassState(technique);
    zanith::video::CMaterialRenderer* renderer = material->getMaterialRenderer().get();
    const std::uint32_t h = renderer ? renderer->getTechniqueHashWord(technique) : 0;
    const std::uint32_t low = (s & 0xFFFFu) | (h << 16);
    const std::uint32_t high = (h & 0xFFFF0000u) | (s >> 16);
    return static_cast<std::uint64_t>(high) << 32 | low;
}

bool CompareMaterialStates(CMaterial* m1, CMaterial* m2)
{
    const std::uint64_t k1 = GetMaterialStateKey(m1);
    const std::uint64_t k2 = GetMaterialStateKey(m2);
    if (k1 != k2)
        return k1 < k2;
    const std::uint32_t passes1 = PassCountOf(m1);
    const std::uint32_t passes2 = PassCountOf(m2);
    if (passes1 != passes2)
        return passes1 < passes2;
    return CMaterial::compareLess(*m1, m1->getTechnique(), passes1, *m2, m2->getTechnique());
}

namespace {

// The solid order over entries whose state keys are already known.
bool LessSolidKeyed(const SMaterialEntry& a, std::uint64_t keyA, const SMaterialEntry& b, std::uint64_t keyB)
{
    if (a.layer != b.layer)
        return a.layer > b.layer;
    if (!a.material || !b.material)
        return NullMaterialLess(a, b);
    if (keyA != keyB)
        return keyA < keyB;
    if (a.distance != b.distance)
        return a.distance < b.distance;
    return FinalTieLess(a, b);
}

template <class Entry>
struct KeyedEntry
{
    std::uint64_t key;
    Entry entry;
};

template <class Entry>
void SortKeyed(std::vector<Entry>& list)
{
    // Kept between frames so that a frame's sort allocates nothing.
    thread_local std::vector<KeyedEntry<Entry>> keyed;
    keyed.clear();
    keyed.reserve(list.size());
    for (const Entry& entry : list)
        keyed.push_back({entry.material ? GetMaterialStateKey(entry.material) : 0, entry});
    std::sort(keyed.begin(), keyed.end(), [](const KeyedEntry<Entry>& a, const KeyedEntry<Entry>& b) {
        return LessSolidKeyed(a.entry, a.key, b.entry, b.key);
    });
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] = keyed[i].entry;
}

} // namespace

bool LessSolidRenderEntry(const SMaterialEntry& a, const SMaterialEntry& b)
{
    if (a.layer != b.layer)
        return a.layer > b.layer;
    if (!a.material || !b.material)
        return NullMaterialLess(a, b);
    return LessSolidKeyed(a, GetMaterialStateKey(a.material), b, GetMaterialStateKey(b.material));
}

void SortSolidEntries(std::vector<SMaterialEntry>& list)
{
    SortKeyed(list);
}

void SortSolidEntries(std::vector<SolidRenderEntry>& list)
{
    SortKeyed(list);
}

bool LessTransparentRenderEntry(const SMaterialEntry& a, const SMaterialEntry& b)
{
    if (a.layer != b.layer)
        return a.layer > b.layer;
    if (a.distance != b.distance)
        return a.distance > b.distance;
    if (!a.material || !b.material)
        return NullMaterialLess(a, b);
    // Materials that draw identically (same key, passes, programs, render
    // states and values) are equivalent under the material-state order, so
    // the state order first and the part ties after it give the same result
    // for them and keep the order strict for every other pair.
    if (a.material != b.material) {
        if (CompareMaterialStates(a.material, b.material))
            return true;
        if (CompareMaterialStates(b.material, a.material))
            return false;
    }
    return FinalTieLess(a, b);
}
