#pragma once

#include "zanith/IReferenceCounted.h"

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

// Turns global clip numbers into clip references. So far only the entry table;
// names and packages come with the dictionary itself.
class IAnimationDictionary : public IReferenceCounted
{
public:
    virtual std::uint32_t getEntryCount() const = 0;
    // Null for an index at or beyond the entry count.
    virtual const SAnimationClipRef* getEntry(std::uint32_t index) const = 0;
};

} // namespace collada
} // namespace zanith
