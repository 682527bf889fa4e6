/*
 * Keeps named animation sets in one process-wide map and turns animation names into ids and back.
 * ReleaseSharedSets and FinishSharedSets log the call, then act on the SceneAnimationSet sets;
 * this map is left alone and only ClearShared empties it.
 */
#include "standin/StandInAnimationSet.h"

#include <map>
#include <memory>

#include "level/SceneAnimationSet.h"

namespace {

std::map<std::string, std::unique_ptr<StandInAnimationSet>>& SharedSets()
{
    static std::map<std::string, std::unique_ptr<StandInAnimationSet>> sets;
    return sets;
}

} // namespace

StandInAnimationSet* StandInAnimationSet::GetShared(const std::string& name)
{
    // Indexing inserts an empty pointer for a new name, so the null test below doubles as the
    // first-use test.
    std::unique_ptr<StandInAnimationSet>& set = SharedSets()[name];
    if (!set) {
        set = std::make_unique<StandInAnimationSet>();
        set->name = name;
    }
    return set.get();
}

// Destroys the sets, so pointers from GetShared dangle afterwards.
void StandInAnimationSet::ClearShared() { SharedSets().clear(); }

void StandInAnimationSet::ReleaseSharedSets()
{
    CallLog::Record("StandInAnimationSet::ReleaseSharedSets");
    SceneAnimationSet::DestroyAll();
}

void StandInAnimationSet::FinishSharedSets()
{
    CallLog::Record("StandInAnimationSet::FinishSharedSets");
    SceneAnimationSet::FinalizeAll();
}

bool StandInAnimationSet::FindAnimation(const char* animationName, std::int32_t& id, std::int32_t& variant) const
{
    // Reset first, so a miss leaves -1 and 0. With duplicate names the lowest position wins.
    id = -1;
    variant = 0;
    for (std::size_t i = 0; i < animations.size(); ++i)
        if (animations[i] == animationName) {
            id = static_cast<std::int32_t>(i);
            return true;
        }
    return false;
}

const char* StandInAnimationSet::GetAnimationName(std::int32_t id) const
{
    return id >= 0 && id < GetAnimationCount() ? animations[static_cast<std::size_t>(id)].c_str() : nullptr;
}
