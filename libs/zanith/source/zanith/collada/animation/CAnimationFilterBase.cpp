/*
 * Keeps and queries a mask with one bit per track, for the set and targets that a weakly held
 * cookie supplies. The track count is looked up through the cookie on each use, so once the cookie
 * is gone edits change nothing and lookups answer -1 or false. Whole-mask operations run over
 * words(), which is clipped to the storage the derived class has set. Edits by target or kind go
 * through setBits, which scans the tracks and passes each match to the single-track enable or
 * disable.
 */
#include "zanith/collada/animation/CAnimationFilterBase.h"

#include "zanith/collada/animation/CAnimationSet.h"

#include <algorithm>
#include <cstring>

namespace zanith {
namespace collada {

namespace {

// The kind code of track i's target description (the set is held for the fetch).
std::uint32_t kindOf(const CAnimationTreeCookie& cookie, std::uint32_t i)
{
    const boost::intrusive_ptr<CAnimationSet> set = cookie.getAnimationSet();
    return set ? set->getTarget(i).u32(4) : 0xFFFFFFFFu;
}

const void* targetOf(const CAnimationTreeCookie& cookie, std::uint32_t i)
{
    // The target list may be shorter than the track count. A track past its end has a null target,
    // so a search for null matches it.
    return i < cookie.Targets.size() ? cookie.Targets[i] : nullptr;
}

} // namespace

CAnimationFilterBase::CAnimationFilterBase(const CAnimationTreeCookie* cookie)
    : m_cookie(cookie ? cookie->getWeakReference() : nullptr)
{
}

// The cookie reference is shared, but m_mask and m_maskWords keep their defaults because the other
// filter's storage is not ours. The derived copy has to allocate and then call copyMask.
CAnimationFilterBase::CAnimationFilterBase(const CAnimationFilterBase& other) : IReferenceCounted(), m_cookie(other.m_cookie)
{
}

std::uint32_t CAnimationFilterBase::getTrackCount() const
{
    const CAnimationTreeCookie* cookie = CAnimationTreeCookie::fromWeakReference(m_cookie.get());
    if (!cookie || !cookie->getAnimationSet())
        return 0;
    return static_cast<std::uint32_t>(cookie->getAnimationSet()->ValueSizes.size());
}

std::uint32_t CAnimationFilterBase::getMaskSize() const
{
    const std::uint32_t n = getTrackCount();
    // Rounds up to whole words: 33 tracks give 4 * ((33 + 31) / 32) = 8 bytes.
    return n ? 4 * ((n + 31) / 32) : 4;
}

std::uint32_t CAnimationFilterBase::words() const
{
    // Gives 0 without tracks, where getMaskSize still says 4 bytes, and stays within the storage
    // even if the track count differs from the one it was allocated for.
    return std::min((getTrackCount() + 31) / 32, m_maskWords);
}

void CAnimationFilterBase::enableAll()
{
    const std::uint32_t w = words();
    std::fill(m_mask, m_mask + w, 0xFFFFFFFFu);
    // Bits past the last track are cleared so that isEmpty and raw readers of the mask do not see
    // them: 40 tracks leave rest = 8, so word 1 becomes 0xFF. A rest of 0 is skipped, as its mask
    // would wipe a full word. If the storage is too short, its last word holds real tracks
    // throughout and stays full.
    const std::uint32_t rest = getTrackCount() % 32;
    if (w && rest && w == (getTrackCount() + 31) / 32)
        m_mask[w - 1] &= (1u << rest) - 1u;
}

void CAnimationFilterBase::disableAll()
{
    std::fill(m_mask, m_mask + words(), 0u);
}

void CAnimationFilterBase::invert()
{
    for (std::uint32_t j = 0, w = words(); j < w; ++j)
        m_mask[j] = ~m_mask[j];
}

bool CAnimationFilterBase::isEmpty() const
{
    for (std::uint32_t j = 0, w = words(); j < w; ++j)
        if (m_mask[j])
            return false;
    return true;
}

void CAnimationFilterBase::assign(const CAnimationFilterBase& other)
{
    // Words beyond the shorter of the two filters keep their old value.
    for (std::uint32_t j = 0, w = std::min(words(), other.words()); j < w; ++j)
        m_mask[j] = other.m_mask[j];
}

void CAnimationFilterBase::copyMask(const CAnimationFilterBase& other)
{
    // At most what both storages hold, even when the other filter is of another cookie.
    const std::uint32_t bytes = std::min({getMaskSize(), 4 * m_maskWords, 4 * other.m_maskWords});
    // Equal pointers are skipped because memcpy must not get overlapping ranges.
    if (bytes && m_mask != other.m_mask)
        std::memcpy(m_mask, other.m_mask, bytes);
}

void CAnimationFilterBase::add(const CAnimationFilterBase& other)
{
    for (std::uint32_t j = 0, w = std::min(words(), other.words()); j < w; ++j)
        m_mask[j] |= other.m_mask[j];
}

void CAnimationFilterBase::intersect(const CAnimationFilterBase& other)
{
    for (std::uint32_t j = 0, w = std::min(words(), other.words()); j < w; ++j)
        m_mask[j] &= other.m_mask[j];
}

void CAnimationFilterBase::enable(std::uint32_t track)
{
    if (track < getTrackCount() && track / 32 < m_maskWords)
        m_mask[track / 32] |= 1u << (track % 32);
}

void CAnimationFilterBase::disable(std::uint32_t track)
{
    if (track < getTrackCount() && track / 32 < m_maskWords)
        m_mask[track / 32] &= ~(1u << (track % 32));
}

void CAnimationFilterBase::setBits(const void* target, bool byTarget, std::uint32_t kind, bool byKind, bool on)
{
    const std::uint32_t n = getTrackCount();
    // A count above 0 also proves that the cookie is alive, which the dereference below relies on.
    if (!n)
        return;
    const CAnimationTreeCookie& cookie = *CAnimationTreeCookie::fromWeakReference(m_cookie.get());
    for (std::uint32_t i = 0; i < n; ++i) {
        if (byTarget && targetOf(cookie, i) != target)
            continue;
        if (byKind && kindOf(cookie, i) != kind)
            continue;
        if (on)
            enable(i);
        else
            disable(i);
    }
}

void CAnimationFilterBase::enableTarget(const void* target) { setBits(target, true, 0, false, true); }
void CAnimationFilterBase::disableTarget(const void* target) { setBits(target, true, 0, false, false); }
void CAnimationFilterBase::enable(const void* target, std::uint32_t kind) { setBits(target, true, kind, true, true); }
void CAnimationFilterBase::disable(const void* target, std::uint32_t kind) { setBits(target, true, kind, true, false); }
void CAnimationFilterBase::enableKind(std::uint32_t kind) { setBits(nullptr, false, kind, true, true); }
void CAnimationFilterBase::disableKind(std::uint32_t kind) { setBits(nullptr, false, kind, true, false); }

std::int32_t CAnimationFilterBase::getTrackIndex(const void* target, std::uint32_t kind) const
{
    const std::uint32_t n = getTrackCount();
    if (!n)
        return -1;
    const CAnimationTreeCookie& cookie = *CAnimationTreeCookie::fromWeakReference(m_cookie.get());
    // The first matching track wins when several share target and kind.
    for (std::uint32_t i = 0; i < n; ++i)
        if (targetOf(cookie, i) == target && kindOf(cookie, i) == kind)
            return static_cast<std::int32_t>(i);
    return -1;
}

bool CAnimationFilterBase::isEnabled(const void* target, std::uint32_t kind) const
{
    const std::int32_t i = getTrackIndex(target, kind);
    // The sign is tested first, since -1 cast to unsigned would become a huge index.
    if (i < 0 || static_cast<std::uint32_t>(i) / 32 >= m_maskWords)
        return false;
    return (m_mask[i / 32] >> (i % 32)) & 1u;
}

} // namespace collada
} // namespace zanith
