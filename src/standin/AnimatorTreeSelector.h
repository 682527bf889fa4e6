#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "standin/CallLog.h"

#include "zanith/scene/ISceneNodeAnimator.h"

// The slot of a model's own animation.
inline constexpr std::int32_t g_slotDefault = 0;

// Stand-in for the characters' animator-tree selector as scene objects set
// it up: slots by id (kind, animators, length, loop), the node names it is
// told, and the per-level animation filters (recorded in the call log, with
// the animator's presence a test sets).
class AnimatorTreeSelector
{
public:
    struct Slot
    {
        std::int32_t kind = 6;
        boost::intrusive_ptr<zanith::scene::ISceneNodeAnimator> animator;
        boost::intrusive_ptr<zanith::scene::ISceneNodeAnimator> secondAnimator;
        float length = 0.0f;
        float end = 0.0f;
        bool loop = false;
    };

    void SetSlotAnimator(std::int32_t slot, std::int32_t kind,
                         const boost::intrusive_ptr<zanith::scene::ISceneNodeAnimator>& animator,
                         const boost::intrusive_ptr<zanith::scene::ISceneNodeAnimator>& second)
    {
        Slot& s = m_slots[slot];
        s.kind = kind;
        s.animator = animator;
        s.secondAnimator = second;
    }
    void SetSlotLength(std::int32_t slot, float length)
    {
        m_slots[slot].length = length;
        if (slot == g_slotDefault)
            m_slots[slot].end = length;
    }
    void SetSlotLoop(std::int32_t slot, bool loop) { m_slots[slot].loop = loop; }
    // A copy of the slot; a default one (kind 6) when absent.
    Slot GetSlot(std::int32_t slot) const
    {
        auto found = m_slots.find(slot);
        return found == m_slots.end() ? Slot() : found->second;
    }
    bool HasSlot(std::int32_t slot) const { return m_slots.count(slot) != 0; }
    void SetNodeNames(const char* const* names, std::int32_t count) { m_nodeNames.assign(names, names + count); }
    const std::vector<std::string>& GetNodeNames() const { return m_nodeNames; }

    // An animation filter: the bone names it keeps and its two name prefixes
    // (null for none).
    void SetFilter(std::int32_t index, const std::set<std::string>& names, const char* prefix,
                   const char* secondPrefix, bool flag)
    {
        std::string call = "AnimatorTreeSelector::SetFilter " + std::to_string(index);
        for (const std::string& name : names)
            call += " " + name;
        call += std::string(" | ") + (prefix ? prefix : "null") + " " + (secondPrefix ? secondPrefix : "null") +
                (flag ? " true" : " false");
        CallLog::Record(call);
    }
    void SelectFilter(std::int32_t index)
    {
        CallLog::Record("AnimatorTreeSelector::SelectFilter " + std::to_string(index));
    }
    bool HasAnimator() const { return hasAnimator; }
    bool hasAnimator = false;

private:
    std::map<std::int32_t, Slot> m_slots;
    std::vector<std::string> m_nodeNames;
};
