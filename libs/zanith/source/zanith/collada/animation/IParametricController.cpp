/*
 * Carries a parameter vector through to the children of a synchronized blender. A derived
 * controller's computeWeights picks weighted clip numbers, lookupEntryWeights turns these into
 * dictionary entries, and applyToSynchronizedBlender hands the entries and weights to the blender.
 * The fixed arrays on this path hold four elements, so no controller may produce more.
 */
#include "zanith/collada/animation/IParametricController.h"

#include "zanith/collada/animation/CSceneNodeAnimatorSynchronizedBlender.h"

namespace zanith {
namespace collada {

std::uint32_t IParametricController::getOutputCount() const
{
    static const std::uint32_t counts[] = {2, 3, 3, 4, 4};
    return m_kind < 5 ? counts[m_kind] : 0;
}

std::uint32_t IParametricController::computeEntryWeights(const core::vector3d<float>& parameter, SEntryWeight* out,
                                                         core::vector3d<float>* resolved) const
{
    SClipWeight pairs[4];
    const std::uint32_t count = computeWeights(parameter, pairs, resolved);
    return lookupEntryWeights(pairs, static_cast<std::int32_t>(count > 4 ? 4 : count), out);
}

std::uint32_t IParametricController::lookupEntryWeights(const SClipWeight* pairs, std::int32_t count,
                                                        SEntryWeight* out) const
{
    if (count <= 0)
        return 0;
    std::uint32_t written = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        // Without a dictionary no pair finds an entry and the answer is 0.
        const SAnimationClipRef* entry = m_dictionary ? m_dictionary->getEntry(pairs[i].clip) : nullptr;
        if (!entry)
            continue;
        // written advances apart from i, so records stay packed: if the second of three pairs is
        // dropped, the third lands in record 1. Weights are copied unchanged, not rescaled to make
        // up for a dropped pair.
        out[written].entry = *entry;
        out[written].weight = pairs[i].weight;
        ++written;
    }
    return written;
}

std::uint32_t IParametricController::applyToSynchronizedBlender(CSceneNodeAnimatorSynchronizedBlender& blender,
                                                                const core::vector3d<float>& parameter,
                                                                core::vector3d<float>* resolved) const
{
    if (getOutputCount() > blender.getChildCount())
        blender.setChildCount(getOutputCount());
    SEntryWeight records[4];
    // computeEntryWeights fills just the records it counts, so the others start as an unset clip
    // of weight 0.
    for (SEntryWeight& record : records)
        record = SEntryWeight{SAnimationClipRef(), 0.f};
    const std::uint32_t count = computeEntryWeights(parameter, records, resolved);
    if (count == 0)
        return 0;
    std::uint32_t child = 0;
    for (; child < count && child < blender.getChildCount(); ++child) {
        blender.setChildClip(child, records[child].entry.animation, records[child].entry.clip);
        blender.setWeight(child, records[child].weight);
    }
    // With two records and four children, children 2 and 3 get weight 0 but keep their clips,
    // which silences what an earlier parameter left playing.
    for (; child < blender.getChildCount(); ++child)
        blender.setWeight(child, 0.f);
    return 1;
}

void IParametricController::setBlendingMode(CSceneNodeAnimatorSynchronizedBlender& blender, std::uint32_t mode) const
{
    blender.setBlendingMode(static_cast<E_BLENDING_MODE>(mode));
}

} // namespace collada
} // namespace zanith
