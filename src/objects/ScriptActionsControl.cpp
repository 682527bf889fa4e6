// Script actions that control objects: visibility, enabling, events, flags
// with their side effects, links, owners, script values, portals and the
// outline.

#include <cstdint>

#include "ai/NavMeshPathFindingNode.h"
#include "automat/StateAutomat.h"
#include "characters/Character.h"
#include "objects/GameObject.h"
#include "objects/ScriptActionTable.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "level/SceneObject.h"
#include "level/ScenePortal.h"
#include "world/World.h"

namespace {

using vector3df = zanith::core::vector3df;

// Signals 0 to 15: the first two ids of each range both signal event 0.
constexpr std::int32_t kSignalSelfFirst = 338;
// The range holds 17 ids for 16 events, because its first two ids share event 0.
constexpr std::int32_t kSignalSelfLast = 354;
constexpr std::int32_t kSignalTargetFirst = 355;
constexpr std::int32_t kSignalTargetLast = 371;
// A signal to the target with this argument also saves the checkpoint, as
// the checkpoint action does with argument 0 (the player's place).
constexpr std::int32_t kSignalSavesCheckpoint = 99;
constexpr std::int32_t kActionSaveCheckpoint = 321;
constexpr std::uint32_t kGameDataRootNode = 0x10;

// With first = 338, ids 338 and 339 give 0, 340 gives 1 and 354 gives 15; the target range runs
// the same way from 355 to 371. Testing against first + 1 keeps the first id from coming out as
// -1.
std::int32_t SignalEvent(std::int32_t action, std::int32_t first)
{
    return action <= first + 1 ? 0 : action - first - 1;
}

// The callback is a plain function pointer, so the lambdas passed here cannot capture; the acting
// object and one integer travel as parameters instead. Null entries are skipped. The count is read
// again on each pass, so a callback that sets it to 0 ends the loop after the current entry.
void ForEachListed(GameObject& self, void (*apply)(GameObject& self, GameObject& entry, std::int32_t argument),
                   std::int32_t argument)
{
    if (!self.m_targets)
        return;
    for (std::int32_t i = 0; i < self.m_targetCount; ++i)
        if (GameObject* entry = self.m_targets[i])
            apply(self, *entry, argument);
}

// The drop to the navigation floor under the object, taken into the model
// as a vertical offset, then the object put on the ground.
void KeepOnGround(GameObject& self)
{
    // The node is refreshed first because the drop below is measured against it. Without a node
    // neither the model offset nor the position changes. The caller must have checked
    // m_sceneObject, as SetFlags does.
    self.RefreshNavNode(false);
    if (!self.m_navNode)
        return;
    const vector3df& position = self.GetPosition();
    vector3df hit;
    // At height 120 with a hit at 100 the offset is 20. If the ray misses the node, the node's own
    // height stands in for the hit.
    const float offset = self.m_navNode->IntersectRay(position, {0.0f, -1.0f, 0.0f}, hit)
                             ? position.Y - hit.Y
                             : position.Y - self.m_navNode->GetPosition().Y;
    self.m_sceneObject->SetInnerRootOffset({0.0f, offset, 0.0f});
    self.SnapToGround(false);
}

// Side effects are chosen by comparing the whole mask with one flag. A mask that combines several
// flags therefore sets all its bits but matches none of the single-flag branches.
void SetFlags(GameObject& self, std::uint32_t mask)
{
    // The bits are written before any side effect, so the calls below already see the new flags.
    self.m_flags |= mask;
    if (self.m_sceneObject) {
        if (mask == GameObject::kFlagRootNodeData) {
            self.m_sceneObject->SetGameData(self.m_sceneObject->GetGameData() | kGameDataRootNode);
            return;
        }
        if (mask == GameObject::kFlagNodeData) {
            // The second argument reflects kFlagNodeDataExtra as it stands now, so that flag has
            // to be set before this one to have an effect here.
            self.m_sceneObject->SetHighlighted(true, (self.m_flags & GameObject::kFlagNodeDataExtra) != 0);
            return;
        }
        if (mask == GameObject::kFlagKeepOnGround) {
            KeepOnGround(self);
            return;
        }
    }
    // These two flags need no scene object. The model flags above, on an object without one,
    // change nothing but the bits.
    if (mask == GameObject::kFlagBlocksNavigation)
        self.UpdateNavigationBlocker();
    else if (mask == GameObject::kFlagRoomActivator && self.GetWorld())
        self.GetWorld()->RebuildRoomActivators();
}

// Undoes SetFlags by the same whole-mask comparison. kFlagKeepOnGround has no branch here, so
// clearing it leaves the model offset that KeepOnGround set.
void ClearFlags(GameObject& self, std::uint32_t mask)
{
    self.m_flags &= ~mask;
    if (self.m_sceneObject) {
        if (mask == GameObject::kFlagRootNodeData)
            self.m_sceneObject->SetGameData(self.m_sceneObject->GetGameData() & ~kGameDataRootNode);
        else if (mask == GameObject::kFlagNodeData)
            self.m_sceneObject->SetHighlighted(false, false);
    }
    if (mask == GameObject::kFlagBlocksNavigation)
        self.UpdateNavigationBlocker();
    else if (mask == GameObject::kFlagRoomActivator && self.GetWorld())
        self.GetWorld()->RebuildRoomActivators();
}

// Handles fewer side effects than SetFlags: just the ground and navigation flags are followed up
// on a target, and the other bits are merely stored.
void SetTargetFlags(GameObject& self, GameObject& target, std::uint32_t mask)
{
    target.m_flags |= mask;
    if (mask == GameObject::kFlagKeepOnGround) {
        target.RefreshNavNode(false);
        if (target.m_sceneObject)
            target.SetModelGroundOffset();
        // Arms owned by this target get their own ground offset too, before the target is snapped
        // down.
        if (self.m_type == GameObject::kTypeFPArms && self.m_owner == &target)
            self.SetModelGroundOffset();
        target.SnapToGround(false);
    } else if (mask == GameObject::kFlagBlocksNavigation) {
        target.UpdateNavigationBlocker();
    }
}

void Visibility(GameObject& self, std::int32_t action, std::int32_t)
{
    // Actions 144 and 145 show and hide the object itself; 146 and 147 do the same to its linked
    // object.
    GameObject* object = action == 144 || action == 145 ? &self : self.GetLinkedObject();
    if (object)
        object->SetVisible(action == 144 || action == 146);
}

void Enabling(GameObject& self, std::int32_t action, std::int32_t)
{
    // The actions come in pairs, the first enabling and the second disabling: 306 and 307 for the
    // object itself, 310 and 311 for the linked object, 312 and 313 for the target list.
    const bool enable = action == 306 || action == 310 || action == 312;
    if (action == 306 || action == 307) {
        self.SetEnabled(&self, enable);
    } else if (action == 310 || action == 311) {
        if (GameObject* target = self.GetLinkedObject())
            target->SetEnabled(&self, enable);
    } else {
        ForEachListed(
            self, [](GameObject& user, GameObject& entry, std::int32_t on) { entry.SetEnabled(&user, on != 0); },
            enable ? 1 : 0);
    }
}

void SignalSelf(GameObject& self, std::int32_t action, std::int32_t)
{
    self.Trigger(&self, SignalEvent(action, kSignalSelfFirst), nullptr);
}

void SignalTarget(GameObject& self, std::int32_t action, std::int32_t argument)
{
    // The signal goes out before the checkpoint is saved. The save does not depend on the link, so
    // argument 99 saves even when there is no target.
    if (GameObject* target = self.GetLinkedObject())
        target->Trigger(&self, SignalEvent(action, kSignalTargetFirst), nullptr);
    if (argument == kSignalSavesCheckpoint)
        ScriptActionTable::Execute(self, kActionSaveCheckpoint, 0);
}

void SignalTargetList(GameObject& self, std::int32_t, std::int32_t argument)
{
    // A list takes precedence over the link, even when its count is 0; then nobody is signalled.
    // The argument is the event number itself and does not pass through SignalEvent.
    if (self.m_targets) {
        ForEachListed(
            self, [](GameObject& user, GameObject& entry, std::int32_t event) { entry.Trigger(&user, event, nullptr); },
            argument);
    } else if (GameObject* target = self.GetLinkedObject()) {
        target->Trigger(&self, argument, nullptr);
    }
}

void SignalRandomTarget(GameObject& self, std::int32_t, std::int32_t argument)
{
    // The count check also keeps the modulo below from dividing by zero.
    if (!self.m_targets || self.m_targetCount <= 0)
        return;
    // One slot is drawn, and if it is null nothing is signalled; there is no second draw.
    if (GameObject* entry = self.m_targets[GameRandom::Next() % self.m_targetCount])
        entry->Trigger(&self, argument, nullptr);
}

void ClearSignals(GameObject& self, std::int32_t, std::int32_t) { self.ClearEvents(); }
void ClearTarget(GameObject& self, std::int32_t, std::int32_t) { self.SetLinkedObject(nullptr); }
// The array pointer stays set, so a later SignalTargetList still takes its list branch, finds no
// entries and does not fall back to the linked object.
void ClearTargetList(GameObject& self, std::int32_t, std::int32_t) { self.m_targetCount = 0; }

void FlagActions(GameObject& self, std::int32_t action, std::int32_t argument)
{
    // The argument is the bit mask itself, not a bit index.
    const std::uint32_t mask = static_cast<std::uint32_t>(argument);
    GameObject* target = self.GetLinkedObject();
    switch (action) {
    case 166:
        SetFlags(self, mask);
        break;
    case 167:
        ClearFlags(self, mask);
        break;
    // Puts a flag back to its initial state, going through SetFlags or ClearFlags so that the side
    // effects run, and just when the state differs. Each test asks whether any bit of the mask is
    // set, so the comparison is exact for one flag at a time.
    case 168: {
        const bool initially = (self.m_initialFlags & mask) != 0;
        const bool now = (self.m_flags & mask) != 0;
        if (initially && !now)
            SetFlags(self, mask);
        else if (!initially && now)
            ClearFlags(self, mask);
        break;
    }
    case 169:
        if (target)
            SetTargetFlags(self, *target, mask);
        break;
    case 170:
        if (target) {
            target->m_flags &= ~mask;
            if (mask == GameObject::kFlagBlocksNavigation)
                target->UpdateNavigationBlocker();
        }
        break;
    // Actions 173 and 174 write characterFlags, a separate word from m_flags, and run no side
    // effects here.
    case 173:
        if (Character* character = ScriptActionTable::GetTargetCharacter(self))
            character->characterFlags |= mask;
        break;
    case 174:
        if (Character* character = ScriptActionTable::GetTargetCharacter(self))
            character->characterFlags &= ~mask;
        break;
    default:
        break;
    }
}

void ScriptValues(GameObject& self, std::int32_t action, std::int32_t argument)
{
    if (action == 314) {
        self.m_scriptValue = argument;
    } else if (action == 304) {
        self.m_scriptFlag = static_cast<std::uint32_t>(argument);
    } else if (self.m_automaton) {
        // Action 380 replaces the minimum and 381 the maximum; the other end is read back and
        // passed on unchanged. Without an automaton both do nothing.
        StateAutomat& automaton = *self.m_automaton;
        if (action == 380)
            automaton.SetRandomRange(argument, automaton.GetRandomMax());
        else
            automaton.SetRandomRange(automaton.GetRandomMin(), argument);
    }
}

void Portal(GameObject& self, std::int32_t action, std::int32_t)
{
    if (!self.m_portal) {
        const char* name = self.GetName();
        // The name may be null, and printing a null pointer with %s is undefined, hence the empty
        // string.
        AKLogger::LogGeneral("WARNING: %s is not on a portal\n", name ? name : "");
        return;
    }
    if (action == 308)
        self.m_portal->Open();
    else
        self.m_portal->Close();
}

void Outline(GameObject& self, std::int32_t action, std::int32_t argument)
{
    // Actions 382 and 384 act on the object itself, 383 and 385 on the linked one. The first pair
    // of ids flashes and reduces the argument to on or off; the second passes it through as a
    // number.
    GameObject* object = action == 382 || action == 384 ? &self : self.GetLinkedObject();
    if (!object)
        return;
    if (action == 382 || action == 383)
        object->FlashOutline(argument > 0);
    else
        object->SetOutlineBlink(argument);
}

void Owners(GameObject& self, std::int32_t action, std::int32_t)
{
    // Action 393 copies m_ownerMP from the target and 394 copies it to the target; without a
    // target neither does anything. Action 395 reads m_owner, so it has to run before 391 clears
    // that field.
    GameObject* target = self.GetLinkedObject();
    if (action == 391)
        self.m_owner = nullptr;
    else if (action == 393 && target)
        self.m_ownerMP = target->m_ownerMP;
    else if (action == 394 && target)
        target->m_ownerMP = self.m_ownerMP;
    else if (action == 395)
        self.m_ownerMP = self.m_owner;
}

} // namespace

// Handlers tell their actions apart by id, and several treat every id they do not test for as
// their last case. A new id therefore needs a branch in its handler as well as a row here.
void AddObjectControlActions(ScriptActionTable& table)
{
    table.AddRange(144, 147, &Visibility);
    table.AddRange(306, 307, &Enabling);
    table.AddRange(310, 313, &Enabling);
    table.AddRange(kSignalSelfFirst, kSignalSelfLast, &SignalSelf);
    table.AddRange(kSignalTargetFirst, kSignalTargetLast, &SignalTarget);
    table.Add(372, &SignalTargetList);
    table.Add(373, &SignalRandomTarget);
    table.Add(375, &ClearSignals);
    table.Add(376, &ClearTarget);
    table.Add(377, &ClearTargetList);
    table.AddRange(166, 170, &FlagActions);
    table.AddRange(173, 174, &FlagActions);
    table.Add(304, &ScriptValues);
    table.Add(314, &ScriptValues);
    table.AddRange(380, 381, &ScriptValues);
    table.AddRange(308, 309, &Portal);
    table.AddRange(382, 385, &Outline);
    table.Add(391, &Owners);
    table.AddRange(393, 395, &Owners);
}
