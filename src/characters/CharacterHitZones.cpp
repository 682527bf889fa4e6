// The screen zones that the HUD's reticle pick asks of a character (the
// head circle and the body box), and the spot from which the death camera
// shows the player's killer.

#include "characters/Character.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "level/CustomSceneManager.h"
#include "random/GameRandom.h"
#include "world/World.h"

namespace {

using vector3df = zanith::core::vector3df;

constexpr float kCharacterHitZonesDegreesToRadians = 0.017453292519943295f;
// The alert level that a near miss at the head gives the target.
constexpr std::int32_t kNearMissAlert = 2;

// A zero vector comes back as it is, since it has no direction to scale to length one.
vector3df UnitOrSame(vector3df v)
{
    if (v.getLengthSQ() > 0.0f)
        v.normalize();
    return v;
}

} // namespace

// Builds the head circle on the screen from two projected points, the eyes and a point kHeadRadius
// beside them, and tests the point against it. A near miss can alert the target, so the call is
// not a pure query.
bool Character::IsScreenPointOnHead(Character* target, const zanith::core::vector2df& point)
{
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    if (!target || !target->IsHumanoid() || !scene)
        return false;
    const vector3df eyes = target->GetEyePosition();
    const vector3df viewer = GetEyePosition();
    // Across the line of sight, level: the head's width as seen.
    const vector3df across = UnitOrSame(vector3df(eyes.Z - viewer.Z, 0.0f, viewer.X - eyes.X));
    float centre[2] = {};
    float rim[2] = {};
    // Both points must have a place on the screen; otherwise there is no circle and no hit.
    if (!scene->ProjectToScreen(eyes, centre, true) || !scene->ProjectToScreen(eyes + across * kHeadRadius, rim, true))
        return false;
    // Measured on the screen, so the circle shrinks with distance. With the centre at (100, 100)
    // and the rim at (112, 100) the radius is 12, and a point at (106, 108) lies 10 away and hits.
    const float radius = std::hypot(rim[0] - centre[0], rim[1] - centre[1]);
    const float distance = std::hypot(point.X - centre[0], point.Y - centre[1]);
    if (distance <= radius)
        return true;
    // Only a character that is itself at alert level 0 stirs the target this way.
    if (alertLevel == 0 && distance <= kHeadNearMissFactor * radius)
        target->SetAlertLevel(kNearMissAlert, false);
    return false;
}

// Boxes the body from six points around the bones. Without all four bones the box stays empty and
// invalid.
bool Character::GetBodyScreenRect(ScreenRect& rect)
{
    rect = ScreenRect();
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    if (!IsHumanoid() || !rightUpperArmBone || !leftUpperArmBone || !spineBone || !headBone || !scene)
        return false;
    const vector3df head = headBone->getAbsolutePosition();
    const vector3df right = rightUpperArmBone->getAbsolutePosition();
    const vector3df left = leftUpperArmBone->getAbsolutePosition();
    const vector3df spine = spineBone->getAbsolutePosition();
    // Runs from the left arm to the right one, so adding it on the right and taking it away on the
    // left widens the box past both arms.
    const vector3df shoulders = UnitOrSame(right - left);
    const vector3df forward = UnitOrSame(GetForwardVector());
    const vector3df points[6] = {head,
                                 right + shoulders * kShoulderExtension,
                                 left - shoulders * kShoulderExtension,
                                 spine,
                                 spine + forward * kChestDepth,
                                 spine - forward * kChestDepth};
    return ProjectScreenRect(*scene, points, 6, rect);
}

bool Character::ProjectScreenRect(const CustomSceneManager& scene, const vector3df* points, std::int32_t count,
                                  ScreenRect& rect)
{
    rect = ScreenRect();
    for (std::int32_t i = 0; i < count; ++i) {
        float screen[2] = {};
        // A point behind the camera has no place on the screen: no box.
        if (!scene.ProjectToScreen(points[i], screen, true)) {
            rect = ScreenRect();
            return false;
        }
        // The first point sets all four edges; starting from zeros would stretch the box to the
        // screen's origin.
        if (i == 0) {
            rect.minX = rect.maxX = screen[0];
            rect.minY = rect.maxY = screen[1];
            continue;
        }
        rect.minX = std::min(rect.minX, screen[0]);
        rect.maxX = std::max(rect.maxX, screen[0]);
        rect.minY = std::min(rect.minY, screen[1]);
        rect.maxY = std::max(rect.maxY, screen[1]);
    }
    // With no points at all the box is not valid.
    rect.valid = count > 0 ? 1 : 0;
    return rect.valid != 0;
}

// Takes spot as the starting place and overwrites it only on success. Two candidates are tried,
// and if both are blocked spot keeps its value.
bool Character::FindCameraSpotNear(GameObject* killer, vector3df& spot, GameObject* victim)
{
    (void)killer;
    if (!victim || !m_world)
        return false;
    const std::int32_t a = static_cast<std::int32_t>(GameRandom::Next() % 180) - 90;
    // The angle lies between -90 and 89 degrees, and the second try goes to the other side by
    // twice as much: 40 is followed by -80.
    for (const std::int32_t degrees : {a, -2 * a}) {
        // The level direction from the spot to the victim, which is then turned about the vertical
        // axis by the chosen angle.
        vector3df d(victim->m_position.X - spot.X, 0.0f, victim->m_position.Z - spot.Z);
        d = UnitOrSame(d) * kCameraSpotDistance;
        const float t = static_cast<float>(degrees) * kCharacterHitZonesDegreesToRadians;
        const vector3df turned(d.X * std::cos(t) - d.Z * std::sin(t), 0.0f, d.X * std::sin(t) + d.Z * std::cos(t));
        vector3df candidate = spot + turned;
        // The height varies by -30 to 29 units and is drawn anew for each try.
        candidate.Y = spot.Y + kCameraSpotHeight + static_cast<float>(static_cast<std::int32_t>(GameRandom::Next() % 60) - 30);
        const vector3df toVictim = victim->m_position - candidate;
        const float from[3] = {candidate.X, candidate.Y, candidate.Z};
        const float along[3] = {toVictim.X, toVictim.Y, toVictim.Z};
        const RayCastResult hit = m_world->CastRay(from, along, nullptr, -1, nullptr);
        // Scene geometry in the way still lets the camera stand there; a game
        // object does not.
        if (hit.distance > 0.0f && hit.kind == RayCastResult::kKindObject && hit.object)
            continue;
        spot = candidate;
        return true;
    }
    return false;
}
