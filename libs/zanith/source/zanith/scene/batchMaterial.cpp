/*
 * Orders draw candidates so that like materials become neighbours, then decides for each
 * neighbouring pair whether the batch can go on. Sorting compares packed keys first and goes
 * deeper only when needed. canAppendToBatch keeps running totals in the caller's SBatchState, so
 * it has to be called once per pair, in order, with the same state. The final word on two
 * materials belongs to the batch baker of the first one's shader.
 */
#include "zanith/scene/batchMaterial.h"

#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/IBatchBaker.h"
#include "zanith/video/shader/IShader.h"
#include "zanith/video/material/SRenderPass.h"
#include "zanith/video/material/SShaderParameterDef.h"

#include <limits>
#include <utility>

namespace zanith::scene {

namespace {

// Parameters of this type hold one element per instance of a batch.
constexpr std::uint8_t InstanceTableType = 26;

const video::STechnique* batchTechniqueOf(const video::CMaterial& material, std::uint8_t technique)
{
    return material.getMaterialRenderer()->getTechnique(technique);
}

// Null for a null material, a technique without passes or a pass without a shader. The raw pointer
// holds no reference, so the material's renderer must keep the pass alive while it is used.
video::IShader* firstShaderOf(const video::CMaterial* material, std::uint8_t technique)
{
    if (!material)
        return nullptr;
    const video::STechnique* entry = batchTechniqueOf(*material, technique);
    return entry && entry->PassCount && entry->Passes ? entry->Passes[0].Shader.get() : nullptr;
}

// High word: shader id and the upper half of the pass state; low word: the
// render-state hash and the lower half of the pass state.
std::pair<std::uint32_t, std::uint32_t> sortKeyOf(video::CMaterial& material, std::uint8_t technique)
{
    // With k = 0xAAAABBBB and s = 0x11112222 the pair is {0xAAAA1111, 0xBBBB2222}; pairs compare
    // first word first, so the upper half of k weighs most.
    const std::uint32_t s = material.getCachedPassState(technique);
    const std::uint32_t k = material.getMaterialRenderer()->getTechniqueKey(technique);
    return {(k & 0xFFFF0000u) | (s >> 16), (k << 16) | (s & 0xFFFFu)};
}

std::uint32_t passCountOf(const video::CMaterial& material, std::uint8_t technique)
{
    const video::STechnique* entry = batchTechniqueOf(material, technique);
    return entry ? entry->PassCount : 0;
}

} // namespace

bool compareBatchCandidates(const SBatchCandidate& a, const SBatchCandidate& b)
{
    // Candidates without a material sort before those with one, and among themselves by OrderKey.
    if (!a.Material || !b.Material) {
        if (!a.Material && !b.Material)
            return a.OrderKey < b.OrderKey;
        return !a.Material;
    }
    const std::uint8_t ta = a.Material->getTechnique();
    const std::uint8_t tb = b.Material->getTechnique();
    // Technique numbers outside the renderer's range must not reach the key lookups below, so such
    // pairs are ordered by number alone.
    if (ta >= a.Material->getMaterialRenderer()->getTechniqueCount() ||
        tb >= b.Material->getMaterialRenderer()->getTechniqueCount())
        return ta < tb;
    if (sortKeyOf(*a.Material, ta) == sortKeyOf(*b.Material, tb))
        return a.TieBreak < b.TieBreak;
    // The first keys may have refreshed cached words: compare fresh ones.
    const auto ka = sortKeyOf(*a.Material, ta);
    const auto kb = sortKeyOf(*b.Material, tb);
    if (ka != kb)
        return ka < kb;
    const std::uint32_t pa = passCountOf(*a.Material, ta);
    const std::uint32_t pb = passCountOf(*b.Material, tb);
    if (pa != pb)
        return pa < pb;
    return video::CMaterial::compareLess(*a.Material, ta, pa, *b.Material, tb);
}

bool canAppendToBatch(SBatchState& state, const SBatchCandidate& current, const SBatchCandidate& next)
{
    std::uint32_t capacity = std::numeric_limits<std::uint32_t>::max();
    if (const video::IShader* shader = firstShaderOf(current.Material.get(), current.Technique)) {
        // Without a shader, or with id 0xFFFF, the capacity stays at the largest 32-bit value and
        // the instance count sets no practical limit.
        const std::uint16_t id = shader->getParameterIDByType(InstanceTableType, 0, 0);
        if (id != 0xFFFF)
            capacity = shader->getParameters(0)[id].ArraySize;
    }
    // Zeroes the totals for the batch that next will open; next is not counted here, because the
    // following call adds it as its current.
    const auto reset = [&state] {
        state.AccumulatedSize = 0;
        state.InstanceCount = 0;
        return false;
    };
    ++state.InstanceCount;
    state.AccumulatedSize += current.End - current.First;
    // Widened before adding so that the sum cannot wrap and slip under the maximum. With a maximum
    // of 100 and 60 accumulated, a next of 40 still fits and 41 closes the batch.
    const std::uint64_t needed = std::uint64_t(state.AccumulatedSize) + (next.End - next.First);
    if (!state.Unlimited && state.MaximumSize < needed)
        return reset();
    // InstanceCount already includes current, so the strict comparison leaves room for next: a
    // capacity of 4 ends the batch at its fourth instance. The baker is asked last, only once the
    // limits allow it.
    if (capacity > state.InstanceCount &&
        areMaterialsBatchCompatible(current.Material.get(), current.Technique, next.Material.get(), next.Technique))
        return true;
    return reset();
}

bool areMaterialsBatchCompatible(video::CMaterial* a, std::uint8_t techniqueA, video::CMaterial* b,
                                 std::uint8_t techniqueB)
{
    // Only a's shader is consulted, so swapping the arguments may change the answer. Without a
    // baker even a material paired with itself is refused.
    video::IShader* shader = firstShaderOf(a, techniqueA);
    const boost::intrusive_ptr<video::IBatchBaker> baker = shader ? shader->getBatchBaker() : nullptr;
    if (!baker)
        return false;
    baker->beginBatch(a, techniqueA);
    return baker->canBatch(b, techniqueB);
}

} // namespace zanith::scene
