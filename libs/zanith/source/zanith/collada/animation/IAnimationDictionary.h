#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace collada {

// Where a clip lives in an animation set: the animation and the clip inside it.
struct SAnimationClipRef
{
    std::int32_t animation = -1;
    std::int32_t clip = -1;
    bool operator==(const SAnimationClipRef& other) const
    {
        return animation == other.animation && clip == other.clip;
    }
};

class CAnimationSet;

// Turns clip names, or global clip numbers (a name's position in the
// dictionary), into clip references of an animation set.
class IAnimationDictionary : public IReferenceCounted
{
public:
    virtual std::uint32_t getEntryCount() const = 0;
    // Null for an index at or beyond the entry count.
    virtual const SAnimationClipRef* getEntry(std::uint32_t index) const = 0;
    // The position of the name (case-sensitive), -1 when absent.
    virtual std::int32_t getAnimationIndex(const char* name) const { return -1; }
    // The entry of the name, null when absent.
    virtual const SAnimationClipRef* getAnimation(const char* name) const
    {
        const std::int32_t index = getAnimationIndex(name);
        return index < 0 ? nullptr : getEntry(static_cast<std::uint32_t>(index));
    }
    // The entry at a global clip number; an index outside the entries answers
    // an unset (-1, -1) reference.
    const SAnimationClipRef& getAnimation(std::int32_t index) const;
    // The set the references point into; empty by default.
    virtual boost::intrusive_ptr<CAnimationSet> getAnimationSet() const;
};

} // namespace collada
} // namespace zanith
