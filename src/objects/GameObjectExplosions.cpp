// Explosions of game objects, the kill credit and scripted projectiles.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObject.h"
#include "physics/PhysicsManager.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "progression/AchievementsManager.h"
#include "shell/Gameplay.h"
#include "weapons/Grenade.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "weapons/Rocket.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/World.h"
#include "zanith/scene/ISceneNode.h"

namespace {

using vector3df = zanith::core::vector3df;

// A remote-detonated charge: it explodes for the thrower of its linked
// grenade. Metatype 1484 explodes without pushing bodies.
constexpr std::int32_t kMetatypeLinkedCharge = 987;
constexpr std::int32_t kMetatypeNoPush = 1484;
constexpr float kExplosionPush = 50.0f;
constexpr std::int32_t kExplosionEventBit = 1;
constexpr std::uint32_t kExplosionNotifyFilter = 7;
constexpr std::int32_t kPerkDamageAndRadius = 12;
constexpr std::int32_t kPerkGrenadeRadius = 17;
constexpr std::int32_t kMultiKillCount = 2;

// Scripted fire.
constexpr std::int32_t kMetatypeSkyDropper = 294;
constexpr std::int32_t kMetatypeSkyDrop = 952;
// Added to the dropper's own height to place the falling rocket.
constexpr float kSkyDropHeight = 2500.0f;
constexpr std::int32_t kMetatypeGunShot = 1866;
constexpr std::int32_t kMetatypeMuzzleShot = 2494;
constexpr float kGameObjectExplosionsDegreesToRadians = 0.017453292f;
// About 1.047 radians, because it is added to a yaw kept in radians.
constexpr float kSideTurn = 60.0f * kGameObjectExplosionsDegreesToRadians;
constexpr float kForwardDrop = 0.5f;
constexpr float kTargetOffset = 250.0f;
// About 4 degrees in radians.
constexpr float kFirePitchOffset = 0.06981317f;

// A grenade without a thrower gives null, so CreditKill treats it as the killer itself instead of
// looking further.
Grenade* AsThrownGrenade(GameObject* object)
{
    auto* grenade =
        object && object->m_type == GameObject::kTypeGrenade ? dynamic_cast<Grenade*>(object) : nullptr;
    return grenade && grenade->m_thrower ? grenade : nullptr;
}

Rocket* AsShotRocket(GameObject* object)
{
    auto* rocket = object && object->m_type == Rocket::kTypeRocket ? dynamic_cast<Rocket*>(object) : nullptr;
    return rocket && rocket->m_shooter ? rocket : nullptr;
}

// x + x × value / 100 in integers, held within the int range.
std::int32_t RaiseByPercent(std::int32_t x, std::int32_t percent)
{
    // The product is formed in 64 bits so that large inputs cannot overflow before the clamp.
    // Division truncates: 400 raised by 25 gives 500, but 30 raised by 5 gives 31.
    const std::int64_t raised = std::int64_t{x} + std::int64_t{x} * percent / 100;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(raised, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Returns the character rather than a yes or no, so the caller can read the perk's values from it.
Character* WithPerk(GameObject* object, std::int32_t perk)
{
    Character* character = object ? object->AsCharacter() : nullptr;
    return character && character->perks.HasPerk(perk) ? character : nullptr;
}

// Whether the attacker's explosion spares the character: a character
// attacker that is not its enemy.
bool SparedBy(GameObject* attacker, GameObject* character)
{
    // The attacker must not be null. One that is not a character spares nobody, since it has no
    // side to judge by.
    Character* judge = attacker->AsCharacter();
    return judge && !judge->IsEnemyOf(character);
}

void ResetKillChainFor(GameObject* shooter, World* world)
{
    if (world && shooter->IsPlayer())
        world->m_missionStats.ResetKillChain();
}

} // namespace

// Deals the explosion in a fixed order: decide whether this machine may apply it, find the
// attacker, raise radius and damage by perks, push and notify physics, then damage the characters
// and finally the main character. In multiplayer the damage is framed by a score snapshot and the
// sending of the changes.
void GameObject::ApplyAreaDamage(std::int32_t damage, std::int32_t radius, std::int32_t damageKind, bool flag)
{
    if (!m_world)
        return;
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (synchronizer) {
        // In a synchronized game a grenade explodes only on the server; for any other object the
        // IsHumanPlayerHere test decides instead.
        if (IsGrenade() ? !synchronizer->IsServer() : IsHumanPlayerHere())
            return;
    }
    const bool multiplayer = m_world->IsMultiplayer();
    const bool linkedCharge = m_metatype == kMetatypeLinkedCharge;
    // Damage from a linked charge is dealt in the name of its grenade, while the centre of the
    // explosion stays at the charge.
    GameObject* source = linkedCharge && m_linkedObject ? m_linkedObject : this;

    GameObject* attacker = nullptr;
    if (multiplayer) {
        if (IsGrenade()) {
            attacker = m_owner;
        } else if (IsRocket()) {
            const auto* rocket = dynamic_cast<Rocket*>(this);
            attacker = rocket ? rocket->m_shooter : nullptr;
        } else if (linkedCharge) {
            const Grenade* grenade = AsThrownGrenade(m_linkedObject);
            attacker = grenade ? grenade->m_thrower : nullptr;
            // A remote player's charge explodes on the host only.
            if (attacker && (attacker->m_flags & kFlagRemotePlayer) && !attacker->IsRemotePlayerOnHost())
                return;
        }
        if (IsGrenade()) {
            const auto* grenade = dynamic_cast<Grenade*>(this);
            // The thrower is preferred for this perk and the owner is only the fallback, whereas
            // the attacker of a grenade is taken from the owner alone.
            GameObject* thrower = grenade && grenade->m_thrower ? grenade->m_thrower : m_owner;
            if (Character* character = WithPerk(thrower, kPerkGrenadeRadius))
                radius = RaiseByPercent(radius, character->GetPerkValue(kPerkGrenadeRadius, 0));
        }
        const bool attackerKind = IsGrenade() || IsRocket() || linkedCharge;
        // Objects that are not grenades, rockets or linked charges use the perk of their
        // multiplayer owner. The radius increases compound: 400 raised by 25 percent from the
        // grenade perk and then by 10 here becomes 550.
        if (Character* character = WithPerk(attackerKind ? attacker : m_ownerMP, kPerkDamageAndRadius)) {
            radius = RaiseByPercent(radius, character->GetPerkValue(kPerkDamageAndRadius, 1));
            damage = RaiseByPercent(damage, character->GetPerkValue(kPerkDamageAndRadius, 0));
        }
    }

    const float centre[3] = {m_position.X, m_position.Y, m_position.Z};
    if (PhysicsManager* physics = m_world->m_physicsManager) {
        // These two metatypes skip the push but still notify nearby objects below.
        if (!linkedCharge && m_metatype != kMetatypeNoPush)
            physics->ApplyExplosionImpulse(centre, static_cast<float>(radius), kExplosionPush);
        // The notification reaches half as far as the damage: a radius of 400 notifies within 200.
        physics->NotifyObjectsInSphere(this, kExplosionEventBit, centre, static_cast<float>(radius) * 0.5f,
                                       kExplosionNotifyFilter);
    }
    // Must be taken before any damage and is paired with SendScoreChanges at the end. An early
    // return added between the two would break the pair.
    if (synchronizer)
        synchronizer->SnapshotScores();

    // Team mates of the attacker of a thrown or shot explosive are spared.
    const bool teamRule = multiplayer && attacker && (IsGrenade() || IsRocket() || linkedCharge);
    std::int32_t hitCount = 0;
    std::int32_t kills = 0;
    std::int32_t count = 0;
    GameObject** characters = m_world->GetCharacters(&count);
    for (std::int32_t i = 0; i < count; ++i) {
        GameObject* object = characters[i];
        Character* character = object->AsCharacter();
        // Players are passed over here because the main character is handled after the loop, with
        // the caller's own flag.
        if (!character || object->IsInactive() || object->IsPlayer())
            continue;
        // The attacker itself is exempt from the sparing rule, so an explosive can hurt whoever
        // used it.
        if (teamRule && attacker != object && SparedBy(attacker, object))
            continue;
        if (!character->IsHumanoid()) {
            // Only characters that are not humanoid receive the caller's damage kind; humanoids
            // and the main character get 0. These hits never count as kills.
            DamageByExplosion(hitCount, damage, damageKind, radius, object, source, true);
            continue;
        }
        const float healthBefore = character->health;
        // The damage call has to stay first in this condition, as the tests after it read the
        // health it leaves. The earlier health keeps bodies that were already dead out of the
        // count.
        if (DamageByExplosion(hitCount, damage, 0, radius, object, source, true) && healthBefore > 0.0f &&
            object->IsLivingEnemyCharacter() && character->health <= 0.0f)
            ++kills;
    }

    if (!multiplayer && IsRocket()) {
        const auto* rocket = dynamic_cast<Rocket*>(this);
        // Only a player's rocket outside multiplayer reports here, and only from two kills upward.
        if (rocket && rocket->m_shooter && rocket->m_shooter->IsPlayer() && kills >= kMultiKillCount)
            AchievementsManager::singleton()->CheckCount2(kills);
    }

    if (GameObject* mainCharacter = m_world->m_mainCharacter) {
        // An inactive main character is not spared by the team rule, even when the attacker is on
        // its side.
        const bool spared = teamRule && attacker != mainCharacter && !mainCharacter->IsInactive() &&
                            SparedBy(attacker, mainCharacter);
        if (!spared)
            DamageByExplosion(hitCount, damage, 0, radius, mainCharacter, source, flag);
    }
    if (synchronizer)
        synchronizer->SendScoreChanges();
}

// First resolves a grenade or rocket to whoever stands behind it, then counts the kill for the
// mission and reports it to the multiplayer game. Without a killer or a victim nothing is
// credited.
void GameObject::CreditKill(GameObject* killer, GameObject* victim, bool typeFlag, std::int32_t damageType,
                            std::int32_t /*value*/)
{
    if (!killer || !victim)
        return;
    World* world = victim->m_world ? victim->m_world : killer->m_world;
    // The credit passes to the thrower by recursion, keeping the damage type, so the thrower goes
    // through the same resolution.
    if (Grenade* grenade = AsThrownGrenade(killer)) {
        ResetKillChainFor(grenade->m_thrower, world);
        CreditKill(grenade->m_thrower, victim, typeFlag, damageType, 0);
        return;
    }
    if (AsShotRocket(killer)) {
        GameObject* object = killer;
        std::int32_t links = 0;
        // Follows a rocket shot by a rocket back to the first object that is not itself a shot
        // rocket. Each player met on the way has the kill chain reset.
        while (Rocket* rocket = AsShotRocket(object)) {
            // Rockets that shot each other would walk forever.
            if (++links > kMaxOwnerChain) {
                AKLogger::Log(AKLP_GENERAL, 2, "The shooter chain of %s is longer than %d links: no kill credit\n",
                              killer->GetName() ? killer->GetName() : "(null)", kMaxOwnerChain);
                return;
            }
            object = rocket->m_shooter;
            ResetKillChainFor(object, world);
        }
        // The chain can end at a thrown grenade, whose thrower then gets the credit; here the
        // damage type is replaced by 0.
        if (AsThrownGrenade(object)) {
            CreditKill(object, victim, typeFlag, 0, 0);
            return;
        }
        killer = object;
    }

    const bool characterVictim = victim->IsCharacterOrVehicle();
    const Character* character = victim->AsCharacter();
    // Vehicles and humanoid characters count for the mission, other characters do not. The
    // multiplayer report below uses the wider test instead.
    const bool countable =
        victim->m_type == kTypeVehicle || (victim->m_type == kTypeCharacter && character && character->IsHumanoid());
    if (world && killer->IsPlayer() && countable)
        world->m_missionStats.AddKill();

    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (!synchronizer || !characterVictim)
        return;
    // With a remote player on either side, this machine neither sends nor counts the kill. The end
    // of the match stops only the sending, not the statistics.
    const bool remote = killer->IsRemotePlayer() || victim->IsRemotePlayer();
    if (!synchronizer->IsMatchOver() && !remote)
        synchronizer->SendKill(killer, victim, typeFlag);
    if (synchronizer->m_stats && !remote)
        synchronizer->m_stats->IncKill(killer, victim, typeFlag ? 1u : 0u, damageType, 0, nullptr);
}

// The pattern has two meanings. For a sky dropper it is the spread in which a rocket falls; for
// other objects it is a set of bits, one per shot.
void GameObject::FireScripted(std::int32_t pattern, std::int32_t mode)
{
    if (!m_world)
        return;
    if (m_metatype == kMetatypeSkyDropper) {
        // The cast also covers the case of no free object, since casting null gives null.
        auto* rocket = dynamic_cast<Rocket*>(m_world->GetFreeObjectOfMetatype(kMetatypeSkyDrop));
        if (!rocket)
            return;
        const float angle = static_cast<float>(GameRandom::Next() % 360) * kGameObjectExplosionsDegreesToRadians;
        // Scatters the drop between 0 and 99 percent of the pattern: a pattern of 400 and a random
        // 50 give a distance of 200.
        const float distance = static_cast<float>(pattern) * 0.01f * static_cast<float>(GameRandom::Next() % 100);
        rocket->SetPosition({m_position.X + std::cos(angle) * distance, m_position.Y + kSkyDropHeight,
                             m_position.Z + std::sin(angle) * distance});
        rocket->Reset();
        rocket->Launch(this, {0.0f, -1.0f, 0.0f});
        return;
    }
    // The bits are independent: 1 and 4 fire from GunLeft, 2 and 8 from GunRight, and 4 and 8 add
    // the random deviation. A pattern of 5 fires GunLeft twice, once plain and once deviated; 0
    // fires the muzzle instead.
    if (pattern & 1)
        FireFromNode(kMetatypeGunShot, "GunLeft", mode, false);
    if (pattern & 2)
        FireFromNode(kMetatypeGunShot, "GunRight", mode, false);
    if (pattern & 4)
        FireFromNode(kMetatypeGunShot, "GunLeft", mode, true);
    if (pattern & 8)
        FireFromNode(kMetatypeGunShot, "GunRight", mode, true);
    else if (pattern == 0)
        FireFromNode(kMetatypeMuzzleShot, "muzzle_flash", mode, false);
}

void GameObject::FireFromNode(std::int32_t metatype, const char* name, std::int32_t mode, bool option)
{
    if (!m_world)
        return;
    // The node first: a missing one must not cost a pooled projectile.
    zanith::scene::ISceneNode* node = FindSceneNode(name);
    if (!node) {
        AKLogger::Log(AKLP_GENERAL, 2, "%s: no node %s to fire from\n", GetName() ? GetName() : "(null)",
                      name ? name : "(null)");
        return;
    }
    GameObject* projectile = m_world->GetFreeObjectOfMetatype(metatype);
    if (!projectile)
        return;
    node->updateAbsolutePosition();
    const vector3df muzzle = node->getAbsolutePosition();
    GameObject* linked = m_linkedObject;
    // In mode 0 the projectile stands at the linked object while it is reset and moves to the
    // muzzle only afterwards, so Reset and the final placement see different positions.
    projectile->SetPosition(linked && mode == 0 ? linked->m_position : muzzle);
    projectile->Reset();
    projectile->SetPosition(muzzle);
    // A projectile that found no room at the muzzle borrows the linked object's room, or the room
    // at that object's position. If neither exists, it is given null.
    if (!projectile->GetRoom() && linked) {
        SceneRoom* room = linked->GetRoom();
        if (!room && m_world->m_sceneManager)
            room = m_world->m_sceneManager->GetRoomAt(linked->m_position);
        projectile->SetRoom(room);
        if (mode == 0)
            projectile->m_flags &= ~kFlagNoPortalTracking;
    }

    Character* self = AsCharacter();
    // A character's current enemy takes precedence over the linked object; without either, the
    // shot follows the facing direction.
    GameObject* target = self && self->m_enemy ? self->m_enemy : linked;
    vector3df direction;
    if (!target) {
        float yaw = m_rotation.Y;
        if (option)
            yaw += (GameRandom::Next() & 1) ? kSideTurn : -kSideTurn;
        // A yaw of 0 gives (0, -0.5, 1), forward and slightly down. The option turns the yaw by 60
        // degrees to a random side first.
        direction = {-std::sin(yaw), -kForwardDrop, std::cos(yaw)};
    } else {
        // A copy, so the random offset of 250 up or down shifts the aim and not the target.
        vector3df aim = target->m_position;
        if (option)
            aim.Y += (GameRandom::Next() & 1) ? kTargetOffset : -kTargetOffset;
        direction = aim - projectile->m_position;
    }
    // Any mode other than 0 hands the target to the projectile before it is launched.
    if (mode && target)
        projectile->SetLinkedObject(target);
    projectile->SetDirection(direction, kFirePitchOffset);
    // Other projectiles are finished once they have a direction; a rocket also needs its launch,
    // with this object as the one firing.
    if (auto* rocket = dynamic_cast<Rocket*>(projectile))
        rocket->Launch(this, direction);
}
