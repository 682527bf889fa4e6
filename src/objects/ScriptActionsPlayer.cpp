// Script actions on the player and on characters: turrets, racks, weapons,
// ammunition and hand items, the script toggle and mark, how the player's
// view follows a mount, the arms, blinding flashes, damage, kills and
// removal, and zones.

#include <cstdint>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "objects/ScriptActionTable.h"
#include "records/GameObjectBasic.h"
#include "records/GrenadeRackZone.h"
#include "resources/AKLogger.h"
#include "characters/FPArms.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "weapons/SpawnPoint.h"
#include "weapons/TriggerZone.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponRack.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kTypeGrenadeRack = 3;
constexpr std::int32_t kFlashTargetMs = 6500;
constexpr std::int32_t kDamageKindScript = 5;
constexpr std::int32_t kSmoothFollowLogCategory = 9;
constexpr std::int32_t kSmoothFollowLogLevel = 3;

// A missing record counts as 0 damage, so callers can use the result without a check.
float RecordDamage(GameObject& object)
{
    const Structs::GameObjectBasic* record = object.GetDescriptor();
    return record ? static_cast<float>(record->damage) : 0.0f;
}

void Turrets(GameObject& self, std::int32_t action, std::int32_t)
{
    Character* player = ScriptActionTable::GetPlayer(self);
    if (!player)
        return;
    // This object is the turret for 261 and 262. The remaining registered id, 110, clears the
    // player's turret without naming one.
    if (action == 261) {
        player->EnterTurret(&self);
    } else if (action == 262) {
        player->ExitTurret(&self, true, false);
        // There may be no HUD; the player has already left the turret by then, so just the fade is
        // skipped.
        if (Hud* hud = Gameplay::CurrentHud())
            hud->FadeOutControlByName("ExitTurret");
    } else {
        player->ClearTurret();
    }
}

void PlayerWeapons(GameObject& self, std::int32_t action, std::int32_t argument)
{
    // Every case below acts on the player, whichever object runs the script; without a player the
    // action does nothing.
    Character* player = ScriptActionTable::GetPlayer(self);
    if (!player)
        return;
    switch (action) {
    case 263:
        player->ResetWeaponAnimation(0, true);
        break;
    case 264:
        player->StopSprint(true);
        // The HUD button is released just when it is latched, after the player has been stopped.
        if (Hud* hud = Gameplay::CurrentHud(); hud && hud->m_sprintLatched)
            hud->ReleaseSprintButton(false);
        break;
    case 265:
        // The stop clears the sprint lock; this action keeps it.
        player->StopSprint(false);
        player->m_sprintLock = true;
        break;
    case 296:
        if (auto* rack = dynamic_cast<WeaponRack*>(&self);
            rack && (self.m_type == GameObject::kTypeWeaponRack || self.m_type == GameObject::kTypeWeaponRackAlt)) {
            // The triggerer is set first: taking the weapon reads it.
            player->m_triggerer = &self;
            // On a rack the argument is a slot number, which the rack turns into a weapon. On any
            // other object the argument goes to TakeWeapon directly. Both the class and m_type
            // must match for the rack reading.
            player->TakeWeapon(rack->GetSlotWeapon(argument));
        } else {
            player->TakeWeapon(argument);
        }
        break;
    // On a grenade rack the record names the grenade and the argument is ignored; elsewhere the
    // argument is the grenade type.
    case 298:
        if (const auto* record = dynamic_cast<const Structs::GrenadeRackZone*>(self.GetDescriptor());
            record && self.m_type == kTypeGrenadeRack) {
            player->m_triggerer = &self;
            player->RequestPickup(record->grenadeType);
        } else {
            player->RequestPickup(argument);
        }
        break;
    case 297:
        player->RemoveAllWeapons();
        break;
    case 275:
        // The slot is marked present before it is selected, so the selection finds it available.
        // Action 276 clears the mark and selects nothing.
        player->SetSlotPresence(argument, 1);
        player->SelectWeaponSlot(argument);
        break;
    case 276:
        player->SetSlotPresence(argument, 0);
        break;
    case 277:
        player->SetOtherWeaponSlots(argument > 0);
        break;
    case 278:
        // The argument is the amount, and the current weapon decides the type of ammunition. With
        // no weapon in hand nothing is added.
        if (Weapon* weapon = player->GetCurrentWeapon())
            player->AddAmmo(weapon->GetAmmoType(), argument);
        break;
    case 273:
        player->DropSpecialWeapons();
        break;
    case 299:
        if (Weapon* weapon = player->GetCurrentWeapon())
            weapon->SetVisible(argument != 0);
        break;
    case 301:
        player->ShowLeftHandItem(argument != 0);
        break;
    case 302:
        player->ShowHandItem(argument != 0);
        break;
    case 292:
        // The off state is applied first and stored second; action 293 goes through
        // SetScriptToggle alone.
        player->ApplyScriptToggle(false);
        player->SetScriptToggle(false);
        break;
    case 293:
        // An argument of 2 flips the present state, 0 turns it off and any other value turns it
        // on.
        player->SetScriptToggle(argument == 2 ? !player->GetScriptToggle() : argument != 0);
        break;
    case 50:
        player->m_scriptMark = 0;
        break;
    default:
        break;
    }
}

// Percentages above 100 give negative follow factors, as level data may want.
void PlayerView(GameObject& self, std::int32_t action, std::int32_t argument)
{
    Character* player = ScriptActionTable::GetPlayer(self);
    // A missing player is logged for 271 alone; the other actions return silently below.
    if (action == 271 && !player) {
        AKLogger::Log(kSmoothFollowLogCategory, kSmoothFollowLogLevel,
                      "GameObject/script=AKUseSmoothFollowTarget, main character null");
        return;
    }
    if (!player)
        return;
    FPArms* arms = player->GetArms();
    switch (action) {
    case 269:
        // The argument is the percentage taken away from following: 0 gives 1.0, 30 gives 0.7 and
        // 150 gives -0.5. The 64-bit subtraction cannot overflow for any 32-bit argument.
        player->m_mountYawFollow = static_cast<float>(100 - static_cast<std::int64_t>(argument)) * 0.01f;
        break;
    case 270:
        player->m_mountPitchFollow = static_cast<float>(100 - static_cast<std::int64_t>(argument)) * 0.01f;
        break;
    case 271:
        player->m_mountSmoothFollow = argument != 0 ? 1 : 0;
        break;
    case 279:
        if (arms)
            arms->m_scriptHidden = argument != 0 ? 1 : 0;
        break;
    case 281:
        if (arms)
            arms->SetViewLock(argument != 0);
        break;
    case 186:
        // This one acts on the player's companion, and does nothing if there is none.
        if (player->m_companion)
            player->m_companion->SpawnEffectObject(argument != 0);
        break;
    default:
        break;
    }
}

void CharacterScript(GameObject& self, std::int32_t action, std::int32_t argument)
{
    // The character comes from the script's target here, not from the player. Action 10 sets its
    // priority; the other registered id, 280, sets its script mode.
    Character* character = ScriptActionTable::GetTargetCharacter(self);
    if (!character)
        return;
    if (action == 10)
        character->m_aiPriority = argument;
    else
        character->SetScriptMode(argument);
}

void Flashes(GameObject& self, std::int32_t action, std::int32_t argument)
{
    // Action 100 blinds the target's character for a fixed 6500 ms and ignores the argument; 266
    // blinds the player for as many milliseconds as the argument says.
    if (action == 100) {
        Character* character = ScriptActionTable::GetTargetCharacter(self);
        if (!character)
            return;
        character->FlashBlind(&self, kFlashTargetMs, true);
        // The flag has to be set before the rebuild, so that the rebuilt activators can take this
        // character into account.
        character->m_flags |= GameObject::kFlagRoomActivator;
        if (World* world = self.GetWorld())
            world->RebuildRoomActivators();
        return;
    }
    // The sound does not depend on the player, so it plays even when there is nobody to blind.
    GameObject::PlayUISound(GameObject::kSoundBlastRinging);
    if (Character* player = ScriptActionTable::GetPlayer(self))
        player->FlashBlind(&self, argument, true);
}

// Actions 101 and 102 deal damage, while 99 changes the damage value in the target's record.
// Argument 0 means "use my own damage" for the first two but is a real 0 for the last.
void Damage(GameObject& self, std::int32_t action, std::int32_t argument)
{
    GameObject* target = self.GetLinkedObject();
    if (action == 102) {
        Character* character = ScriptActionTable::GetTargetCharacter(self);
        if (!character)
            return;
        float amount = static_cast<float>(argument);
        if (argument == 0) {
            Character* own = self.AsCharacter();
            // A character strikes with its weapon's damage, any other object with the figure in
            // its record.
            amount = own ? own->GetWeaponDamage() : RecordDamage(self);
        }
        character->DamageHealth(&self, amount, kDamageKindScript, false);
    } else if (action == 101) {
        self.DamageTarget(argument == 0 ? RecordDamage(self) : static_cast<float>(argument));
    } else if (target) {
        // Each object reads its own record, so the write stays with the target.
        Structs::GameObjectBasic* record = target->GetDescriptor();
        // A negative argument, such as -1, copies this object's damage to the target; 0 or more is
        // written as it stands. If this object has no record, the negative case changes nothing.
        const Structs::GameObjectBasic* own = self.GetDescriptor();
        if (!record)
            return;
        if (argument >= 0)
            record->damage = argument;
        else if (own)
            record->damage = own->damage;
    }
}

// A character dies, a spawn point with its object out takes it back, any
// other object is deactivated; the link is cleared in every case. A counted
// kill needs a living character and adds to the scripted-kill counter.
void KillTarget(GameObject& self, std::int32_t action, std::int32_t)
{
    if (GameObject* target = self.GetLinkedObject()) {
        if (Character* character = target->AsCharacter()) {
            // Action 323 kills whatever the health is. Action 412 asks for health above 0, so
            // running it on a character already dead does not raise the counter again.
            if (action == 323 || character->health > 0.0f) {
                character->Kill(&self, true);
                if (action == 412 && self.GetWorld())
                    ++self.GetWorld()->m_missionStats.m_scriptedKills;
            }
        } else if (auto* point = dynamic_cast<SpawnPoint*>(target);
                   point && target->m_type == GameObject::kTypeSpawnPoint) {
            // A spawn point with nothing out is left alone rather than deactivated like the
            // objects in the last branch.
            if (point->HasSpawnedObjects())
                point->Despawn();
        } else {
            target->Deactivate(0);
        }
    }
    // Cleared last, because the target is read from this same link above.
    self.SetLinkedObject(nullptr);
}

void Humanoids(GameObject& self, std::int32_t action, std::int32_t)
{
    World* world = self.GetWorld();
    if (!world)
        return;
    // The count starts at 0 and the array is tested for null in the loop condition, so an empty
    // world runs no pass.
    std::int32_t count = 0;
    GameObject** characters = world->GetCharacters(&count);
    for (std::int32_t i = 0; characters && i < count; ++i) {
        Character* character = characters[i] ? characters[i]->AsCharacter() : nullptr;
        // Characters that are not humanoid or are already inactive are passed over, so repeating
        // the action does not touch the inactive ones again.
        if (!character || !character->IsHumanoid() || character->IsInactive())
            continue;
        // Action 325 kills with this object as the source; 328 just deactivates, so no killer is
        // passed on.
        if (action == 325)
            character->Kill(&self, true);
        else
            character->Deactivate(0);
    }
}

void Deactivation(GameObject& self, std::int32_t action, std::int32_t)
{
    // Action 327 deactivates the linked object and leaves this one alone; 326 and 329 deactivate
    // this one.
    if (action == 327) {
        if (GameObject* target = self.GetLinkedObject())
            target->Deactivate(0);
        return;
    }
    self.Deactivate(0);
    // The request is added after the deactivation, so it is still set when the handler returns,
    // whatever Deactivate does to these flags.
    if (action == 329)
        self.m_runtimeFlags |= GameObject::kRuntimeResetRequested;
}

void KillInZone(GameObject& self, std::int32_t, std::int32_t argument)
{
    GameObject* target = self.GetLinkedObject();
    if (!target)
        return;
    // The cast alone is not enough: the object must also carry one of the three types below, so
    // other kinds derived from the zone class are left alone.
    const std::int32_t type = target->m_type;
    auto* zone = dynamic_cast<TriggerZone*>(target);
    if (zone && (type == GameObject::kTypeTriggerZone || type == GameObject::kTypePickableObject ||
                 type == GameObject::kTypeWeaponRack))
        zone->KillInside(argument);
}

void DespawnSpawnPoints(GameObject& self, std::int32_t, std::int32_t)
{
    World* world = self.GetWorld();
    if (!world || !world->m_objectManager)
        return;
    // The next pointer is read after the body has run, so an object must stay in the list while
    // its spawn point takes things back.
    for (GameObject* object = world->m_objectManager->GetHead(); object; object = object->m_next) {
        auto* point = dynamic_cast<SpawnPoint*>(object);
        // Both the class and the type are checked, and points that are inactive or have nothing
        // out are skipped.
        if (point && object->m_type == GameObject::kTypeSpawnPoint && point->m_active && point->HasSpawnedObjects())
            point->Despawn();
    }
}

void ScaleZone(GameObject& self, std::int32_t, std::int32_t argument)
{
    // The argument is a percentage, so 150 passes 1.5 to Resize. Objects that are not zones ignore
    // the action.
    if (auto* zone = dynamic_cast<TriggerZone*>(&self))
        zone->Resize(static_cast<float>(argument) * 0.01f);
}

} // namespace

// Ids sharing a handler are told apart inside it, often with the last branch taking whatever is
// left, such as 110 in Turrets, 280 in CharacterScript or 99 in Damage. Moving an id to another
// handler therefore changes what it does.
void AddPlayerActions(ScriptActionTable& table)
{
    table.AddRange(261, 262, &Turrets);
    table.Add(110, &Turrets);
    table.AddRange(263, 265, &PlayerWeapons);
    table.AddRange(296, 298, &PlayerWeapons);
    table.AddRange(275, 278, &PlayerWeapons);
    table.Add(273, &PlayerWeapons);
    table.Add(299, &PlayerWeapons);
    table.AddRange(301, 302, &PlayerWeapons);
    table.AddRange(292, 293, &PlayerWeapons);
    table.Add(50, &PlayerWeapons);
    table.AddRange(269, 271, &PlayerView);
    table.Add(279, &PlayerView);
    table.Add(281, &PlayerView);
    table.Add(186, &PlayerView);
    table.Add(10, &CharacterScript);
    table.Add(280, &CharacterScript);
    table.Add(100, &Flashes);
    table.Add(266, &Flashes);
    table.AddRange(101, 102, &Damage);
    table.Add(99, &Damage);
    table.Add(323, &KillTarget);
    table.Add(412, &KillTarget);
    table.Add(325, &Humanoids);
    table.Add(328, &Humanoids);
    table.AddRange(326, 327, &Deactivation);
    table.Add(329, &Deactivation);
    table.Add(322, &KillInZone);
    table.Add(318, &DespawnSpawnPoints);
    table.Add(408, &ScaleZone);
}
