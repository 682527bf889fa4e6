#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/CallLog.h"

class Weapon;

// Stand-in for the shared animation sets that the objects, characters and
// world still call: releasing them is recorded. It carries its own name so
// that it links beside the real SceneAnimationSet (level/) until those
// callers move over. A set
// is shared by name; its animations are the names tests give it, an
// animation's id being its position.
class StandInAnimationSet
{
public:
    // Recorded, and passed on to the real sets (SceneAnimationSet::DestroyAll).
    static void ReleaseSharedSets();
    // Lets every shared set finish loading what its models asked for:
    // recorded, and passed on to SceneAnimationSet::FinalizeAll.
    static void FinishSharedSets();

    // The set of the name, made on first use; ClearShared drops every set.
    static StandInAnimationSet* GetShared(const std::string& name);
    static void ClearShared();
    // The id of the animation of that name (the variant is always 0); false
    // when the set has none.
    bool FindAnimation(const char* name, std::int32_t& id, std::int32_t& variant) const;
    std::int32_t GetAnimationCount() const { return static_cast<std::int32_t>(animations.size()); }
    // Null for an id outside the set.
    const char* GetAnimationName(std::int32_t id) const;
    // The first-person set readies the animations of the weapons given
    // (recorded with their count).
    void PrepareWeaponAnimations(Weapon* const* weapons, std::int32_t count)
    {
        CallLog::Record("StandInAnimationSet::PrepareWeaponAnimations " + name + " " + std::to_string(count));
    }

    std::string name;
    std::vector<std::string> animations;
    // The resource the set was loaded from (FileManager id); -1 when none.
    std::int32_t resourceId = -1;
};
