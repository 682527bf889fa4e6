#pragma once

#include "zanith/collada/animation/IAnimationDictionary.h"
#include "zanith/collada/IObject.h"
#include "zanith/res/SRecord.h"

#include <vector>

namespace zanith {
namespace collada {

class CAnimationPackage;

// The clip names of one dictionary record of a package, each resolved once, at
// construction, to an animation of the package's set and a clip inside it. A
// variant starts from its base's names and entries and replaces those it names.
// Name lookups are a binary search over the record's sorted names, read once
// at construction (a record whose names are out of order is logged once and
// searched name by name).
class CAnimationDictionary : public IAnimationDictionary, public IObject
{
public:
    CAnimationDictionary(const CAnimationPackage& package, const res::SRecord& record,
                         const CAnimationDictionary* base);

    std::uint32_t getEntryCount() const override { return static_cast<std::uint32_t>(m_entries.size()); }
    const SAnimationClipRef* getEntry(std::uint32_t index) const override
    {
        return index < m_entries.size() ? &m_entries[index] : nullptr;
    }
    std::int32_t getAnimationIndex(const char* name) const override;
    boost::intrusive_ptr<CAnimationSet> getAnimationSet() const override;

    const res::SRecord& getRecord() const { return m_record; }

private:
    std::int32_t findAnimationLibrary(const res::SRecord& packageRecord, const char* library) const;
    std::int32_t findClip(std::int32_t animation, const char* clip) const;

    boost::intrusive_ptr<CAnimationSet> m_animationSet;
    // The names of the name table, in its order; "" for a missing one.
    std::vector<const char*> m_names;
    res::SRecord m_record;
    std::vector<SAnimationClipRef> m_entries;
    bool m_sorted = true;
};

} // namespace collada
} // namespace zanith
