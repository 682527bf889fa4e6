#include "zanith/scene/renderLists.h"

#include "zanith/scene/ISceneNode.h"

#include <algorithm>
#include <functional>

namespace zanith {
namespace scene {

namespace {
SRenderMaterialQueries g_materialQueries;

template <class T>
int compareAddresses(const T* a, const T* b)
{
    if (std::less<const T*>()(a, b))
        return -1;
    return std::less<const T*>()(b, a) ? 1 : 0;
}

// The material order of two entries; with a null material the addresses
// decide (the nodes' when the materials are the same, else the materials').
int compareMaterials(const SMaterialEntry& a, const SMaterialEntry& b, bool full)
{
    if (!a.material || !b.material) {
        if (a.material == b.material)
            return compareAddresses(a.node, b.node);
        return compareAddresses(a.material, b.material);
    }
    if (a.material == b.material)
        return 0;
    if (g_materialQueries.compare)
        return g_materialQueries.compare(a.material, b.material, full);
    return compareAddresses(a.material, b.material);
}

std::int32_t partValue(const SMaterialEntry& entry)
{
    return entry.node ? entry.node->queryPartValue(entry.renderData) : -1;
}

template <class T, class Before>
void heapSort(std::vector<T>& list, Before before)
{
    // A max-heap of "before" sorts into ascending "before" order.
    std::make_heap(list.begin(), list.end(), before);
    std::sort_heap(list.begin(), list.end(), before);
}
} // namespace

void setRenderMaterialQueries(const SRenderMaterialQueries& queries) { g_materialQueries = queries; }
const SRenderMaterialQueries& getRenderMaterialQueries() { return g_materialQueries; }

bool lightEntryBefore(const SLightEntry& a, const SLightEntry& b)
{
    const std::int32_t layerA = a.node ? a.node->getRenderingLayer() : 0;
    const std::int32_t layerB = b.node ? b.node->getRenderingLayer() : 0;
    if (layerA != layerB)
        return layerA < layerB;
    return a.distance < b.distance;
}

bool solidEntryBefore(const SMaterialEntry& a, const SMaterialEntry& b)
{
    if (a.layer != b.layer)
        return a.layer > b.layer;
    const int byMaterial = compareMaterials(a, b, false);
    if (byMaterial != 0)
        return byMaterial < 0;
    if (a.distance != b.distance)
        return a.distance < b.distance;
    return partValue(a) < partValue(b);
}

bool transparentEntryBefore(const SMaterialEntry& a, const SMaterialEntry& b)
{
    if (a.layer != b.layer)
        return a.layer > b.layer;
    if (a.distance != b.distance)
        return a.distance > b.distance;
    const int byMaterial = compareMaterials(a, b, true);
    if (byMaterial != 0)
        return byMaterial < 0;
    const std::int32_t partA = partValue(a);
    const std::int32_t partB = partValue(b);
    if (partA != partB)
        return partA < partB;
    return a.renderData < b.renderData;
}

bool renderDataBefore(const SNodeEntry& a, const SNodeEntry& b) { return a.renderData < b.renderData; }

void sortLightList(std::vector<SLightEntry>& list, std::uint32_t maxLights)
{
    heapSort(list, lightEntryBefore);
    if (list.size() > maxLights)
        list.resize(maxLights);
}

void sortSolidList(std::vector<SMaterialEntry>& list) { heapSort(list, solidEntryBefore); }
void sortTransparentList(std::vector<SMaterialEntry>& list) { heapSort(list, transparentEntryBefore); }
void sortByRenderData(std::vector<SNodeEntry>& list) { heapSort(list, renderDataBefore); }

} // namespace scene
} // namespace zanith
