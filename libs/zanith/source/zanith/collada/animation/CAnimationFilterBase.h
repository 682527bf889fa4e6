#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/collada/animation/CAnimationTreeCookie.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace collada {

// A bit mask over the tracks of an animation set bound to one animated object:
// bit i says whether track i takes part. The track count, targets and target
// kinds come from the animation tree cookie, reached through its weak reference;
// once the cookie is gone the filter has no tracks. The mask storage belongs to
// the derived class, which sets m_mask and m_maskWords.
class CAnimationFilterBase : public IReferenceCounted
{
public:
    explicit CAnimationFilterBase(const CAnimationTreeCookie* cookie);
    CAnimationFilterBase(const CAnimationFilterBase& other);
    ~CAnimationFilterBase() override = default;
    CAnimationFilterBase& operator=(const CAnimationFilterBase&) = delete;

    // The track count of the cookie's set; 0 when the cookie is gone.
    std::uint32_t getTrackCount() const;
    // 4 bytes per 32 tracks; 4 when there is no track.
    std::uint32_t getMaskSize() const;
    const std::uint32_t* getMask() const { return m_mask; }

    void enableAll();
    void disableAll();
    void invert();
    bool isEmpty() const;
    void assign(const CAnimationFilterBase& other);
    void copyMask(const CAnimationFilterBase& other);
    void add(const CAnimationFilterBase& other);
    void intersect(const CAnimationFilterBase& other);

    void enable(std::uint32_t track);
    void disable(std::uint32_t track);
    void enableTarget(const void* target);
    void disableTarget(const void* target);
    void enable(const void* target, std::uint32_t kind);
    void disable(const void* target, std::uint32_t kind);
    void enableKind(std::uint32_t kind);
    void disableKind(std::uint32_t kind);
    std::int32_t getTrackIndex(const void* target, std::uint32_t kind) const;
    bool isEnabled(const void* target, std::uint32_t kind) const;

protected:
    // Words usable by whole-mask operations: those of the tracks, within the storage.
    std::uint32_t words() const;
    void setBits(const void* target, bool byTarget, std::uint32_t kind, bool byKind, bool on);

    std::uint32_t* m_mask = nullptr;
    std::uint32_t m_maskWords = 0;
    boost::intrusive_ptr<IWeakReference> m_cookie;
};

} // namespace collada
} // namespace zanith
