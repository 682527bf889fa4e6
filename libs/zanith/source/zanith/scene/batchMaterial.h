#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {
class CMaterial;
}
namespace scene {

// What the batch functions read of a batch candidate: its order key, its
// material (may be null) and technique, the value that breaks ties between
// equal materials, and its element range.
struct SBatchCandidate
{
    std::uint32_t OrderKey = 0;
    boost::intrusive_ptr<video::CMaterial> Material;
    std::uint32_t TieBreak = 0;
    std::uint32_t First = 0;
    std::uint32_t End = 0;
    std::uint8_t Technique = 0;
};

// The running state of one walk over sorted candidates: the size and the
// instances gathered so far, the size limit, and whether there is none.
struct SBatchState
{
    std::uint32_t AccumulatedSize = 0;
    std::uint32_t InstanceCount = 0;
    std::uint32_t MaximumSize = 0;
    std::uint32_t Unlimited = 0;
};

// Strict order that puts candidates of equal material state side by side:
// by shader, pass state and render-state hash, then the tie-break value.
bool compareBatchCandidates(const SBatchCandidate& a, const SBatchCandidate& b);
// Whether next may join current's batch (size budget, the shader's instance
// capacity, compatible materials); false ends the batch and resets the state.
bool canAppendToBatch(SBatchState& state, const SBatchCandidate& current, const SBatchCandidate& next);
// Whether the batch baker of A's shader, with A as its reference, takes B.
bool areMaterialsBatchCompatible(video::CMaterial* a, std::uint8_t techniqueA, video::CMaterial* b,
                                 std::uint8_t techniqueB);

} // namespace scene
} // namespace zanith
