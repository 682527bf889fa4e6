/*
 * Redraws the radar on each DrawRadar call over a fixed array of marker slots that lives on
 * between calls. A pass clears the seen marks, settles the radar frame and jamming, then filters
 * enemies, allies, the player and devices. ProjectToRadar turns an accepted object into radar
 * coordinates, and AddRadarMarker gives it a slot and marks it seen. A last pass fades the slots
 * left unmarked and writes the clips. The order matters, because a lost object is recognised only
 * by its missing mark. Outline glows are switched in the same enemy and ally loops.
 */
#include "hud/Hud.h"

// The radar: where the characters and devices around the player sit on the
// radar's dot area, how their markers fade once they are lost, jamming, the
// highlights of nearby enemies and allies, the player's exposure on the
// enemy radar and the heading contour.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "characters/Character.h"
#include "hud/HUDControl.h"
#include "hud/HUDControlSWF.h"
#include "hud/HudInputSupport.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "records/Character.h"
#include "settings/GameSettings.h"
#include "vantle/render/RenderFX.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

constexpr float kHudRadarPi = 3.14159265358979f;
constexpr float kHudRadarDegreesPerRadian = 180.0f / kHudRadarPi;
// The radar's reach: a 25-metre radius, in square metres.
constexpr float kDefaultRangeSq = 625.0f;
// Squared distances in game units (100 per metre) to square metres.
constexpr float kSquareMetresPerUnit = 0.0001f;
// Radar coordinates run from 0 to 1 with the player in the middle, so 0.5 is both the centre and
// the distance from there to the edge.
constexpr float kEdge = 0.5f;
// A plain sighting lasts one second (radar units of 10 ms).
constexpr float kSightingTime = 100.0f;
// Converts frame time to radar units: a frame of 16 ms takes 1.6 units from a fading marker.
constexpr float kUnitsPerMs = 0.1f;
constexpr float kDotArea = 105.0f;
constexpr std::int32_t kHighlightFadeMs = 1500;
// Squared highlight ranges in game units: always-highlighted characters and
// the enhanced visor's 4000 units.
constexpr float kAlwaysHighlightedRangeSq = 1330032704.0f;
constexpr float kVisorRangeSq = 16000000.0f;
constexpr std::int32_t kHudRadarVisorActive = 2;

// Perks the radar asks about.
constexpr std::int32_t kPerkColdBlooded = 7;
constexpr std::int32_t kPerkHighlightEnemies = 20;
constexpr std::int32_t kPerkDeviceSight = 29;
constexpr std::int32_t kPerkJammer = 31;
constexpr std::int32_t kHudRadarPerkThreats = 35;

// Radar frames of the radar control.
constexpr std::int32_t kFrameSweep = 0;
constexpr std::int32_t kFrameJammed = 1;
constexpr std::int32_t kFrameSatellite = 2;
constexpr std::int32_t kFrameCampaign = 3;

// Marker slots.
constexpr std::int32_t kAllySlots = 0;
// A kind owns six consecutive slots, so enemies have 6 to 11 and friendly devices 12 to 17. The
// clip names in DrawRadar follow the same order and have to change together with these numbers.
constexpr std::int32_t kEnemySlots = 6;
constexpr std::int32_t kFriendlyDeviceSlots = 12;
constexpr std::int32_t kEnemyDeviceSlots = 18;
constexpr std::int32_t kSlotsPerKind = 6;
constexpr std::int32_t kAlliedVipSlot = 24;
constexpr std::int32_t kEnemyVipSlot = 25;

// Game modes with a radar rule of their own.
constexpr std::int32_t kHudRadarModeNeutralFlag = 3;
constexpr std::int32_t kModeRadarZone = 9;

// Device metatypes the radar knows.
constexpr std::int32_t kMetatypeSensor = 944;
constexpr std::int32_t kMetatypeExplosiveA = 1324;
constexpr std::int32_t kMetatypeExplosiveB = 1375;

float HudRadarDistanceSq(const zanith::core::vector3df& a, const zanith::core::vector3df& b)
{
    const zanith::core::vector3df d = a - b;
    return d.X * d.X + d.Y * d.Y + d.Z * d.Z;
}

float YawDegrees(GameObject* object) { return object->GetRotation().Y * kHudRadarDegreesPerRadian; }

// Brought once into 0..360, as the clip frames and rotations expect.
float WrapOnce(float degrees)
{
    // At most one turn is corrected: -90 becomes 270, but -400 would only reach -40. Exactly 360
    // is left as it is.
    if (degrees < 0.0f)
        return degrees + 360.0f;
    if (degrees > 360.0f)
        return degrees - 360.0f;
    return degrees;
}

bool IsEnabled(const GameObject* object) { return (object->m_flags & GameObject::kFlagEnabled) != 0; }
bool IsHiddenObject(const GameObject* object) { return (object->m_flags & GameObject::kFlagVisible) == 0; }
bool HudRadarHasPerk(const Character* character, std::int32_t perk) { return character->perks.HasPerk(perk); }

// A character's health, or for another object whether it still stands.
bool HudRadarHasHealth(GameObject* object)
{
    if (Character* character = object->AsCharacter())
        return character->health > 0.0f;
    return object->IsAlive();
}

// Shooting shows on the radar: the character's action (kept here, or the
// one its network state carries) is the weapon action.
bool IsFiring(const Character* character)
{
    return character->IsSwitchingWeapon() || character->GetNetworkStateActionCode() == 4;
}

// The weapon whose shot shows the character, null for a silenced one.
Weapon* LoudWeapon(const Character* character)
{
    Weapon* weapon = character->GetCurrentWeapon();
    return weapon && !weapon->IsSilenced() ? weapon : nullptr;
}

// The glow colour of the character's record, red for enemies and green for
// allies when it names none.
void HighlightColour(Character* character, bool enemy, std::uint8_t colour[4])
{
    const Structs::Character* record = character->GetCharacterRecord();
    std::int32_t words[4] = {};
    if (record)
        for (std::int32_t i = 0; i < 4; ++i)
            words[i] = record->outlineColor.At(i, 0);
    const auto byte = [](std::int32_t v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    // Four zeros count as no colour, so a record that wants a black glow needs a nonzero first
    // word.
    if (words[0] == 0 && words[1] == 0 && words[2] == 0 && words[3] == 0) {
        colour[0] = enemy ? 255 : 0;
        colour[1] = enemy ? 0 : 255;
        colour[2] = 0;
        colour[3] = 255;
        return;
    }
    // The record holds alpha first, while the outline takes it last. Values are clamped to a byte
    // and an alpha of 0 counts as opaque, so the words 0, 300, 20, -5 become 255, 20, 0, 255.
    colour[0] = byte(words[1]);
    colour[1] = byte(words[2]);
    colour[2] = byte(words[3]);
    colour[3] = words[0] == 0 ? 255 : byte(words[0]);
}

// The glow fades out from the colour given (its alpha taken as 0).
void HighlightOff(GameObject* object, const std::uint8_t colour[4])
{
    // An outline that is already off is left alone, so the radar loops can call this on every pass
    // without asking for a new fade.
    if (!object->m_outlineOn)
        return;
    // The hue is kept while alpha goes to 0. Working on a local copy also lets
    // HighlightOffFromCurrent pass the object's own m_outlineColor, as SetOutline is never handed
    // the array it belongs to.
    const std::uint8_t off[4] = {colour[0], colour[1], colour[2], 0};
    object->SetOutline(false, off, kHighlightFadeMs);
}

void HighlightOffFromCurrent(GameObject* object) { HighlightOff(object, object->m_outlineColor); }

// Within the squared range the glow comes on; beyond it, it goes.
void HighlightWithin(GameObject* object, float distanceSq, float rangeSq, const std::uint8_t colour[4],
                     std::int32_t fadeMs)
{
    if (distanceSq <= rangeSq) {
        // Colour and fade time matter only at the moment the glow comes on; while it is on, a
        // different colour passed here has no effect.
        if (!object->m_outlineOn)
            object->SetOutline(true, colour, fadeMs);
    } else {
        HighlightOffFromCurrent(object);
    }
}

// Frees the slot. The null object keeps searches by object from matching it, and the cleared used
// flag offers it to the next newcomer. The clip handle stays bound.
void EmptyMarker(Hud::ObjectMarker& marker)
{
    marker.clip.setAlpha(0.0f);
    marker.object = nullptr;
    marker.fading = false;
    marker.alpha = 0.0f;
    marker.timeLeft = 0.0f;
    marker.used = false;
    marker.pulseCountdown = 0;
}

void KeepLastPosition(Hud::ObjectMarker& marker, const zanith::core::vector3df& p)
{
    marker.lastPosition[0] = p.X;
    marker.lastPosition[1] = p.Y;
    marker.lastPosition[2] = p.Z;
}

// Where the point sits on the radar: within the squared range (square
// metres) at its distance, beyond it on the edge when clamping; false when
// it is off the radar.
bool PlaceOnRadar(const Hud& hud, const Character& player, const zanith::core::vector3df& p, bool clampAtEdge,
                  float rangeSq, float* x, float* y)
{
    // The result is in square metres, the unit of rangeSq: 1000 game units squared are 1,000,000,
    // which becomes 100.
    const float d2 = HudRadarDistanceSq(player.GetPosition(), p) * kSquareMetresPerUnit;
    float r = kEdge;
    // The factor 0.02 maps the 25-metre reach onto kEdge: 10 metres give 0.2 and 25 give 0.5. It
    // does not follow rangeSq, so a range above 625 would let dots land past the edge.
    if (d2 <= rangeSq)
        r = std::sqrt(d2) * 0.02f;
    else if (!clampAtEdge)
        return false;
    // The angle arrives in degrees, with 0 towards the top and 90 to the right. A point 10 metres
    // away at 90 degrees lands on x 0.7, y 0.5.
    const float a = hud.GetDirectionAngle(p) / kHudRadarDegreesPerRadian;
    *x = kEdge + std::sin(a) * r;
    *y = kEdge - std::cos(a) * r;
    return true;
}

// The object the neutral flag's holder is, when a character or vehicle holds
// it in game mode 3.
GameObject* NeutralFlagHolder(std::int32_t mode)
{
    WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    if (mode != kHudRadarModeNeutralFlag || !sync || !sync->GetFlag(-1))
        return nullptr;
    GameObject* holder = sync->GetFlagHolder(-1);
    return holder && holder->IsCharacterOrVehicle() ? holder : nullptr;
}

} // namespace

// The player's own jam timer settles the answer before any search. Otherwise the first living,
// enabled enemy found with the jammer perk and within that perk's range is enough.
bool Hud::IsPerkEnemyNear() const
{
    if (!m_player)
        return false;
    if (m_player->radarJamTime > 0)
        return true;
    World* world = m_player->m_world;
    if (!world)
        return false;
    std::int32_t count = 0;
    GameObject** characters = world->GetCharacters(&count);
    for (std::int32_t i = 0; i < count; ++i) {
        Character* other = characters[i] ? characters[i]->AsCharacter() : nullptr;
        if (!other || other == m_player || !other->IsHumanoid() || !IsEnabled(other) || other->health <= 0.0f ||
            !HudRadarHasPerk(other, kPerkJammer) || !other->IsEnemyOf(m_player))
            continue;
        // The perk value is taken as metres: 10 gives 1000 game units, compared as 1,000,000
        // squared. The comparison is strict, so a value of 0 never jams.
        const float range = static_cast<float>(other->GetPerkValue(kPerkJammer, 0)) * 100.0f;
        if (HudRadarDistanceSq(other->GetPosition(), m_player->GetPosition()) < range * range)
            return true;
    }
    return false;
}

// The radar is jammed exactly when a jammer is near.
bool Hud::IsRadarJammed() const { return IsPerkEnemyNear(); }

// A recent attacker is the source of a threat event that has time left.
bool Hud::IsRecentAttacker(Character* character) const
{
    if (!character)
        return false;
    for (const DamageEvent& event : m_threatEvents)
        if (event.source == character && event.timeLeft > 0)
            return true;
    return false;
}

// The perk has to be the player's own; the attacker's perks play no part.
bool Hud::IsThreat(Character* character) const
{
    return m_player && HudRadarHasPerk(m_player, kHudRadarPerkThreats) && IsRecentAttacker(character);
}

// Gives radar coordinates and a heading relative to the player's own. A rangeSq of -1 selects the
// default reach. On false the outputs keep their previous values, so callers may use them only
// after true.
bool Hud::ProjectToRadar(GameObject* object, float* x, float* y, float* heading, bool clampAtEdge, float rangeSq)
{
    if (!object || !m_player)
        return false;
    zanith::core::vector3df p = object->GetPosition();
    Character* character = object->AsCharacter();
    const bool vip = character && character->IsVIP();
    if (m_isMultiplayer && (vip || (character && object == NeutralFlagHolder(hudinput::MatchGameMode())))) {
        // Such carriers pulse on the radar's edge: between pulses they stay
        // where they were last seen.
        for (std::int32_t i = 0; m_objectMarkers && i < kObjectMarkerCount; ++i) {
            // The search goes by object over all slots, so a carrier that still sits in an
            // ordinary slot is found too. One without a marker is plotted at its true position.
            ObjectMarker& marker = m_objectMarkers[i];
            if (marker.object != object)
                continue;
            if (marker.pulseCountdown < 1) {
                KeepLastPosition(marker, p);
                marker.alpha = 100.0f;
                marker.pulseCountdown = 0;
                marker.timeLeft = marker.timeTotal;
            } else {
                p.set(marker.lastPosition[0], marker.lastPosition[1], marker.lastPosition[2]);
            }
            break;
        }
        clampAtEdge = true;
    }
    if (!PlaceOnRadar(*this, *m_player, p, clampAtEdge, rangeSq == -1.0f ? kDefaultRangeSq : rangeSq, x, y))
        return false;
    *heading = WrapOnce(YawDegrees(object) - YawDegrees(m_player));
    return true;
}

// Keeps the dot of a lost object tied to its last world position while the player moves and turns.
// The heading is not updated.
void Hud::ReprojectRadarMarker(ObjectMarker& marker, bool clampAtEdge)
{
    if (!m_player)
        return;
    // Out of range without clamping, the marker keeps its place.
    const zanith::core::vector3df p(marker.lastPosition[0], marker.lastPosition[1], marker.lastPosition[2]);
    float x = 0.0f, y = 0.0f;
    if (PlaceOnRadar(*this, *m_player, p, clampAtEdge, kDefaultRangeSq, &x, &y)) {
        marker.x = x;
        marker.y = y;
    }
}

// Puts an object projected on this pass into a slot and marks it seen, which spares it from the
// fading in DrawRadar. isPlayer forces the ally side for the player's own dot.
void Hud::AddRadarMarker(GameObject* object, bool isDevice, float x, float y, float heading, float time,
                         bool isPlayer)
{
    if (!object || !m_objectMarkers)
        return;
    Character* character = object->AsCharacter();
    const bool vip = character && character->IsVIP();
    const bool ally = object->IsLivingAllyCharacter() || isPlayer;
    // Starts the marker over with full alpha and full time. The clip has to be made visible again
    // because DrawRadar hides it once a marker runs out.
    const auto fill = [&](ObjectMarker& marker) {
        marker.object = object;
        marker.seen = marker.used = true;
        marker.alpha = 100.0f;
        marker.x = x;
        marker.y = y;
        marker.heading = heading;
        marker.timeTotal = marker.timeLeft = time;
        marker.fading = false;
        marker.clip.setVisible(true);
        if (vip)
            marker.pulseCountdown = 0;
    };

    if (m_isMultiplayer && (vip || (character && object == NeutralFlagHolder(hudinput::MatchGameMode())))) {
        // A side has a single carrier slot, so a different carrier takes it over from the previous
        // one.
        ObjectMarker& marker = m_objectMarkers[ally ? kAlliedVipSlot : kEnemyVipSlot];
        if (marker.object != object) {
            fill(marker);
        } else {
            marker.seen = true;
            marker.x = x;
            marker.y = y;
            marker.heading = heading;
            // A running countdown makes alpha fall and rise once per second: 1000 gives 100, 750
            // gives 50, 500 gives 0 and 250 gives 50 again.
            if (marker.pulseCountdown > 0)
                marker.alpha = static_cast<float>(std::abs(marker.pulseCountdown % 1000 / 5 - 100));
        }
        // The carrier leaves its side's ordinary slots at once, so that it
        // never shows twice.
        const std::int32_t first = ally ? kAllySlots : kEnemySlots;
        for (std::int32_t i = first; i < first + kSlotsPerKind; ++i)
            if (m_objectMarkers[i].object == object)
                EmptyMarker(m_objectMarkers[i]);
        return;
    }

    std::int32_t first = 0;
    // A device takes the side of its owner. A sensor that DrawRadar wants drawn as a character
    // arrives with isDevice false and so lands in the enemy slots.
    if (!isDevice)
        first = ally ? kAllySlots : kEnemySlots;
    else
        first = object->IsLivingAllyCharacter() || (object->m_owner && object->m_owner->IsLivingAllyCharacter())
                    ? kFriendlyDeviceSlots
                    : kEnemyDeviceSlots;
    ObjectMarker* found = nullptr;
    // The object's own slot is looked for before a free one; the other way round, one object could
    // fill two slots.
    for (std::int32_t i = first; i < first + kSlotsPerKind && !found; ++i)
        if (m_objectMarkers[i].object == object)
            found = &m_objectMarkers[i];
    for (std::int32_t i = first; i < first + kSlotsPerKind && !found; ++i)
        if (!m_objectMarkers[i].used)
            found = &m_objectMarkers[i];
    // When all six slots of the kind are taken, the newcomer is not shown until one frees up.
    if (!found)
        return;
    // A marker still in view only moves. Its time stays as first given, even if the object now
    // fires a weapon with a longer radar time. One that was fading goes past this test and starts
    // over with the new time.
    if (found->used && found->object == object && !found->fading) {
        found->seen = true;
        found->x = x;
        found->y = y;
        found->heading = heading;
        return;
    }
    fill(*found);
}

// Does one frame of radar work. The timers fall by the frame time on each call, so a second call
// in the same frame would make markers fade twice as fast.
void Hud::DrawRadar()
{
    const GameSettings* settings = GameSettings::GetInstance();
    const bool option = settings && settings->radar;
    if (m_ctlRadar)
        m_ctlRadar->SetVisible(option && radarShown);
    // The settings option stops the work, but radarShown does not: with it off the control is
    // hidden while markers and highlights go on updating.
    if (!option || !m_player || !m_objectMarkers)
        return;
    const std::int32_t dt = m_aimState.frameTime;
    const auto* radarControl = dynamic_cast<const HUDControlSWF*>(m_ctlRadar);
    const vantle::CharacterHandle radarClip = radarControl ? radarControl->GetClip() : vantle::CharacterHandle();
    vantle::RenderFX* movie = radarClip.getOwner();

    // The clips are looked up on the first pass only. The position of a name in the table is its
    // slot number: enemy_0 stands at 6, the value of kEnemySlots.
    if (!m_radarBound) {
        static const char* const kSlotNames[kObjectMarkerCount] = {
            "allies_0",          "allies_1",          "allies_2",          "allies_3",          "allies_4",
            "allies_5",          "enemy_0",           "enemy_1",           "enemy_2",           "enemy_3",
            "enemy_4",           "enemy_5",           "device_friendly_0", "device_friendly_1", "device_friendly_2",
            "device_friendly_3", "device_friendly_4", "device_friendly_5", "device_enemy_0",    "device_enemy_1",
            "device_enemy_2",    "device_enemy_3",    "device_enemy_4",    "device_enemy_5",    "alliesVip_0",
            "enemyVip_0"};
        for (std::int32_t i = 0; i < kObjectMarkerCount; ++i)
            m_objectMarkers[i].clip = movie ? movie->find(kSlotNames[i], radarClip) : vantle::CharacterHandle();
        m_radarContourClip = movie ? movie->find("contour", radarClip) : vantle::CharacterHandle();
        m_radarBound = true;
        m_radarDotsWidth = m_radarDotsHeight = kDotArea;
    }

    // This has to happen before any object is collected, since AddRadarMarker sets the mark again
    // for whatever is found on this pass.
    for (std::int32_t i = 0; i < kObjectMarkerCount; ++i)
        m_objectMarkers[i].seen = false;
    World* world = m_player->m_world;
    std::int32_t enemyCount = 0;
    GameObject** enemies = world ? world->GetEnemiesOf(m_player, &enemyCount) : nullptr;
    WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    const std::int32_t mode = hudinput::MatchGameMode();
    const std::int32_t team = m_player->GetTeam();

    bool jammed = false;
    // The campaign has a radar frame of its own and is never treated as jammed, as the jammer test
    // is asked in multiplayer only.
    if (!m_isMultiplayer) {
        if (m_ctlRadar)
            m_ctlRadar->SetFrame(kFrameCampaign);
    } else if (!IsPerkEnemyNear()) {
        const bool satellite =
            m_player->IsAnyRadarSatelliteActive() || (mode == kModeRadarZone && sync && sync->TeamHoldsRadarZone(team));
        if (m_ctlRadar)
            m_ctlRadar->SetFrame(satellite ? kFrameSatellite : kFrameSweep);
    } else {
        jammed = true;
        // A jam empties the radar once, as it starts.
        if (m_ctlRadar && m_ctlRadar->GetFrame() != kFrameJammed) {
            // The control's frame doubles as the memory that the jam has begun: once it is set,
            // the test above fails and the slots are not emptied again.
            m_ctlRadar->SetFrame(kFrameJammed);
            for (std::int32_t i = 0; i < kObjectMarkerCount; ++i)
                EmptyMarker(m_objectMarkers[i]);
        }
    }

    // A jam suspends collecting and highlighting alike, so outlines keep the state they had when
    // it began.
    if (!jammed) {
        GameObject* const neutralHolder = hudinput::IsMultiplayerMatch() ? NeutralFlagHolder(mode) : nullptr;
        const std::int32_t* const satelliteTimes = m_player->radarSatelliteTimes;
        float x = 0.0f, y = 0.0f, heading = 0.0f;

        for (std::int32_t i = 0; i < enemyCount; ++i) {
            Character* enemy = enemies[i] ? enemies[i]->AsCharacter() : nullptr;
            if (!enemy)
                continue;
            std::uint8_t colour[4];
            HighlightColour(enemy, true, colour);
            // An enemy who cannot be shown loses the glow here. The marker simply goes unseen and
            // is left to the fading pass below.
            if (!IsEnabled(enemy) || !enemy->IsHumanoid() || enemy->IsInactive() || enemy->health <= 0.0f ||
                IsHiddenObject(enemy)) {
                HighlightOffFromCurrent(enemy);
                continue;
            }
            Weapon* loud = LoudWeapon(enemy);
            // The one who last hurt the player is both shown and highlighted.
            const bool lastAttacker = m_player->lastAttackerTime > 0 && m_player->lastAttacker == enemy;
            bool onRadar = false;
            float time = kSightingTime;
            if (!m_isMultiplayer) {
                // In the campaign the character's own radarVisible decides. A loud shot changes
                // only how long the dot lasts, not whether it appears.
                onRadar = enemy->radarVisible != 0;
                if (enemy->IsSwitchingWeapon() && loud)
                    time = loud->GetRadarTime();
            } else {
                const bool hidesFromSweeps = HudRadarHasPerk(enemy, kPerkColdBlooded);
                // One reason is enough. The enemy's perk cancels satellite times 0 and 2 and the
                // exposed state, but not time 1, nor a loud shot, a tag or a recent attack.
                onRadar = (IsFiring(enemy) && loud) || (satelliteTimes[0] > 0 && !hidesFromSweeps) ||
                          satelliteTimes[1] > 0 || (satelliteTimes[2] > 0 && !hidesFromSweeps) ||
                          (enemy->radarExposed && !hidesFromSweeps) || enemy->IsVIP() || enemy->tagTimer > 0 ||
                          IsThreat(enemy) || lastAttacker ||
                          (neutralHolder && neutralHolder == enemy) ||
                          (mode == kModeRadarZone && sync && sync->TeamHoldsRadarZone(team));
                // A loud shot sets the display time even when another reason put the enemy on the
                // radar.
                if (IsFiring(enemy) && loud)
                    time = loud->GetRadarTime();
            }
            if (!onRadar) {
                HighlightOffFromCurrent(enemy);
                continue;
            }
            // Enemies stay on the edge however far away they are. They are passed with a heading
            // of 0, so their dots do not tell which way they face.
            if (ProjectToRadar(enemy, &x, &y, &heading, true, -1.0f))
                AddRadarMarker(enemy, false, x, y, 0.0f, time, false);

            float rangeSq = -1.0f;
            // The first case that matches sets the range, and -1 means no glow. In multiplayer the
            // perk comes before the visor, so a perk value of 15 limits the glow to 1500 units
            // even while the visor is active.
            if (enemy->m_alwaysHighlighted) {
                rangeSq = kAlwaysHighlightedRangeSq;
            } else if (m_isMultiplayer && (HudRadarHasPerk(m_player, kPerkHighlightEnemies) || lastAttacker)) {
                const std::int32_t value = m_player->GetPerkValue(kPerkHighlightEnemies, 0);
                const float range = static_cast<float>(value > 0 ? value : 0) * 100.0f;
                rangeSq = range * range;
            } else if (m_visorState == kHudRadarVisorActive) {
                rangeSq = kVisorRangeSq;
            }
            // These distances are in squared game units, unlike the square metres of the radar's
            // reach. An enemy who is firing gets a fade time of 0.
            if (rangeSq < 0.0f)
                HighlightOff(enemy, colour);
            else
                HighlightWithin(enemy, HudRadarDistanceSq(enemy->GetPosition(), m_player->GetPosition()), rangeSq,
                                colour, IsFiring(enemy) ? 0 : kHighlightFadeMs);
        }

        std::int32_t allyCount = 0;
        GameObject** allies = world ? world->GetAlliesOf(m_player, &allyCount) : nullptr;
        for (std::int32_t i = 0; i < allyCount; ++i) {
            Character* ally = allies[i] ? allies[i]->AsCharacter() : nullptr;
            // The player is skipped here because the player's own dot follows a stricter rule
            // below.
            if (!ally || !IsEnabled(ally) || !ally->IsHumanoid() || IsHiddenObject(ally) || ally == m_player ||
                ally->health <= 0.0f)
                continue;
            // Allies are held on the edge only in multiplayer. In the campaign one beyond 25
            // metres is not refreshed, so its marker fades out.
            if (ProjectToRadar(ally, &x, &y, &heading, m_isMultiplayer, -1.0f))
                AddRadarMarker(ally, false, x, y, heading, kSightingTime, false);
            std::uint8_t colour[4];
            HighlightColour(ally, false, colour);
            const float rangeSq = ally->m_alwaysHighlighted        ? kAlwaysHighlightedRangeSq
                                  : m_visorState == kHudRadarVisorActive ? kVisorRangeSq
                                                                 : -1.0f;
            if (rangeSq < 0.0f)
                HighlightOffFromCurrent(ally);
            else
                HighlightWithin(ally, HudRadarDistanceSq(ally->GetPosition(), m_player->GetPosition()), rangeSq, colour,
                                kHighlightFadeMs);
        }

        if (m_isMultiplayer) {
            // The player's own dot shows only while a loud weapon is fired. Its distance from the
            // player is 0, so it sits in the centre.
            Weapon* loud = LoudWeapon(m_player);
            if (!IsHiddenObject(m_player) && IsFiring(m_player) && loud &&
                ProjectToRadar(m_player, &x, &y, &heading, true, -1.0f))
                AddRadarMarker(m_player, false, x, y, 0.0f, loud->GetRadarTime(), true);
        }

        if (m_isMultiplayer && sync) {
            const bool deviceSight = HudRadarHasPerk(m_player, kPerkDeviceSight);
            for (GameObject* device : sync->GetDeployedObjects()) {
                if (!device || !IsEnabled(device))
                    continue;
                GameObject* owner = device->m_owner;
                const bool friendly =
                    device->IsLivingAllyCharacter() || (owner && owner->IsLivingAllyCharacter());
                const bool hostileSensor = !friendly && device->m_metatype == kMetatypeSensor && owner &&
                                           owner->AsCharacter() && m_player->IsEnemyOf(owner);
                // Without the device-sight perk a hostile sensor can pass for an enemy character,
                // taking an enemy slot where a player with the perk gets a device slot.
                const bool asCharacter = hostileSensor && !deviceSight && (device->m_flags & 0x1u) != 0;
                bool shown = false;
                // Friendly devices are held on the edge when far away, while the others drop out
                // beyond 25 metres.
                if (friendly)
                    shown = ProjectToRadar(device, &x, &y, &heading, true, -1.0f);
                else if (deviceSight || hostileSensor || satelliteTimes[1] > 0)
                    shown = ProjectToRadar(device, &x, &y, &heading, false, kDefaultRangeSq);
                if (shown)
                    AddRadarMarker(device, !asCharacter, x, y, 0.0f, kSightingTime, false);
            }
            for (GameObject* device : sync->GetNetworkObjects()) {
                if (!device || (device->m_metatype != kMetatypeExplosiveA && device->m_metatype != kMetatypeExplosiveB) ||
                    !IsEnabled(device) || !HudRadarHasHealth(device))
                    continue;
                GameObject* owner = device->m_owner;
                // This decides visibility and clamping only; AddRadarMarker picks the slot by its
                // own test of the owner. An explosive without an owner is not friendly, so the
                // player has to be aware of it and within 25 metres.
                const bool friendly = owner && owner->IsCharacterOrVehicle() && !m_player->IsEnemyOf(owner);
                bool shown = false;
                if (friendly)
                    shown = ProjectToRadar(device, &x, &y, &heading, true, -1.0f);
                else if (m_player->IsAwareOf(device))
                    shown = ProjectToRadar(device, &x, &y, &heading, false, kDefaultRangeSq);
                if (shown)
                    AddRadarMarker(device, true, x, y, 0.0f, kSightingTime, false);
            }
        }
    }

    // The counterpart of the enemy loop: it asks whether enemies would have the player on their
    // radar. The timer is lowered first and then set anew while a reason lasts, so the warning
    // outlives its cause.
    if (m_isMultiplayer && !jammed) {
        if (m_radarExposureTimer > 0)
            m_radarExposureTimer -= dt;
        const bool playerHidesFromSweeps = HudRadarHasPerk(m_player, kPerkColdBlooded);
        Weapon* loud = LoudWeapon(m_player);
        for (std::int32_t i = 0; i < enemyCount; ++i) {
            Character* enemy = enemies[i] ? enemies[i]->AsCharacter() : nullptr;
            if (!enemy || !IsEnabled(enemy) || !enemy->IsHumanoid() || enemy->IsInactive() || enemy->health <= 0.0f ||
                IsHiddenObject(enemy))
                continue;
            const std::int32_t* sweeps = enemy->radarSatelliteTimes;
            // The player's perk cancels the same reasons as an enemy's does above, and satellite
            // time 1 again gets past it.
            if ((m_player->IsSwitchingWeapon() && loud) || (sweeps[0] > 0 && !playerHidesFromSweeps) ||
                sweeps[1] > 0 || (sweeps[2] > 0 && !playerHidesFromSweeps) ||
                (m_player->radarExposed && !playerHidesFromSweeps)) {
                Weapon* weapon = m_player->GetCurrentWeapon();
                // Radar time comes in units of 10 ms and the timer runs in milliseconds, so 300
                // becomes 3000. Without a weapon the exposure lasts one second.
                m_radarExposureTimer = weapon ? static_cast<std::int32_t>(weapon->GetRadarTime() * 10.0f) : 1000;
                // The reasons set the same time whichever enemy supplies them, so the first match
                // ends the search.
                break;
            }
        }
        const bool exposed = m_radarExposureTimer > 0;
        // Acting only on a change keeps the clip from being sent back to frame 0 on every pass.
        if (m_radarStrokeClip.isValid() && m_radarStrokeClip.isVisible() != exposed) {
            m_radarStrokeClip.gotoAndStop(0);
            m_radarStrokeClip.setVisible(exposed);
        }
    }

    if (!jammed) {
        for (std::int32_t i = 0; i < kObjectMarkerCount; ++i) {
            ObjectMarker& marker = m_objectMarkers[i];
            // On the first pass without a sighting the object's position is recorded, and from
            // then on the dot no longer follows the object.
            if (marker.object && !marker.seen && !marker.fading) {
                marker.fading = true;
                KeepLastPosition(marker, marker.object->GetPosition());
                marker.pulseCountdown = 0;
            }
            if (!marker.used) {
                marker.clip.setAlpha(0.0f);
                continue;
            }
            Character* character = marker.object ? marker.object->AsCharacter() : nullptr;
            const bool vip = character && character->IsVIP();
            if (marker.fading) {
                // Time is taken only while fading, so a marker that stays in view does not age.
                marker.timeLeft -= kUnitsPerMs * static_cast<float>(dt);
                // A dead or destroyed object loses its dot at once, however much time is left.
                if (marker.object && !HudRadarHasHealth(marker.object)) {
                    marker.alpha = 0.0f;
                    marker.used = false;
                } else if (marker.timeLeft > kSightingTime) {
                    // A long display time holds full alpha until its last second: 300 units stay
                    // solid for two seconds and fade over the third.
                    marker.alpha = 100.0f;
                    marker.used = true;
                } else {
                    // A display time of 0 (a weapon without radar time)
                    // leaves nothing to show.
                    if (marker.timeTotal > kSightingTime)
                        marker.alpha = marker.timeLeft;
                    else
                        marker.alpha = marker.timeTotal > 0.0f ? marker.timeLeft * 100.0f / marker.timeTotal : 0.0f;
                    // The slot is given up once alpha is down to 0. With 25 units left, a total of
                    // 300 gives alpha 25, while a total of 50 gives 50, so short times also fade
                    // from full strength.
                    marker.used = marker.alpha > 0.0f;
                }
                if (marker.used) {
                    // A VIP still on show leaves the fading state at once, so it is not
                    // reprojected below, and its last position is recorded afresh if it goes
                    // unseen on the next pass too.
                    if (vip)
                        marker.fading = false;
                } else {
                    marker.alpha = 0.0f;
                    marker.object = nullptr;
                    marker.fading = false;
                    marker.clip.setVisible(false);
                }
            }
            // Seen markers already have their place from this pass. A fading one is worked out
            // again from its last position and held on the edge if the player moves out of range.
            if (marker.fading)
                ReprojectRadarMarker(marker, true);
            if (vip && marker.pulseCountdown > 0)
                marker.pulseCountdown = marker.pulseCountdown > dt ? marker.pulseCountdown - dt : 0;
            else if (!vip)
                marker.pulseCountdown = 0;
            // Scales the 0 to 1 coordinates to the dot area, so x 0.7 becomes 73.5 of 105.
            marker.clip.setPosition(marker.x * m_radarDotsWidth, marker.y * m_radarDotsHeight);
            // Marker alpha runs from 0 to 100 and the clip takes 0 to 1.
            marker.clip.setAlpha(marker.alpha * 0.01f);
            marker.clip.setRotation(marker.heading);
        }
    }

    // The heading contour turns in the campaign and during a jam as well. The fraction is cut off
    // before wrapping, so a yaw of -90.5 degrees becomes -90 and then frame 270.
    const auto contour = static_cast<std::int32_t>(YawDegrees(m_player));
    m_radarContourClip.gotoAndStop(contour < 0 ? contour + 360 : (contour > 360 ? contour - 360 : contour));
}
