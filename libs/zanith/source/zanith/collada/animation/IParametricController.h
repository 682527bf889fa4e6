#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/collada/animation/IAnimationDictionary.h"
#include "zanith/core/vector3d.h"

#include <boost/intrusive_ptr.hpp>

#include <cfloat>
#include <cstdint>
#include <string>

namespace zanith {
namespace collada {

class CSceneNodeAnimatorSynchronizedBlender;

// A clip of the controller's dictionary and its weight.
struct SClipWeight
{
    std::uint32_t clip;
    float weight;
};

// A dictionary entry and the weight it plays with.
struct SEntryWeight
{
    SAnimationClipRef entry;
    float weight;
};

// Turns a parameter vector into at most four weighted clips of its dictionary.
class IParametricController : public IReferenceCounted
{
public:
    static constexpr float EPSILON_NEAR_ZERO = 100 * FLT_EPSILON;

    IParametricController(std::uint32_t kind, const boost::intrusive_ptr<IAnimationDictionary>& dictionary)
        : m_kind(kind), m_dictionary(dictionary)
    {
    }

    std::uint32_t getKind() const { return m_kind; }
    const boost::intrusive_ptr<IAnimationDictionary>& getDictionary() const { return m_dictionary; }

    virtual std::string getId() const = 0;
    // 2, 3, 3, 4, 4 for kinds 0 to 4; 0 for any other.
    virtual std::uint32_t getOutputCount() const;
    // Writes up to four pairs and answers their count; the resolved point, when
    // asked for, receives the point the weights belong to.
    virtual std::uint32_t computeWeights(const core::vector3d<float>& parameter, SClipWeight* out,
                                         core::vector3d<float>* resolved) const = 0;

    // computeWeights, then each clip replaced by its dictionary entry. Records from
    // the count on keep what they held.
    std::uint32_t computeEntryWeights(const core::vector3d<float>& parameter, SEntryWeight* out,
                                      core::vector3d<float>* resolved) const;
    // One record per pair, in order; a pair whose clip lies outside the dictionary
    // is dropped. Answers the records written.
    std::uint32_t lookupEntryWeights(const SClipWeight* pairs, std::int32_t count, SEntryWeight* out) const;

    // Plays the weighted clips of the parameter on consecutive children of the
    // blender (growing it to the output count when it has fewer children) and
    // zeroes the rest; answers 0 and changes nothing when no clip answers.
    virtual std::uint32_t applyToSynchronizedBlender(CSceneNodeAnimatorSynchronizedBlender& blender,
                                                     const core::vector3d<float>& parameter,
                                                     core::vector3d<float>* resolved) const;
    // Every child of the blender plays in the mode (0 default, 1 additive);
    // the controller's own state plays no part.
    void setBlendingMode(CSceneNodeAnimatorSynchronizedBlender& blender, std::uint32_t mode) const;

private:
    std::uint32_t m_kind;
    boost::intrusive_ptr<IAnimationDictionary> m_dictionary;
};

} // namespace collada
} // namespace zanith
