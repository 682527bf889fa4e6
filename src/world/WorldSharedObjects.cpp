// The graphical pool: copies of a model made at load and lent to the game
// objects that show it, the arbitration when more objects want a copy than
// there are, the sharing of animation set-up between the copies and the
// load's report on wasted or mismatched copies.

#include <algorithm>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "level/SceneObject.h"
#include "shell/Gameplay.h"
#include "world/World.h"

namespace {

// Gives an empty string in place of null, so the result can go straight into a %s of the log.
const char* WorldSharedObjectsModelName(std::int32_t resourceId)
{
    const char* name = FileManager::s_mgr ? FileManager::s_mgr->GetName(resourceId) : nullptr;
    return name ? name : "";
}

const char* WorldSharedObjectsNameOf(GameObject* object)
{
    const char* name = object ? object->GetName() : nullptr;
    return name ? name : "";
}

} // namespace

// One call adds at most one copy, so a pool of several is built up by repeated calls for the same
// model.
void World::AddToGraphicalPool(std::int32_t resourceId, std::int32_t count, std::int32_t flags,
                               std::int32_t sceneObjectFlags, std::uint8_t optionFlag, const char* group)
{
    if (Gameplay::s_instance && Gameplay::s_instance->m_poolOff)
        return;
    std::int32_t needed = count;
    if (group && *group) {
        // Counts the calls per group and model, even when no copy is added. With a count of 3, a
        // group's calls need 1, 2, 3 and 3 copies. A second group starts again at 1 and so reuses
        // the copies of the first.
        const std::int32_t counter = ++m_poolGroupCounts[group][resourceId];
        needed = std::min(counter, count);
    }
    std::vector<PoolSlot>& slots = m_graphicalPool[resourceId];
    if (static_cast<std::int32_t>(slots.size()) >= needed)
        return;
    // Once the last copy is a batched one, the pool for this model grows no further.
    if (!slots.empty() && slots.back().object && slots.back().object->IsBatched())
        return;
    SceneObject* copy = CreateSceneObject(resourceId, sceneObjectFlags);
    if (!copy->IsBatched()) {
        copy->SetFog(true);
        if (flags & kPoolUnlit)
            copy->SetLighting(false);
    }
    PoolSlot slot;
    slot.object = copy;
    slot.option = optionFlag;
    slots.push_back(slot);
}

// Lends out a free copy or takes one from another object. Null means the model has no pool or its
// copies are held by players, and previousUser is then left unwritten. The requester must not be
// null.
SceneObject* World::AcquireSharedSceneObject(std::int32_t resourceId, GameObject* requester,
                                             GameObject** previousUser)
{
    auto entry = m_graphicalPool.find(resourceId);
    if (entry == m_graphicalPool.end() || entry->second.empty())
        return nullptr;

    // The first slot that is free or already the requester's ends the search. Otherwise the loop
    // keeps the best candidate so far and passes over the player's copies.
    PoolSlot* chosen = nullptr;
    std::int32_t bestStamp = 0;
    for (PoolSlot& slot : entry->second) {
        GameObject* user = slot.user;
        if (!user || user == requester) {
            chosen = &slot;
            break;
        }
        if (user->IsPlayer())
            continue;
        const Character* character = user->AsCharacter();
        // Among characters the highest positive time stamp is preferred: with stamps 5 and 9, the
        // second one gives up its copy.
        if (character && character->m_timeStamp > bestStamp) {
            chosen = &slot;
            bestStamp = character->m_timeStamp;
            continue;
        }
        // An inactive user replaces the candidate so far, even a stamped one. Among active users
        // without a stamp, the one with the longest time since its state time is taken.
        if (!chosen || user->IsInactive())
            chosen = &slot;
        else if (bestStamp == 0 && !chosen->user->IsInactive() &&
                 user->GetTimeSinceStateTime() > chosen->user->GetTimeSinceStateTime())
            chosen = &slot;
    }
    if (!chosen)
        return nullptr;
    // Must be read before ReleasePoolSlot, which clears the slot's user. It is null for a free
    // slot.
    GameObject* held = chosen->user;
    if (previousUser)
        *previousUser = held;

    if (held) {
        ReleasePoolSlot(*chosen);
        const Character* character = held->AsCharacter();
        // A character without health is deactivated when it loses its copy. At time 0 neither this
        // nor the conflict check applies.
        if (m_time >= 1 && character && character->health <= 0.0f)
            held->Deactivate(0);
        // The requester taking back its own copy is no fight.
        const bool conflict = m_time >= 1 && held != requester && !held->IsInactive() && chosen->takeTime == m_time;
        // A conflict means that the copy was already handed out at this same time value and its
        // holder is still active.
        if (conflict) {
            AKLogger::LogGeneral("WARNING: 2 GameObjects are fighting for a shared SceneObject: %s (%s and %s)\n",
                                 WorldSharedObjectsModelName(resourceId), WorldSharedObjectsNameOf(requester),
                                 WorldSharedObjectsNameOf(held));
            const Character* asker = requester->AsCharacter();
            // The requester gets the copy in either case. This decides only whether the former
            // holder is deactivated as well. Without time stamps to settle it, the object that has
            // been active longer loses.
            bool requesterWins = false;
            if (character && character->m_timeStamp >= 0)
                requesterWins = true;
            else if (character && asker && asker->m_timeStamp >= 0)
                requesterWins = false;
            else
                requesterWins = held->GetTimeSinceActivation() > requester->GetTimeSinceActivation();
            if (requesterWins) {
                AKLogger::LogGeneral("   (%s won)\n", WorldSharedObjectsNameOf(requester));
                GameObject* loser = held;
                // Climbs to the outermost owner that has a scene object, so the whole assembly is
                // deactivated and not just a part. The step limit ends the climb even if owners
                // form a ring.
                for (std::int32_t step = 0; step < GameObject::kMaxOwnerChain && loser->m_owner && loser->m_owner->m_sceneObject;
                     ++step)
                    loser = loser->m_owner;
                loser->Deactivate(0);
            }
        }
    }
    chosen->user = requester;
    chosen->takeTime = m_time;
    // ReleasePoolSlot sets this flag on the old user, so a requester taking back its own copy has
    // just received it. The hiding done there is not undone here.
    requester->m_runtimeFlags &= ~GameObject::kRuntimeSceneObjectReturned;
    return chosen->object;
}

void World::ReleaseSharedSceneObject(std::int32_t resourceId, GameObject* user)
{
    auto entry = m_graphicalPool.find(resourceId);
    if (entry == m_graphicalPool.end() || !user)
        return;
    for (PoolSlot& slot : entry->second)
        if (slot.user == user) {
            // One slot is released per call, the first one this user holds. A user without a slot
            // changes nothing.
            ReleasePoolSlot(slot);
            return;
        }
}

void World::ReleasePoolSlot(PoolSlot& slot)
{
    GameObject* user = slot.user;
    // Emptied before the user is hidden, so the slot already counts as free while Hide runs.
    slot.user = nullptr;
    if (!user)
        return;
    user->Hide();
    user->m_runtimeFlags |= GameObject::kRuntimeSceneObjectReturned;
}

void World::ShareGraphicalPoolAnimations(std::int32_t /*phase*/)
{
    for (auto& entry : m_graphicalPool) {
        std::vector<PoolSlot>& slots = entry.second;
        // A single copy has nobody to share with.
        if (slots.size() < 2)
            continue;
        SceneObject* best = nullptr;
        // The copy with the richest set-up (pivot 1, set 2, transition 4,
        // mix 8) is the one the others follow.
        std::uint32_t bestScore = 0;
        for (const PoolSlot& slot : slots)
            if (slot.object && slot.object->GetAnimationFeatures() > bestScore) {
                // The values are powers of two, so a mix (8) outranks the other three together
                // (7). On a tie the earlier copy stays, and copies without any set-up are not
                // picked.
                best = slot.object;
                bestScore = slot.object->GetAnimationFeatures();
            }
        if (!best)
            continue;
        for (PoolSlot& slot : slots) {
            SceneObject* copy = slot.object;
            if (!copy || copy == best)
                continue;
            copy->CopyAnimatorTreeSetup(*best);
        }
    }
}

// Only writes to the log, and returns true whatever it finds. The first slot of each pool is the
// reference the others are compared with.
bool World::ReportSharedSceneObjects()
{
    const std::int32_t level = Gameplay::s_instance ? Gameplay::s_instance->m_levelResource : -1;
    AKLogger::LogGeneral("ADVICE for %s:\n", WorldSharedObjectsModelName(level));
    std::int32_t unused = 0;
    for (const auto& [resourceId, slots] : m_graphicalPool) {
        if (slots.empty())
            continue;
        const PoolSlot& first = slots.front();
        for (const PoolSlot& slot : slots) {
            if (!slot.user) {
                ++unused;
                AKLogger::LogGeneral("ERROR: unused shared object: %s\n", WorldSharedObjectsModelName(resourceId));
                continue;
            }
            // A missing object on either side counts as compatible, so the comparison runs only
            // between two real copies.
            const bool shares = !slot.object || !first.object || slot.object->CheckSharedSetup(*first.object);
            if (!shares && first.user)
                AKLogger::LogGeneral("Sharing incompatibility found between %s and %s\n",
                                     WorldSharedObjectsNameOf(slot.user), WorldSharedObjectsNameOf(first.user));
        }
        if (slots.size() > 2 && first.object && !first.object->HasLightData() && first.user &&
            first.user->m_type == GameObject::kTypeWeaponRackAlt)
            AKLogger::LogGeneral("    ADVICE: Add in graphicalPool: PoolEntryRSelfIllum(%i,Res.%s),\n",
                                 static_cast<int>(slots.size()), WorldSharedObjectsModelName(resourceId));
    }
    if (unused != 0)
        AKLogger::LogGeneral("ERROR: %d unused shared sceneObject loaded!!\n", unused);
    return true;
}
