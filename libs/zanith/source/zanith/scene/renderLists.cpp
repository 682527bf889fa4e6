/*
 * Puts queued lights, material entries and node entries into draw order, and answers whether a
 * material blends or discards. Each public sort hands its list and one comparator to the shared
 * heap sort; both material comparators end in compareMaterialsForSort. Some keys are read from
 * nodes and materials during every comparison, so they must not change while a sort runs.
 */
#include "zanith/scene/renderLists.h"

#include "zanith/scene/ISceneNode.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/shader/IShader.h"
#include "zanith/video/material/SRenderPass.h"
#include "zanith/video/material/STechnique.h"

#include <algorithm>
#include <functional>

namespace zanith {
namespace scene {

namespace {
const video::STechnique* techniqueInEffect(const video::CMaterial* material)
{
    const video::CMaterialRenderer* renderer = material ? material->getMaterialRenderer().get() : nullptr;
    return renderer ? renderer->getTechnique(material->getTechnique()) : nullptr;
}

const video::SRenderPass* firstPass(const video::CMaterial* material)
{
    const video::STechnique* technique = techniqueInEffect(material);
    return technique && technique->PassCount > 0 && technique->Passes ? technique->Passes : nullptr;
}

template <class T>
int compareAddresses(const T* a, const T* b)
{
    // std::less gives a consistent order for any two pointers, even unrelated ones, which the
    // built-in operator does not promise.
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
    return compareMaterialsForSort(a.material, b.material, full);
}

std::int32_t partValue(const SMaterialEntry& entry)
{
    // An entry without a node counts as -1; the comparators ask for this value only once their
    // earlier keys tie.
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

bool isMaterialBlended(const video::CMaterial* material)
{
    const video::SRenderPass* pass = firstPass(material);
    return pass && pass->RenderStates.get(video::detail::renderpass::SRenderState::BlendEnable) != 0;
}

bool materialHasDiscard(const video::CMaterial* material)
{
    const video::SRenderPass* pass = firstPass(material);
    return pass && pass->Shader && pass->Shader->hasDiscard();
}

int compareMaterialsForSort(const video::CMaterial* a, const video::CMaterial* b, bool full)
{
    if (a == b)
        return 0;
    if (!a || !b)
        return compareAddresses(a, b);
    // Address order has no meaning of its own: it places materials of one renderer side by side,
    // and may differ between runs.
    const int byRenderer = compareAddresses(a->getMaterialRenderer().get(), b->getMaterialRenderer().get());
    if (byRenderer != 0)
        return byRenderer;
    const std::uint8_t techniqueA = a->getTechnique();
    const std::uint8_t techniqueB = b->getTechnique();
    if (techniqueA != techniqueB)
        return techniqueA < techniqueB ? -1 : 1;
    // The cached state is refreshed on demand; the material's values do not change.
    const std::uint32_t stateA = const_cast<video::CMaterial*>(a)->getCachedPassState(techniqueA);
    const std::uint32_t stateB = const_cast<video::CMaterial*>(b)->getCachedPassState(techniqueB);
    if (stateA != stateB)
        return stateA < stateB ? -1 : 1;
    // The short comparison can answer 0 for two different materials, which lets solidEntryBefore
    // go on to distance.
    if (!full)
        return 0;
    // Renderer and technique index are equal by now, so the pass count taken from a holds for b
    // too. compareLess only tells less from not less, hence the second call with the sides
    // swapped.
    const video::STechnique* technique = techniqueInEffect(a);
    const std::uint32_t passCount = technique ? technique->PassCount : 0;
    if (video::CMaterial::compareLess(*a, techniqueA, passCount, *b, techniqueB))
        return -1;
    if (video::CMaterial::compareLess(*b, techniqueB, passCount, *a, techniqueA))
        return 1;
    return 0;
}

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
    // Layers run downwards here, unlike in lightEntryBefore: layer 5 is drawn before layer 2
    // whatever the materials.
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
    // Blending mixes with what is already drawn, so an entry at distance 10 must precede one at 4
    // in the same layer; material only settles equal distances.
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
    // Sorting comes first so that the cut drops the tail: with six lights and maxLights 4, the
    // final two go. Since layer outranks distance, a near light in a higher layer can be dropped
    // while a far one in a lower layer stays.
    heapSort(list, lightEntryBefore);
    if (list.size() > maxLights)
        list.resize(maxLights);
}

void sortSolidList(std::vector<SMaterialEntry>& list) { heapSort(list, solidEntryBefore); }
void sortTransparentList(std::vector<SMaterialEntry>& list) { heapSort(list, transparentEntryBefore); }
void sortByRenderData(std::vector<SNodeEntry>& list) { heapSort(list, renderDataBefore); }

} // namespace scene
} // namespace zanith
