#pragma once

#include <cstdint>

#include "records/CompactIntList.h"

class GameObject;

// A list of animation indices of an object's model, resolved from one
// animation name: either one animation with its one-handed, grip and
// grip-offset variants (a variant flag set) or a set of alternatives (no
// flag). Index 0 is the model's own animation, 1 and 2 the reserved "&" and
// "cutscene" animations. The list owns its element array and keeps its
// capacity, so that no refill can write or read past it. Main thread only.
class AnimationList
{
public:
    // Flags of the count word.
    static constexpr std::uint32_t kOneHanded = 0x10000000u;
    static constexpr std::uint32_t kGrip = 0x20000000u;
    static constexpr std::uint32_t kGripOffset = 0x40000000u;
    static constexpr std::uint32_t kVariantFlags = kOneHanded | kGrip | kGripOffset;
    static constexpr std::int32_t kMaxResolved = 96;

    // What a name resolved to, before the model prepares it: up to 96 pairs
    // (resource or animation id, variant), -1 while empty. Ids -2, -3 and -4
    // stand for the indices 0, 1 and 2.
    struct Resolution
    {
        std::int32_t ids[kMaxResolved][2];
        std::int32_t count;
        // Every pair -1, count 0.
        void Clear();
    };

    AnimationList() = default;
    ~AnimationList();
    AnimationList(const AnimationList&) = delete;
    AnimationList& operator=(const AnimationList&) = delete;

    // Resolves the name for the owner and fills the list from it.
    void Load(const char* name, GameObject* owner);
    // The name's entries into table: "self", "&" and "cutscene" are the
    // indices 0 to 2; other names are looked up (with "_bsdb" appended and
    // the owner's automaton name in front) in the model's animation set, or
    // among the resources without one, with the one-handed, grip and
    // grip-offset variants for characters, vehicles and arms; a name with a
    // '*' takes every animation beginning with what comes before it. The
    // owner's model takes the animation set its automaton name names when it
    // has none yet. With skipIfLoaded a filled list of a model with a set is
    // left as it is (false).
    bool ResolveName(const char* name, GameObject* owner, Resolution& table, bool skipIfLoaded);
    // Stores the table's animations, prepared by the owner's model. Elements
    // that already hold an index are kept when the model has a set; with
    // keepResolved an entry that gives nothing keeps its place (-1 in a new
    // array), else the later entries move up.
    void Fill(GameObject* owner, const Resolution& table, bool keepResolved);
    // count 1: the one element; alternatives (or exclude >= 0): a random
    // one, the next when it is exclude; variants: the one asked for, else
    // element 0. -1 for an empty list.
    std::int32_t Pick(bool oneHanded, bool grip, bool gripOffset, std::int32_t exclude) const;

    std::int32_t GetCount() const { return m_list.GetCount(); }
    std::int32_t GetAt(std::int32_t index) const { return m_list.GetAt(index); }
    std::uint32_t GetFlags() const { return m_list.GetFlags(); }
    bool IsEmpty() const { return m_list.GetCount() <= 0; }
    std::int32_t GetCapacity() const { return m_capacity; }

private:
    CompactIntList m_list;
    std::int32_t* m_data = nullptr;
    std::int32_t m_capacity = 0;
};
