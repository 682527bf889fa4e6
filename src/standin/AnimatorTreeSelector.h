#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "zanith/scene/ISceneNodeAnimator.h"

// The slot of a model's own animation.
inline constexpr std::int32_t g_slotDefault = 0;

// Stand-in for the characters' animator-tree selector as scene objects set
// it up: slots by id (kind, animators, length, loop) and the node names it
// is told.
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

private:
    std::map<std::int32_t, Slot> m_slots;
    std::vector<std::string> m_nodeNames;
};
