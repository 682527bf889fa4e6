#pragma once

#include "contentkit/RecordWriter.h"
#include "objects/GameObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace contentkit {

// The basic object record's fields; defaults make a plain visible object.
struct BasicFields
{
    std::int32_t type = 0;
    std::int32_t metatype = 0;
    std::string name = "Object";
    std::string automatonName{};
    std::string seatNodeName{};
    std::vector<std::int32_t> automatonIds{};
    std::int32_t scriptValue = 0;
    std::string automatonProfileName{};
    std::int32_t damageKind = 0;
    std::int32_t color[3] = {255, 255, 255};
    std::int32_t damage = 0;
    std::int32_t value12 = 0;
    std::int32_t value13 = 0;
    std::int32_t noShadow = 0;
    std::uint32_t flags = GameObject::kFlagEnabled | GameObject::kFlagVisible;
    // 16.16 words.
    std::vector<std::int32_t> lodDistances{};
    std::int32_t targetListLoops = 0;
    std::int32_t modelResourceId = -1;
    std::int32_t value19 = 0;
    std::string nodeName{};
    std::int32_t values21To24[4] = {};
    std::int32_t physicsResourceId = -1;
    std::int32_t position[3] = {};
    std::int32_t rotation[3] = {};
    std::int32_t scale[3] = {100, 100, 100};
    std::vector<std::int32_t> slaveAutomatonIds{};
    std::string initialTargetName{};
    std::int32_t value31 = 0;
    std::int32_t value32 = 0;
};

// The basic object record: the header (type, metatype, name) and the fields
// every object kind reads first, in file order.
Bytes BuildBasicRecord(const BasicFields& f);

// The character record's own fields: word fields at their field number in
// words[] (1 to 77), the lists and strings by name.
struct CharacterFields
{
    std::int32_t words[78] = {};
    std::vector<std::int32_t> hitChances;
    std::vector<std::int32_t> hitChanceDistances;
    std::vector<std::int32_t> initialAmmo;
    std::vector<std::vector<std::int32_t>> weaponAttachments;
    std::vector<std::int32_t> list13;
    std::vector<std::int32_t> initialGrenades;
    std::string objectName;
    std::vector<std::int32_t> healthPerDifficulty;
    std::string referenceNodeName;
    std::vector<std::int32_t> maxAmmo;
    std::vector<std::int32_t> maxGrenades;
    std::vector<std::int32_t> outlineColor;
    std::string preferredTargetName;
    std::vector<std::int32_t> weaponMetatypes;
};

Bytes BuildCharacterFields(const CharacterFields& c);

// The trigger zone's own fields: values 4 to 11 at their field number.
struct TriggerZoneFields
{
    std::vector<std::int32_t> list1;
    std::vector<std::int32_t> hudItems;
    std::vector<std::string> firstPrefixes;
    std::int32_t values[12] = {};
    std::vector<std::string> secondPrefixes;
};

Bytes BuildTriggerZoneFields(const TriggerZoneFields& z);

// The pick-up's own fields: the trigger zone's, then the item kinds, their
// amounts and the pick-up radius.
struct PickableObjectFields
{
    TriggerZoneFields zone;
    std::vector<std::int32_t> kinds;
    std::vector<std::int32_t> amounts;
    std::int32_t radius = 0;
};

Bytes BuildPickableObjectFields(const PickableObjectFields& p);

// The ambient sound's own fields (distances in game units, delays in ms):
// without repeat delays (-1) it loops; a negative outer radius sets no
// outer limit.
struct AmbientSoundFields
{
    std::int32_t attenuationDistance = 0;
    std::int32_t innerRadius = 0;
    std::int32_t outerRadius = -1;
    std::int32_t priority = 0;
    std::int32_t repeatDelayMin = -1;
    std::int32_t repeatDelayMax = -1;
    std::int32_t soundId = 0;
};

Bytes BuildAmbientSoundFields(const AmbientSoundFields& s);

// The spawn point's own fields: words at their field number (1 to 24).
struct SpawnPointFields
{
    std::int32_t words[25] = {};
    std::vector<std::int32_t> list4;
    std::string linkedObjectName;
    std::string automatonProfileOverride;
    std::vector<std::int32_t> list20;
    std::string name23;
};

Bytes BuildSpawnPointFields(const SpawnPointFields& s);

// The multiplayer spawn point's own fields: a word the game does not read,
// the mask of the game modes it serves (bit n for mode n) and its team (-1
// for either).
struct SpawnPointMPFields
{
    std::uint32_t modeMask = 0;
    std::int32_t team = -1;
};

Bytes BuildSpawnPointMPFields(const SpawnPointMPFields& s);

// The weapon's own fields in file order (after the basic fields): words by
// field number (1 to 89; unset words are 0, the pooled metatypes and the
// projectile -1), the two strings and the four arrays (the hit-zone factors
// as stored 16.16 words).
struct WeaponRecordFields
{
    std::map<std::int32_t, std::int32_t> words;
    std::string attachTargetName;
    std::string nameSuffix;
    std::vector<std::int32_t> defaultAttachments;
    std::vector<std::int32_t> hitZoneFactors;
    std::vector<std::int32_t> spreadTable;
    std::vector<std::int32_t> permittedAttachments;
};

Bytes BuildWeaponFields(const WeaponRecordFields& fields);

// The first-person arms' own fields: their eight words in file order (field
// of view in degrees, shake damping, alternative model, run and sprint step
// distances and volumes, step interval).
struct FPArmsFields
{
    std::int32_t words[8] = {};
};

Bytes BuildFPArmsFields(const FPArmsFields& fields);

// The weapon attachment's own fields in file order (after the basic fields):
// words by row number (1 to 62, the two arrays at rows 32 and 41 excepted);
// unset words hold the value that leaves the weapon alone (the "set" rows'
// sentinels, 0 for additions) and the slot -1. The hit-zone additions are
// stored 16.16 words.
struct WeaponAttachmentFields
{
    std::map<std::int32_t, std::int32_t> words;
    std::vector<std::int32_t> hitZoneFactors;
    std::vector<std::int32_t> spreadTable;
};

Bytes BuildWeaponAttachmentFields(const WeaponAttachmentFields& fields);

// The weapon rack's own fields (a rack of slots, or a single weapon
// pick-up): the metatype it puts out (-1 none), then per slot the rounds,
// the HUD icon and the weapon id of its weapon.
struct WeaponRackFields
{
    std::int32_t spawnedMetatype = -1;
    std::vector<std::int32_t> slotRounds;
    std::vector<std::int32_t> slotIcons;
    std::vector<std::int32_t> slotWeaponIds;
};

Bytes BuildWeaponRackFields(const WeaponRackFields& fields);

// The grenade's own fields: whether it settles on a character, its fuse in
// ms (negative: it goes off at rest) and its multiplayer grenade id.
struct GrenadeFields
{
    std::int32_t settleOnCharacterHit = 0;
    std::int32_t fuseTime = 3000;
    std::int32_t multiplayerGrenadeId = 0;
};

Bytes BuildGrenadeFields(const GrenadeFields& fields);

// The armory viewer's record (resource 6330, no count): the grenade
// metatypes, then the weapon metatypes it offers.
Bytes BuildArmoryRecord(const std::vector<std::int32_t>& grenadeMetatypes,
                        const std::vector<std::int32_t>& weaponMetatypes);

} // namespace contentkit
