/*
 * Keeps one list of projected targets that both the reticle and the shot depend on.
 * CollectScreenTargets rebuilds it, UpdateReticleTargets stores pointers to the records near the
 * targeter, and ResolveShot walks those pointers from the nearest on. The pointers refer to the
 * list's own slots, so they must be gathered again after each rebuild. The lock is a copied record
 * instead, set by SetLockTarget and projected anew by MaintainLock when the frame brings no better
 * candidate. Threats, throwback grenades, the cached ray and the timers each have their own state
 * and are refreshed by separate calls.
 */
#include "hud/Hud.h"

#include <algorithm>
#include <cmath>

#include "ai/AIAwareness.h"
#include "characters/Character.h"
#include "hud/HUDControl.h"
#include "hud/HudInputSupport.h"
#include "level/CustomSceneManager.h"
#include "multiplayer/MatchSettingsRecord.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionMetatypes.h"
#include "random/GameRandom.h"
#include "shell/Gameplay.h"
#include "sound/SoundManager.h"
#include "shell/Application.h"
#include "menus/MenuDisplayName.h"
#include "menus/MenuBase.h"
#include "weapons/Grenade.h"
#include "weapons/Weapon.h"
#include "physics/RayCast.h"
#include "world/World.h"
#include "weapons/ThrownKinds.h"

// What the player aims at: the targets projected on screen, those under the
// reticle, the lock and its aim zones, the shot's screen point and what it
// hits, the threats shown with a perk, the grenades that may be thrown back,
// the cached line of sight and the HUD's timers.

namespace {

// Characters and vehicles that a lock-on launcher may lock.
constexpr std::uint32_t kFlagLauncherLockable = 0x2000;
// A weapon of this ammunition type is a lock-on launcher.
constexpr std::int32_t kAmmoLockOnLauncher = 2;
// A launcher lock counts as a target above this time; from this time on it also survives the
// weapon no longer being busy.
constexpr std::int32_t kLauncherLockMs = 1500;
constexpr std::int32_t kLauncherLockCompleteMs = 2000;
// The deployed devices a lock-on launcher may target in a match.
constexpr std::int32_t kMetatypeDeviceA = 470;
constexpr std::int32_t kMetatypeDeviceB = 471;
constexpr std::int32_t kThreatTimeMs = 1000;
constexpr std::int32_t kHudTargetsPerkThreats = 35;
constexpr std::int32_t kSoundThreat = 197;
constexpr std::int32_t kSoundThrowback = 23;
// The prompt appears within 500 units but a grenade stays listed up to 1000, so one hovering
// around the nearer limit does not make the prompt flicker.
constexpr float kThrowbackShowRange = 500.0f;
constexpr float kThrowbackKeepRange = 1000.0f;
constexpr std::int32_t kRayCacheFrames = 5;
// The near misses of the body and of the legs are within their screen boxes
// scaled by these about the centre.
constexpr float kBodyMissScale = 3.0f;
constexpr float kLegsMissScale = 4.0f;
// A soldier's legs take the player's shots once its AI has counted this
// many of them.
constexpr std::int32_t kShotsBeforeNotice = 2;
constexpr float kHudTargetsDegToRad = 0.017453292f;

bool IsLauncherLockable(GameObject* object)
{
    return object && object->IsCharacterOrVehicle() && (object->m_flags & kFlagLauncherLockable) != 0;
}

float HudTargetsDistanceSq(GameObject* a, GameObject* b)
{
    return a->GetPosition().getDistanceFromSQ(b->GetPosition());
}

bool HudTargetsContains(const Character::ScreenRect& r, const Hud::Vector2& p)
{
    return p.X >= r.minX && p.X <= r.maxX && p.Y >= r.minY && p.Y <= r.maxY;
}

Character::ScreenRect ScaledAboutCentre(const Character::ScreenRect& r, float scale)
{
    const float cx = (r.minX + r.maxX) * 0.5f, cy = (r.minY + r.maxY) * 0.5f;
    const float hw = (r.maxX - r.minX) * 0.5f * scale, hh = (r.maxY - r.minY) * 0.5f * scale;
    // Starting from a copy keeps the valid mark. A box from x = 10 to 20 scaled by 3 has its
    // centre at 15 and a new half width of 15, so it runs from 0 to 30.
    Character::ScreenRect out = r;
    out.minX = cx - hw;
    out.maxX = cx + hw;
    out.minY = cy - hh;
    out.maxY = cy + hh;
    return out;
}

// Whether p lies in the ellipse of full width w and height h centred on c;
// an ellipse without width or height contains nothing.
bool InEllipse(const Hud::Vector2& p, float cx, float cy, float w, float h)
{
    // The negated form also rejects a size that is not a number, and it keeps a zero size out of
    // the divisions below.
    if (!(w > 0.0f) || !(h > 0.0f))
        return false;
    const float dx = (p.X - cx) / (w * 0.5f);
    const float dy = (p.Y - cy) / (h * 0.5f);
    return dx * dx + dy * dy <= 1.0f;
}

} // namespace

// Null and objects that are not characters report 1, so they pass the callers' tests for being
// alive; only a character can fail them.
float Hud::GetTargetHealth(GameObject* object)
{
    Character* character = object ? object->AsCharacter() : nullptr;
    return character ? character->health : 1.0f;
}

bool Hud::IsLockOnLauncher(const Weapon* weapon) { return weapon && weapon->GetAmmoType() == kAmmoLockOnLauncher; }

// ---- Geometry.

Hud::Vector2 Hud::GetViewportSize() const
{
    const Application* app = Application::s_instance;
    const std::int32_t width = app ? app->GetScreenWidth() : 0;
    const std::int32_t height = app ? app->GetScreenHeight() : 0;
    // Until the application reports a size, the design size stands in, which makes the
    // design-to-screen scale 1.
    return Vector2(static_cast<float>(width > 0 ? width : m_designWidth),
                   static_cast<float>(height > 0 ? height : m_designHeight));
}

Hud::Vector2 Hud::GetDesignToScreen() const
{
    const Vector2 viewport = GetViewportSize();
    // A design width of 960 on a 1920 pixel screen gives 2. An unset design size gives 1 and so
    // avoids a division by zero.
    return Vector2(m_designWidth > 0 ? viewport.X / static_cast<float>(m_designWidth) : 1.0f,
                   m_designHeight > 0 ? viewport.Y / static_cast<float>(m_designHeight) : 1.0f);
}

Hud::ScreenRect Hud::GetControlScreenRect(const HUDControl* control) const
{
    const Vector2 k = GetDesignToScreen();
    const Vector2 at = control->GetAbsolutePosition();
    // A negative size counts as zero, so the rectangle cannot turn inside out and break the
    // overlap and containment tests.
    const Vector2 size(std::max(control->m_size.X, 0.0f), std::max(control->m_size.Y, 0.0f));
    return ScreenRect(at.X * k.X, at.Y * k.Y, (at.X + size.X) * k.X, (at.Y + size.Y) * k.Y);
}

Hud::Vector2 Hud::GetReticleScreenPosition() const
{
    if (!m_ctlReticle)
        return Vector2(0.0f, 0.0f);
    const Vector2 k = GetDesignToScreen();
    const Vector2 at = m_ctlReticle->GetAbsolutePosition();
    return Vector2(at.X * k.X, at.Y * k.Y);
}

Hud::Vector2 Hud::GetTargetterPosition() const
{
    return m_ctlReticleTargetter ? m_ctlReticleTargetter->GetAbsolutePosition() : Vector2(0.0f, 0.0f);
}

Hud::Vector2 Hud::GetTargetterOffset() const
{
    if (!m_ctlReticleTargetter || !m_ctlReticle)
        return Vector2(0.0f, 0.0f);
    return m_ctlReticleTargetter->GetAbsolutePosition() - m_ctlReticle->GetAbsolutePosition();
}

bool Hud::IsPointInControl(HUDControl* control, const Vector2& point) const
{
    if (!control)
        return false;
    const ScreenRect r = GetControlScreenRect(control);
    return point.X >= r.UpperLeftCorner.X && point.X <= r.LowerRightCorner.X && point.Y >= r.UpperLeftCorner.Y &&
           point.Y <= r.LowerRightCorner.Y;
}

// ---- Screen targets.

bool Hud::IsCharacterOrVehicle(GameObject* object) const { return object && object->IsCharacterOrVehicle(); }

// An object off the screen leaves the output untouched. A character that is on screen but has no
// aim point that projects also returns false, yet by then the record has been overwritten, so
// callers must not use it after a failure.
bool Hud::ProjectScreenTarget(GameObject* object, ScreenTarget* out)
{
    if (!object || !out)
        return false;
    zanith::core::rect<std::int32_t> bounds;
    const bool visible = object->GetScreenRect(bounds);
    const Vector2 viewport = GetViewportSize();
    const float left = static_cast<float>(bounds.UpperLeftCorner.X), top = static_cast<float>(bounds.UpperLeftCorner.Y);
    const float right = static_cast<float>(bounds.LowerRightCorner.X);
    const float bottom = static_cast<float>(bounds.LowerRightCorner.Y);
    if (!visible || bottom <= 0.0f || top >= viewport.Y || right <= 0.0f || left >= viewport.X)
        return false;
    *out = ScreenTarget();
    out->object = object;
    out->left = left;
    out->top = top;
    out->right = right;
    out->bottom = bottom;
    Character* character = object->AsCharacter();
    if (!IsCharacterOrVehicle(object) || !character) {
        out->aimX0 = (left + right) * 0.5f;
        out->aimY0 = (top + bottom) * 0.5f;
        out->aimPointCount = 1;
        return true;
    }
    const CustomSceneManager* scene = CustomSceneManager::s_instance;
    float xy[2] = {};
    // Launcher targets are aimed at by their position, other characters by their aim point.
    const Vector3 aim = (object->m_flags & kFlagLauncherLockable) ? object->GetPosition() : character->GetAimPosition();
    if (scene && scene->ProjectToScreen(aim, xy, true)) {
        out->aimX0 = xy[0];
        out->aimY0 = xy[1];
        out->aimPointCount = 1;
    }
    // The eyes are offered only within the weapon's lock range. If the first point did not project
    // they take its slot, so a record with a count of 1 has that point in aimX0 and aimY0.
    if (character->IsHumanoid() && IsInWeaponRange(object, 1) && scene &&
        scene->ProjectToScreen(character->GetEyePosition(), xy, true)) {
        (out->aimPointCount == 0 ? out->aimX0 : out->aimX1) = xy[0];
        (out->aimPointCount == 0 ? out->aimY0 : out->aimY1) = xy[1];
        ++out->aimPointCount;
    }
    out->aimSize = character->GetAimSize();
    return out->aimPointCount > 0;
}

void Hud::AddScreenTarget(const ScreenTarget& record)
{
    // A full list drops further records. Characters are added before devices, so the devices are
    // the first to be left out.
    if (m_screenTargetCount < kScreenTargetCount)
        m_screenTargets[m_screenTargetCount++] = record;
}

void Hud::ClearScreenTargets() { m_screenTargetCount = 0; }

void Hud::CollectScreenTargets()
{
    ClearScreenTargets();
    Character* player = m_player;
    if (!player)
        return;
    ScreenTarget record;
    // The player's targets are the characters its awareness table tracks.
    if (const AIAwareness* known = player->awarenessManager) {
        for (std::int32_t i = 0; i < AIAwareness::k_records; ++i) {
            Character* character = known->GetRecord(i).character;
            if (character && character->health > 0.0f && ProjectScreenTarget(character, &record))
                AddScreenTarget(record);
        }
    }
    World* world = player->GetWorld();
    // Devices are added only in multiplayer, and only while the player holds a lock-on launcher.
    if (!world || !(hudinput::IsMultiplayerMatch() || world->IsMultiplayer()) ||
        !IsLockOnLauncher(player->GetCurrentWeapon()))
        return;
    if (!world->m_objectManager)
        return;
    static constexpr std::int32_t kDevices[2] = {kMetatypeDeviceA, kMetatypeDeviceB};
    IterationConditionMetatypes devices(kDevices, 2);
    GameObjectList& list = *world->m_objectManager;
    for (GameObject* object = list.GetHead(); object; object = list.GetNext(&devices, object, true)) {
        // The filter is given to GetNext but not to GetHead, so the first object may be of another
        // kind and has to be tested here.
        if (!devices.Matches(object))
            continue;
        // A device counts through its owner: one without an owner, or whose owner is dead or no
        // enemy, is not listed.
        Character* owner = object->m_owner ? object->m_owner->AsCharacter() : nullptr;
        if (owner && owner->health > 0.0f && player->IsEnemyOf(owner) && player->HasLineOfSight(object) &&
            ProjectScreenTarget(object, &record))
            AddScreenTarget(record);
    }
}

void Hud::AddReticleHit(ScreenTarget* record)
{
    if (record && m_reticleHitCount < kReticleHitCount)
        m_reticleHits[m_reticleHitCount++] = record;
}

void Hud::ClearReticleHits() { m_reticleHitCount = 0; }

// Gives the strict order that the sort needs: equal distances return false both ways, and records
// without an object go last. Without a player no record comes before another, so the stable sort
// keeps the order in which they were collected.
bool Hud::IsCloserToPlayer(const ScreenTarget* a, const ScreenTarget* b) const
{
    if (!a || !a->object || !m_player)
        return false;
    if (!b || !b->object)
        return true;
    return HudTargetsDistanceSq(a->object, m_player) < HudTargetsDistanceSq(b->object, m_player);
}

void Hud::UpdateReticleTargets()
{
    ClearReticleHits();
    Weapon* weapon = m_player ? m_player->GetCurrentWeapon() : nullptr;
    if (!weapon || !m_ctlReticleTargetter)
        return;
    // The targeter's rectangle grown by the spread (design units) on every side.
    const Vector2 k = GetDesignToScreen();
    const float spread = weapon->GetSpread();
    const ScreenRect r = GetControlScreenRect(m_ctlReticleTargetter);
    // With a spread of 10 and a scale of 2 the box grows by 20 pixels on each side. It has to be
    // at least as wide as the scatter, or ResolveShot would not consider targets that a stray shot
    // can reach.
    const float boxLeft = r.UpperLeftCorner.X - spread * k.X, boxTop = r.UpperLeftCorner.Y - spread * k.Y;
    const float boxRight = r.LowerRightCorner.X + spread * k.X, boxBottom = r.LowerRightCorner.Y + spread * k.Y;
    for (std::int32_t i = 0; i < m_screenTargetCount; ++i) {
        ScreenTarget& t = m_screenTargets[i];
        if (t.left < boxRight && t.right > boxLeft && t.top < boxBottom && t.bottom > boxTop)
            AddReticleHit(&t);
    }
    std::stable_sort(m_reticleHits, m_reticleHits + m_reticleHitCount,
                     [this](const ScreenTarget* a, const ScreenTarget* b) { return IsCloserToPlayer(a, b); });
}

// ---- Aim zones, ranges and the lock.

bool Hud::IsInAimZone(const ScreenRect& rect, const Vector2& point, std::int32_t mode, std::int32_t aimSize) const
{
    const Vector2 viewport = GetViewportSize();
    // An aim size of 0 switches the zone off, and a point outside the viewport is in no zone.
    if (aimSize == 0 || point.X < 0.0f || point.Y < 0.0f || point.X > viewport.X || point.Y > viewport.Y)
        return false;
    // The aim size is a percentage of the box: 100 keeps its size, 50 halves it.
    float f = static_cast<float>(aimSize) / 100.0f;
    const float w = rect.LowerRightCorner.X - rect.UpperLeftCorner.X;
    const float h = rect.LowerRightCorner.Y - rect.UpperLeftCorner.Y;
    const float cx = (rect.UpperLeftCorner.X + rect.LowerRightCorner.X) * 0.5f;
    const float cy = (rect.UpperLeftCorner.Y + rect.LowerRightCorner.Y) * 0.5f;
    const bool action = m_weaponActionTimer >= 1;
    const bool busy = m_player && m_player->IsWeaponBusy();
    float padW = 0.0f, minW = 0.0f, padH = 0.0f, minH = 0.0f;
    if (mode == 1 && !action) {
        // MaintainLock asks with mode 1 and the search for candidates with mode 0. While the
        // weapon is not busy this zone is the larger one, at least 100 by 140 against 40 by 60, so
        // a lock does not drop at the edge where it was gained.
        padW = busy ? 100.0f : 40.0f;
        minW = busy ? 110.0f : 100.0f;
        padH = busy ? 100.0f : 40.0f;
        minH = busy ? 154.0f : 140.0f;
    } else if (mode == 0 || action) {
        padW = padH = 15.0f;
        minW = busy ? 50.0f : 40.0f;
        minH = busy ? 73.0f : 60.0f;
        // During a weapon action with a busy weapon, an aim size of 100 and a box 20 wide give 15
        // + 10 * 20 = 215 pixels of width.
        if (busy)
            f *= action ? 10.0f : 2.0f;
    } else if (mode == 3) {
        // Centred a quarter of the way down with half the height, the ellipse spans exactly the
        // upper half of the box when f is 1.
        return InEllipse(point, cx, rect.UpperLeftCorner.Y + h * 0.25f, f * w, f * h * 0.5f);
    } else if (mode > 3) {
        f = 1.0f;
    }
    // The minimums keep distant, tiny targets lockable. In mode 0 with an idle weapon and f = 1, a
    // box of 20 by 80 gives a width of 40, since 15 + 20 is less, and a height of 95. Mode 2 has
    // no padding or minimum, so the scaled box alone counts.
    return InEllipse(point, cx, cy, std::max(minW, padW + f * w), std::max(minH, padH + f * h));
}

bool Hud::IsInWeaponRange(GameObject* object, std::int32_t mode) const
{
    Weapon* weapon = m_player ? m_player->GetCurrentWeapon() : nullptr;
    if (!weapon || !object)
        return false;
    const float d2 = HudTargetsDistanceSq(object, m_player);
    const float range = weapon->GetMaxRange();
    if (d2 > range * range)
        return false;
    if (mode == 1) {
        // Mode 1 asks for the lock range on top of the maximum range, and that lock range depends
        // on whether the weapon is busy.
        const float lock = weapon->GetLockRange(m_player->IsWeaponBusy());
        return d2 <= lock * lock;
    }
    return true;
}

bool Hud::IsInLockRange(GameObject* object) const
{
    Character* character = object ? object->AsCharacter() : nullptr;
    // Distance limits belong to characters and vehicles, so other objects pass, as does everything
    // when there is no player to measure from.
    if (!IsCharacterOrVehicle(object) || !character || !m_player)
        return true;
    const float d2 = HudTargetsDistanceSq(object, m_player);
    const float minimum = character->GetMinLockDistance();
    if (d2 < minimum * minimum)
        return false;
    const float maximum = character->GetMaxLockDistance();
    // A maximum of zero or less means there is no upper limit.
    return maximum <= 0.0f || d2 <= maximum * maximum;
}

void Hud::SetLockTarget(const ScreenTarget& record)
{
    m_lockTarget = record.object;
    m_lockRecord = record;
    m_lockAimSize = record.aimSize;
    m_lockAimPointCount = record.aimPointCount;
    m_lockExtra = record.extra;
    Character* player = m_player;
    // Changing targets restarts the launcher's lock time, so time gathered on one target does not
    // count for the next. Once the weapon is not a busy launcher, a lock below 1500 ms is dropped
    // and a longer one is kept.
    if (player && player->IsWeaponBusy() && IsLockOnLauncher(player->GetCurrentWeapon())) {
        if (m_launcherTarget != record.object)
            m_launcherLockTime = 0;
        m_launcherTarget = record.object;
    } else if (m_launcherLockTime < kLauncherLockMs) {
        m_launcherTarget = nullptr;
        m_launcherLockTime = 0;
    }
    // The player's own target follows the lock, and becomes null with it.
    if (player)
        player->target = m_lockTarget ? m_lockTarget->AsCharacter() : nullptr;
}

void Hud::MaintainLock(bool keep)
{
    GameObject* target = m_lockTarget;
    if (!target)
        return;
    // Objects that are not characters or vehicles count without a test; a character must be alive
    // and still known to the player.
    const bool counts = !IsCharacterOrVehicle(target) ||
                        (GetTargetHealth(target) > 0.0f && m_player && m_player->IsAwareOf(target));
    // A melee target is held regardless of range and aim zone, and even when the caller passes
    // keep as false.
    if (m_forcedTarget) {
        if (!counts)
            ClearLock();
        return;
    }
    if (counts && keep) {
        // While a weapon action runs the distance limits are not checked, so moving out of them
        // does not break the lock in the middle of it.
        if (m_weaponActionTimer < 1 && !IsInLockRange(target)) {
            ClearLock();
            return;
        }
        ScreenTarget record;
        if (ProjectScreenTarget(target, &record)) {
            // Projecting resets the record, so the index of the locked aim point is put back;
            // PullTowardsLock uses it to choose between the eyes and the aim point.
            record.extra = m_lockExtra;
            // The lock is stored before the zone test because that test reads m_lockAimSize, which
            // is set here. If the test fails, control falls through to ClearLock.
            SetLockTarget(record);
            const Vector2 viewport = GetViewportSize();
            const Vector2 centre =
                m_ctlReticle ? GetReticleScreenPosition() : Vector2(viewport.X * 0.5f, viewport.Y * 0.5f);
            const ScreenRect rect(record.left, record.top, record.right, record.bottom);
            if (IsInAimZone(rect, centre, 1, m_lockAimSize))
                return;
        }
    }
    ClearLock();
}

bool Hud::CanLockTarget(const ScreenTarget& record) const
{
    Weapon* weapon = m_player ? m_player->GetCurrentWeapon() : nullptr;
    // Launchers and other weapons have separate targets: what one kind may lock, the other may
    // not.
    if (!IsLockOnLauncher(weapon))
        return !IsLauncherLockable(record.object);
    if (!IsLauncherLockable(record.object))
        return false;
    // While the launcher's target is alive and active no record passes, not even its own. The lock
    // is then carried on by MaintainLock, so a passing vehicle cannot take it over.
    if (m_launcherTarget && !m_launcherTarget->IsInactive() && GetTargetHealth(m_launcherTarget) > 0.0f)
        return false;
    // The method is const but does change the menu's list, which UpdateReticleTargeting empties
    // before it asks about each record.
    if (m_menuDisplayName)
        m_menuDisplayName->AddLockOnTarget(record.object);
    return true;
}

GameObject* Hud::GetLauncherLockTarget() const
{
    // The comparison is strict: at 1500 ms there is no target yet, at 1501 there is. Completion
    // follows only after 2000.
    return IsLauncherLockable(m_launcherTarget) && m_launcherLockTime > kLauncherLockMs ? m_launcherTarget : nullptr;
}

bool Hud::IsLauncherLockComplete() const
{
    return IsLauncherLockable(m_launcherTarget) && m_launcherLockTime > kLauncherLockCompleteMs;
}

// ---- The shot.

std::int32_t Hud::ResolveShot(ShotHit* hits, Vector2* point)
{
    Character* player = m_player;
    Weapon* weapon = player ? player->GetCurrentWeapon() : nullptr;
    Vector2 aim;
    // A busy weapon shoots at the middle of the screen, otherwise at the middle of the targeter.
    if (player && player->IsWeaponBusy()) {
        const Vector2 viewport = GetViewportSize();
        aim = Vector2(viewport.X * 0.5f, viewport.Y * 0.5f);
    } else if (m_ctlReticleTargetter) {
        const ScreenRect r = GetControlScreenRect(m_ctlReticleTargetter);
        aim = Vector2((r.UpperLeftCorner.X + r.LowerRightCorner.X) * 0.5f,
                      (r.UpperLeftCorner.Y + r.LowerRightCorner.Y) * 0.5f);
    }
    const float spread = weapon ? weapon->GetSpread() : 0.0f;
    // Both draws are even, the radius from 0 to 99 percent of the spread, so shots gather near the
    // centre instead of filling the disc evenly. A spread of 30 and a draw of 50 give a radius of
    // 15.
    const float r = spread * 0.01f * static_cast<float>(GameRandom::Next() % 100);
    const float a = static_cast<float>(GameRandom::Next() % 360) * kHudTargetsDegToRad;
    const Vector2 shot(aim.X + r * std::sin(a), aim.Y + r * std::cos(a));
    if (point)
        *point = shot;

    std::int32_t count = 0;
    // A hit does not end the loop, so one shot can return several characters, nearest first. The
    // caller's array needs room for kReticleHitCount entries.
    for (std::int32_t i = 0; i < m_reticleHitCount && count < kReticleHitCount; ++i) {
        const ScreenTarget* target = m_reticleHits[i];
        Character* character = target && target->object ? target->object->AsCharacter() : nullptr;
        if (!character || !IsInWeaponRange(character, 0))
            continue;
        if (shot.X < target->left || shot.X > target->right || shot.Y < target->top || shot.Y > target->bottom)
            continue;
        if (character->IsPreciseHit(player, shot)) {
            // The second value tells the kind of hit: 0 for a precise one within lock range, 1 for
            // the body or a precise one beyond that range, 2 for the legs.
            hits[count++] = ShotHit{character, IsInWeaponRange(character, 1) ? 0 : 1};
            continue;
        }
        Character::ScreenRect box;
        if (character->GetBodyBox(box) && box.valid) {
            if (HudTargetsContains(box, shot)) {
                hits[count++] = ShotHit{character, 1};
                continue;
            }
            // A near miss alerts only a character whose level is still 0, so a higher level is not
            // lowered to 2. The legs are tested afterwards all the same.
            if (HudTargetsContains(ScaledAboutCentre(box, kBodyMissScale), shot) && character->alertLevel == 0)
                character->SetAlertLevel(2, false);
        }
        // A player's character, here or a peer's, has no AI that counts the
        // shots: its legs take the shot at once.
        const bool counts = !character->IsPlayer() && !character->IsRemotePlayer();
        // Below the limit the shot is only noticed and passes the legs without a hit. Characters
        // that are not humanoid skip this step.
        if (character->IsHumanoid() && counts && character->GetShotsNoticed(player) < kShotsBeforeNotice) {
            character->NoticeShot(player);
            continue;
        }
        if (character->GetLegsBox(box) && box.valid) {
            if (HudTargetsContains(box, shot)) {
                hits[count++] = ShotHit{character, 2};
                continue;
            }
            if (HudTargetsContains(ScaledAboutCentre(box, kLegsMissScale), shot) && character->alertLevel == 0)
                character->SetAlertLevel(2, false);
        }
        // Reached when the shot hit nothing on this character, so that it is still counted; a hit
        // on the legs leaves the loop body earlier.
        character->NoticeShot(player);
    }
    return count;
}

// ---- Threats.

void Hud::AddThreatEvent(Character* character)
{
    DamageEvent* least = &m_threatEvents[0];
    for (DamageEvent& event : m_threatEvents) {
        if (event.source == character && event.timeLeft > 0)
            event.timeLeft = kThreatTimeMs;
        if (event.timeLeft < least->timeLeft)
            least = &event;
    }
    least->source = character;
    least->timeLeft = kThreatTimeMs;
    hudinput::PlayDefaultSound(kSoundThreat);
}

void Hud::RefreshThreats(std::int32_t elapsedMs)
{
    Character* player = m_player;
    World* world = player ? player->GetWorld() : nullptr;
    // Without the perk the running threat times are not lowered either, since the method returns
    // before that step.
    if (!player || !player->perks.HasPerk(kHudTargetsPerkThreats))
        return;
    std::int32_t count = 0;
    GameObject** enemies = world ? world->GetEnemiesOf(player, &count) : nullptr;
    for (std::int32_t i = 0; enemies && i < count; ++i) {
        Character* enemy = enemies[i] ? enemies[i]->AsCharacter() : nullptr;
        // Awareness must go both ways: the player knows of the enemy and the enemy is aware of the
        // player.
        if (enemy && !enemy->IsInactive() && enemy->IsHumanoid() && enemy->health > 0.0f &&
            player->GetAwarenessOf(enemy) > 0 && enemy->IsAwareOf(player))
            AddThreatEvent(enemy);
    }
    // Time is taken off after the new threats are added, so one refreshed in this call with 16 ms
    // elapsed leaves it with 984.
    for (DamageEvent& event : m_threatEvents)
        event.timeLeft -= elapsedMs;
}

// ---- Grenade throwback.

bool Hud::AddThrowbackGrenade(GameObject* grenade)
{
    Character* player = m_player;
    if (!grenade || !player)
        return false;
    // Only a grenade records a thrower; for other objects the owner stands in.
    GameObject* thrower = grenade->IsGrenade() ? static_cast<Grenade*>(grenade)->GetThrower() : grenade->m_owner;
    World* world = player->GetWorld();
    Character* mainCharacter = world && world->m_mainCharacter ? world->m_mainCharacter->AsCharacter() : player;
    const std::int32_t metatype = grenade->m_metatype;
    if (thrower == player || (mainCharacter && mainCharacter->mountedOnTurret) ||
        metatype == weapons::kMetatypeThrowingKnife || metatype == 1317 || metatype == 2631)
        return false;
    // In a match a friend's grenade is refused, but one whose thrower is unknown is still
    // accepted.
    if (hudinput::IsMultiplayerMatch() && thrower && thrower->IsCharacterOrVehicle() && !player->IsEnemyOf(thrower))
        return false;
    // Looking for the grenade itself before a free slot lets this be called repeatedly without
    // listing it twice or raising the count again.
    GameObject** slot = std::find(std::begin(m_throwbackGrenades), std::end(m_throwbackGrenades), grenade);
    const bool listed = slot != std::end(m_throwbackGrenades);
    if (!listed) {
        slot = std::find(std::begin(m_throwbackGrenades), std::end(m_throwbackGrenades), nullptr);
        if (slot == std::end(m_throwbackGrenades))
            return false;
        *slot = grenade;
        ++m_throwbackCount;
    }
    // In a match this is false, so grenades are listed there but neither prompt nor sound starts
    // here.
    const bool near = !hudinput::IsMultiplayerMatch() &&
        HudTargetsDistanceSq(grenade, player) <= kThrowbackShowRange * kThrowbackShowRange;
    // A newly listed grenade activates the prompt again even if it is showing. A listed one does
    // so only while the prompt is hidden, which covers a grenade that rolls into range later.
    if (m_ctlGrenadeThrowback && near && !(listed && m_ctlGrenadeThrowback->m_active)) {
        m_ctlGrenadeThrowback->Activate();
        SoundManager* sounds = SoundManager::s_instance;
        if (sounds && !sounds->IsPlaying(kSoundThrowback, 0))
            hudinput::PlayDefaultSound(kSoundThrowback);
    }
    return true;
}

void Hud::RemoveThrowbackGrenade(GameObject* grenade)
{
    for (GameObject*& slot : m_throwbackGrenades) {
        if (grenade && slot == grenade) {
            slot = nullptr;
            m_throwbackCount = std::max(m_throwbackCount - 1, 0);
        }
    }
}

void Hud::RefreshThrowbackGrenades()
{
    // Read before the removals, so the prompt and its sound are stopped only when the last grenade
    // goes, not on each call with an empty list.
    const bool hadAny = m_throwbackCount > 0;
    // The loop holds a copy of each pointer, so RemoveThrowbackGrenade can clear the slot while
    // the loop is on it.
    for (GameObject* grenade : m_throwbackGrenades) {
        if (!grenade)
            continue;
        const bool far =
            !m_player || HudTargetsDistanceSq(grenade, m_player) > kThrowbackKeepRange * kThrowbackKeepRange;
        if (far || grenade->IsInactive())
            RemoveThrowbackGrenade(grenade);
    }
    const bool noneLeft = std::all_of(std::begin(m_throwbackGrenades), std::end(m_throwbackGrenades),
                                      [](const GameObject* g) { return g == nullptr; });
    if (hadAny && noneLeft) {
        m_throwbackCount = 0;
        if (m_ctlGrenadeThrowback)
            m_ctlGrenadeThrowback->Release();
        if (SoundManager* sounds = SoundManager::s_instance)
            sounds->StopSound(kSoundThrowback, 0);
    }
}

// ---- Line of sight, assistance, timers, sounds.

bool Hud::IsObjectVisible(GameObject* object, bool force)
{
    if (!object)
        return false;
    if (object->m_type == 4)
        return true;
    // Within the window the last result is returned, whichever object it was cast for, and force
    // casts anew. A ray from frame 100 serves up to frame 104, and frame 105 casts again.
    if (!force && m_frameCounter - m_lastRayFrame < kRayCacheFrames)
        return m_lastRayClear;
    const CustomSceneManager* scene = CustomSceneManager::s_instance;
    World* world = m_player ? m_player->GetWorld() : object->GetWorld();
    // Without a scene or world the old answer is returned and the frame is not stored, so the next
    // call tries again.
    if (!scene || !world)
        return m_lastRayClear;
    zanith::core::aabbox3df box;
    object->GetBoundingBox(box, false);
    const Vector3 to = box.isEmpty() ? object->GetPosition() : box.getCenter();
    const Vector3 from = scene->GetActiveCameraPosition();
    const float start[3] = {from.X, from.Y, from.Z};
    // The ray is given as a start and an offset, not as two points.
    const float vector[3] = {to.X - from.X, to.Y - from.Y, to.Z - from.Z};
    const RayCastResult hit = world->CastRay(start, vector, nullptr, World::kDefaultRayFilter, nullptr);
    m_lastRayClear = hit.kind == RayCastResult::kKindNone;
    m_lastRayFrame = m_frameCounter;
    return m_lastRayClear;
}

bool Hud::IsTargetAssistAllowed() const
{
    if (hudinput::IsMultiplayerMatch() && !MatchSettingsRecord::IsAutoAimOn())
        return false;
    if (m_flashAlpha == 255.0f)
        return false;
    Character* player = m_player;
    // These numbers are the same as kActionGrenadeAim and kActionThrow in the reticle code.
    if (!player || player->IsPendingAction(13) || player->IsPendingAction(15))
        return false;
    const Weapon* weapon = player->GetCurrentWeapon();
    return weapon && weapon->AllowsTargetAssist();
}

void Hud::UpdateTimers(std::int32_t dt)
{
    if (!hudinput::IsMultiplayerMatch()) {
        const Gameplay* gameplay = Gameplay::s_instance;
        if (gameplay && gameplay->m_paused)
            return;
        // A value of -1 means that no timer runs. Stopping at 0 keeps the countdown from reaching
        // it: 10 ms left minus 16 gives 0, not -6.
        if (m_matchTimer != -1 && !m_matchTimerFlag)
            m_matchTimer = std::max<std::int64_t>(m_matchTimer - dt, 0);
        if (m_airstrikeTimer != 0) {
            m_airstrikeTimer -= dt;
            if (m_airstrikeTimer < 1)
                m_airstrikeTimer = 0;
        }
        return;
    }
    // Without a match timer the mode timers are not updated either.
    if (m_matchTimer == -1)
        return;
    // Computed from the clock instead of by subtracting dt, so frame errors do not add up. A start
    // of 1000, a duration of 60000 and a clock of 31000 leave 30000.
    m_matchTimer = std::max<std::int64_t>(m_matchTimerStart + m_matchTimerDuration - hudinput::EngineClock(), 0);
    UpdateModeTimers(m_player ? m_player->GetWorld() : nullptr, hudinput::MatchGameMode(), dt);
}

void Hud::PlaySound(std::int32_t soundId, bool) { hudinput::PlayDefaultSound(soundId); }
