// The flash and concussion blasts around a game object, the surface test of
// a ray hit and the explosion damage of one victim.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObject.h"
#include "shell/Application.h"
#include "characters/FPArms.h"
#include "shell/Gameplay.h"
#include "weapons/Grenade.h"
#include "hud/Hud.h"
#include "weapons/Rocket.h"
#include "world/World.h"

namespace {

using vector3df = zanith::core::vector3df;

// Blasts start this far above the object's position.
constexpr float kBlastLift = 70.0f;
constexpr std::int32_t kBlindStrongMs = 6500;
constexpr double kFlashOnScreenMs = 4000.0;
constexpr double kFlashOnScreenNetworkedMs = 4500.0;
constexpr double kFlashOffScreenNetworkedMs = 2925.0;
constexpr double kConcussionMs = 7000.0;

// The surface test: rays from this far in front of the surface to points
// this far along it, that far behind it.
constexpr float kSurfaceFront = 50.0f;
constexpr float kSurfaceReach = 40.0f;
constexpr float kSurfaceBehind = 2.0f;

// Victims of these metatypes count as 300 units large.
constexpr std::int32_t kLargeVictimMetatypes[] = {2043, 2045, 2046};
constexpr float kLargeVictimSize = 300.0f;
// Full damage inside this share of the reach.
constexpr float kFullDamageShare = 0.66f;
constexpr float kFallOffStart = 0.34f;
constexpr std::int32_t kPerkBlastArmour = 4;
constexpr std::int32_t kShakeKind = 4;

struct BlastThrower
{
    bool known = false;
    std::int32_t faction = 0;
};

// A grenade thrown by a character or vehicle answers its record's faction.
BlastThrower ThrowerFaction(GameObject* object)
{
    const auto* grenade = object->m_type == GameObject::kTypeGrenade ? dynamic_cast<Grenade*>(object) : nullptr;
    if (!grenade || !grenade->m_thrower || !grenade->m_thrower->IsCharacterOrVehicle())
        return {};
    return {true, grenade->m_thrower->GetRecordFaction()};
}

// The character when a blast may reach it: active with its model, humanoid,
// blindable or a player, not a living enemy of the thrower's own faction,
// and with the blast's bit in its character flags.
Character* BlastCandidate(GameObject* object, const BlastThrower& thrower, std::uint32_t characterFlag)
{
    if (object->m_runtimeFlags & (GameObject::kRuntimeInactive | GameObject::kRuntimeSceneObjectReturned))
        return nullptr;
    Character* character = object->AsCharacter();
    if (!character || !character->IsHumanoid())
        return nullptr;
    if (!(object->m_flags & GameObject::kFlagFlashBlindable) && !object->IsPlayer())
        return nullptr;
    if (thrower.known && object->GetRecordFaction() == thrower.faction && object->IsLivingEnemyCharacter())
        return nullptr;
    return (character->characterFlags & characterFlag) ? character : nullptr;
}

// The share of a blast's strength left at distance d of radius r, in
// double precision so that a third of the radius gives exactly two thirds.
double Remaining(float d, std::int32_t r)
{
    return 1.0 - static_cast<double>(d) / static_cast<double>(r);
}

bool IsOnScreen(const World* world, const vector3df& point)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (!world->m_sceneManager || !Application::s_instance || !world->m_sceneManager->ProjectToScreen(point, x, y))
        return false;
    const zanith::core::recti& viewport = Application::s_instance->GetViewport();
    return x > 0 && x < viewport.getWidth() && y > 0 && y < viewport.getHeight();
}

// Truncated towards zero, held within the int range (perk values come
// from content).
std::int32_t GameObjectBlastsTruncate(float value)
{
    if (!(value == value))
        return 0;
    return static_cast<std::int32_t>(std::clamp(value, -2147483520.0f, 2147483520.0f));
}

// Hands every character that a blast of this kind reaches (a candidate
// whose eyes are within the radius of the blast point) to reach, with the
// blast point, the way from it to the eyes and its length; then the world
// rebuilds its table of flagged objects, also when nobody was reached. A
// radius of 0 or less reaches nobody.
template <typename Reach>
void WalkBlast(GameObject* blast, std::int32_t radius, std::uint32_t characterFlag, Reach reach)
{
    World* world = blast->GetWorld();
    if (!world)
        return;
    std::int32_t count = 0;
    GameObject** characters = world->GetCharacters(&count);
    const BlastThrower thrower = ThrowerFaction(blast);
    const vector3df& position = blast->GetPosition();
    const vector3df point(position.X, position.Y + kBlastLift, position.Z);
    for (std::int32_t i = 0; i < count; ++i) {
        Character* character = BlastCandidate(characters[i], thrower, characterFlag);
        if (!character)
            continue;
        const vector3df v = character->GetEyePosition() - point;
        const float d = v.getLength();
        if (d < static_cast<float>(radius))
            reach(characters[i], character, point, v, d);
    }
    world->RebuildRoomActivators();
}

} // namespace

void GameObject::ApplyFlashBlast(std::int32_t radius)
{
    WalkBlast(this, radius, Character::kCharacterFlashBlasts,
              [this, radius](GameObject* object, Character* character, const vector3df& flashPoint,
                             const vector3df& v, float d) {
                  const bool player = object->IsPlayer();
                  // The glare shows even when a wall then hides the flash.
                  if (player)
                      if (Hud* hud = Gameplay::CurrentHud())
                          hud->LightFlashOverlay();
                  const float from[3] = {flashPoint.X, flashPoint.Y, flashPoint.Z};
                  const float along[3] = {v.X, v.Y, v.Z};
                  if (m_world->CastRay(from, along, nullptr, -1, nullptr).distance > 0.0f)
                      return;
                  if (!player) {
                      character->FlashBlind(this, kBlindStrongMs, true);
                      object->m_flags |= kFlagRoomActivator;
                      return;
                  }
                  const bool networked = object->m_networkState != nullptr;
                  double ms = 0.0;
                  bool strong = true;
                  if (IsOnScreen(m_world, m_position)) {
                      ms = Remaining(d, radius) * (networked ? kFlashOnScreenNetworkedMs : kFlashOnScreenMs);
                  } else if (networked) {
                      ms = Remaining(d, radius) * kFlashOffScreenNetworkedMs;
                      strong = false;
                  } else {
                      return;
                  }
                  PlayUISound(kSoundBlastRinging);
                  if (ms > 0.0) {
                      character->FlashBlind(this, static_cast<std::int32_t>(ms), strong);
                      object->m_flags |= kFlagRoomActivator;
                  }
              });
}

void GameObject::ApplyConcussionBlast(std::int32_t radius)
{
    WalkBlast(this, radius, Character::kCharacterConcussionBlasts,
              [this, radius](GameObject* object, Character* character, const vector3df&, const vector3df&, float d) {
                  if (object->IsPlayer()) {
                      PlayUISound(kSoundBlastRinging);
                      const double ms = Remaining(d, radius) * kConcussionMs;
                      if (ms > 0.0)
                          character->Concuss(this, static_cast<std::int32_t>(ms), 0);
                  } else {
                      character->FlashBlind(this, kBlindStrongMs, true);
                      object->m_flags |= kFlagRoomActivator;
                  }
              });
}

bool GameObject::IsSurfaceSquareSolid(const RayCastResult& hit)
{
    if (!m_world)
        return false;
    const vector3df a(hit.triangle[0], hit.triangle[1], hit.triangle[2]);
    const vector3df b(hit.triangle[3], hit.triangle[4], hit.triangle[5]);
    const vector3df c(hit.triangle[6], hit.triangle[7], hit.triangle[8]);
    const vector3df n = (b - a).crossProduct(c - a).normalize();
    const vector3df t1 = n.crossProduct(vector3df(1.0f, 0.0f, 0.0f)).normalize();
    const vector3df t2 = n.crossProduct(t1).normalize();
    const vector3df point(hit.hitPoint[0], hit.hitPoint[1], hit.hitPoint[2]);
    const vector3df start = point + n * kSurfaceFront;
    const vector3df behind = n * kSurfaceBehind;
    const vector3df ends[4] = {point + t1 * kSurfaceReach - behind, point - t1 * kSurfaceReach - behind,
                               point + t2 * kSurfaceReach - behind, point - t2 * kSurfaceReach - behind};
    const float from[3] = {start.X, start.Y, start.Z};
    for (const vector3df& end : ends) {
        const vector3df v = end - start;
        const float along[3] = {v.X, v.Y, v.Z};
        if (!(m_world->CastRay(from, along, nullptr, -1, nullptr).distance > 0.0f))
            return false;
    }
    return true;
}

std::int32_t GameObject::DamageByExplosion(std::int32_t& hitCount, std::int32_t damage, std::int32_t extra,
                                           std::int32_t radius, GameObject* victim, GameObject* source, bool flag)
{
    if (!victim)
        return 0;
    zanith::core::aabbox3df box(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);
    victim->GetBoundingBox(box, false);
    const vector3df half = (box.MaxEdge - box.MinEdge) * 0.5f;
    float size = std::max({half.X, half.Y, half.Z});
    bool sureHit = false;
    if (std::find(std::begin(kLargeVictimMetatypes), std::end(kLargeVictimMetatypes), victim->m_metatype) !=
        std::end(kLargeVictimMetatypes)) {
        size = kLargeVictimSize;
        const auto* rocket = IsRocket() ? dynamic_cast<Rocket*>(this) : nullptr;
        sureHit = rocket && rocket->GetLinkedObject() == victim;
    }
    const float reach = size + static_cast<float>(radius);
    const float distanceSQ = m_position.getDistanceFromSQ(victim->m_position);
    // No reach (a radius that cancels the size) reaches nobody but a sure hit.
    const bool reached = sureHit || (reach > 0.0f && distanceSQ < reach * reach);
    const float distance = std::sqrt(distanceSQ);
    Character* character = victim->AsCharacter();
    std::int32_t result = 0;
    if (reached) {
        std::int32_t amount = damage;
        if (!sureHit && !(distance / reach < kFullDamageShare)) {
            const float d = static_cast<float>(damage);
            amount =
                GameObjectBlastsTruncate(d + d * (distance - kFallOffStart * reach) / (kFallOffStart * reach - reach));
        }
        if (character && character->perks.HasPerk(kPerkBlastArmour))
            amount = GameObjectBlastsTruncate(
                (1.0f - static_cast<float>(character->GetPerkValue(kPerkBlastArmour, 0)) * 0.01f) *
                static_cast<float>(amount));
        if (damage > 0) {
            amount += extra;
            if (amount == 0)
                amount = 1;
        }
        if (character && character->DamageHealth(source, static_cast<float>(amount), flag ? 0 : 1, false) &&
            character->IsHumanoid())
            ++hitCount;
        result = 1;
    }
    if (IsGrenade() && victim->IsPlayer() &&
        (reached || distance < size + 400.0f * static_cast<float>(radius) * 0.01f)) {
        if (FPArms* arms = victim->GetArms())
            arms->StartCameraShake(kShakeKind, 1.0f);
        result = 1;
    }
    return result;
}
