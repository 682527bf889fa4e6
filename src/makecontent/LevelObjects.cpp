#include "makecontent/LevelObjects.h"

#include "characters/Character.h"
#include "contentkit/FramedRecords.h"
#include "contentkit/ObjectRecordWriter.h"
#include "objects/GameObject.h"
#include "records/Character.h"
#include "weapons/SpawnPointMP.h"
#include "world/World.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

using contentkit::Bytes;

constexpr std::int32_t kPlayerHealth = 100;
constexpr std::int32_t kSoldierHealth = 100;
// World units, and degrees of the soldiers' view.
constexpr std::int32_t kSoldierSightRange = 3000;
constexpr std::int32_t kSoldierHearingRange = 1500;
constexpr std::int32_t kSoldierFieldOfView = 90;
// A pick-up's item kinds: ammunition of a type (the rifle's is the first),
// and frag grenades.
constexpr std::int32_t kItemRifleAmmunition = 0;
constexpr std::int32_t kItemFragGrenades = 9;
constexpr std::int32_t kPickupRadius = 60;
// The arms' view: field of view in degrees, no shake damping, no alternative
// model, footsteps every 100 units at 70 percent running and 80 sprinting,
// or every 400 ms.
constexpr std::int32_t kArmsWords[8] = {60, 0, -1, 100, 70, 100, 80, 400};

Bytes Record(const contentkit::BasicFields& basic, const Bytes& fields)
{
    contentkit::RecordWriter out;
    out.Raw(contentkit::BuildBasicRecord(basic)).Raw(fields);
    return out.Get();
}

contentkit::BasicFields Basic(std::int32_t type, std::int32_t metatype, const char* name)
{
    contentkit::BasicFields basic;
    basic.type = type;
    basic.metatype = metatype;
    basic.name = name;
    return basic;
}

// An object placed at a point of the level.
contentkit::BasicFields Placed(std::int32_t type, std::int32_t metatype, const std::string& name,
                               const std::int32_t (&at)[3])
{
    contentkit::BasicFields basic = Basic(type, metatype, name.c_str());
    for (int axis = 0; axis < 3; ++axis)
        basic.position[axis] = at[axis];
    return basic;
}

// What every character of the levels carries: the rifle, full health at
// every difficulty, arms of that metatype (-1 for none), no turret.
contentkit::CharacterFields CharacterOf(std::uint32_t characterFlags, std::int32_t health, std::int32_t arms)
{
    contentkit::CharacterFields fields;
    fields.words[Structs::Character::kCharacterFlags] = static_cast<std::int32_t>(characterFlags);
    fields.words[Structs::Character::kFPArmsMetatype] = arms;
    fields.words[Structs::Character::kTurretWeaponMetatype] = -1;
    fields.words[Structs::Character::kHealth] = health;
    fields.words[Structs::Character::kAvailableWeaponLimit] = 1;
    fields.healthPerDifficulty.assign(Structs::Character::kDifficulties, health);
    fields.weaponMetatypes = {kMetatypeRifle};
    return fields;
}

// The player, with its first-person arms.
Bytes PlayerRecord(const std::int32_t (&position)[3])
{
    const contentkit::BasicFields basic = Placed(GameObject::kTypeCharacter, kMetatypePlayer, "Player", position);
    const contentkit::CharacterFields fields = CharacterOf(Character::kCharacterPlayer, kPlayerHealth, kMetatypePlayerArms);
    return Record(basic, contentkit::BuildCharacterFields(fields));
}

// A soldier: the awareness and path follower of the AI, kept on the ground
// (the navigation mesh), and senses that reach across a room.
Bytes SoldierRecord(const ContentSources::Enemy& enemy)
{
    contentkit::BasicFields basic = Placed(GameObject::kTypeCharacter, kMetatypeSoldier, enemy.name, enemy.at);
    basic.flags |= GameObject::kFlagKeepOnGround;
    basic.rotation[1] = enemy.facing;
    contentkit::CharacterFields fields = CharacterOf(Character::kCharacterKeepsAwareness, kSoldierHealth, -1);
    fields.words[Structs::Character::kFaction] = enemy.team;
    fields.words[Structs::Character::kSightRange] = kSoldierSightRange;
    fields.words[Structs::Character::kFieldOfView] = kSoldierFieldOfView;
    fields.words[Structs::Character::kHearingRange] = kSoldierHearingRange;
    fields.words[Structs::Character::kAttackRange] = kSoldierSightRange;
    fields.words[Structs::Character::kWeaponRange] = kSoldierSightRange;
    return Record(basic, contentkit::BuildCharacterFields(fields));
}

// A pick-up of the rifle's ammunition or of frag grenades, taken within its
// radius of whoever walks over it.
Bytes PickupRecord(const ContentSources::Pickup& pickup)
{
    contentkit::BasicFields basic = Placed(GameObject::kTypePickableObject, kMetatypePickup, pickup.name, pickup.at);
    basic.flags |= GameObject::kFlagKeepOnGround;
    contentkit::PickableObjectFields fields;
    fields.kinds = {pickup.grenades ? kItemFragGrenades : kItemRifleAmmunition};
    fields.amounts = {pickup.amount};
    fields.radius = kPickupRadius;
    return Record(basic, contentkit::BuildPickableObjectFields(fields));
}

// A multiplayer spawn point of its team, serving every game mode: the
// match's start deals these out to the team's players, and respawns choose
// among them.
Bytes SpawnRecord(const ContentSources::Spawn& spawn)
{
    contentkit::BasicFields basic =
        Placed(SpawnPointMP::kTypeSpawnPointMP, World::kTeamSpawnMetatype, spawn.name, spawn.at);
    basic.rotation[1] = spawn.facing;
    contentkit::SpawnPointMPFields fields;
    fields.modeMask = (1u << SpawnPointMP::kModeCount) - 1u;
    fields.team = spawn.team;
    return Record(basic, contentkit::BuildSpawnPointMPFields(fields));
}

} // namespace

contentkit::SceneSpec PlayerArmsModel()
{
    contentkit::SceneSpec model;
    contentkit::SceneCamera camera;
    camera.name = "FPSCamCutscene";
    camera.position[1] = kPlayerEyeHeight;
    model.cameras.push_back(camera);
    contentkit::SceneMarker spine;
    spine.name = "Bip01_Spine";
    spine.position[1] = kPlayerEyeHeight;
    model.markers.push_back(spine);
    return model;
}

std::vector<Bytes> LevelMetatypes(std::int32_t armsModel)
{
    std::vector<Bytes> records(kMetatypeCount);
    const std::int32_t nowhere[3] = {0, 0, 0};
    records[kMetatypePlayer] = PlayerRecord(nowhere);
    contentkit::BasicFields arms = Basic(GameObject::kTypeFPArms, kMetatypePlayerArms, "PlayerArms");
    arms.modelResourceId = armsModel;
    arms.flags |= GameObject::kFlagNotPooledModel;
    contentkit::FPArmsFields armsFields;
    std::copy(std::begin(kArmsWords), std::end(kArmsWords), armsFields.words);
    records[kMetatypePlayerArms] = Record(arms, contentkit::BuildFPArmsFields(armsFields));
    records[kMetatypeRifle] =
        Record(Basic(GameObject::kTypeWeapon, kMetatypeRifle, "Rifle"), contentkit::BuildWeaponFields({}));
    ContentSources::Enemy soldier;
    soldier.name = "Soldier";
    records[kMetatypeSoldier] = SoldierRecord(soldier);
    ContentSources::Pickup pickup;
    pickup.name = "Pickup";
    records[kMetatypePickup] = PickupRecord(pickup);
    return records;
}

Bytes BuildLevelGmap(const ContentSources::Level& level)
{
    // A multiplayer map's players are made by the match, at its spawn
    // points.
    std::vector<Bytes> placed;
    if (!level.multiplayer)
        placed.push_back(PlayerRecord(level.start));
    for (const ContentSources::Spawn& spawn : level.spawns)
        placed.push_back(SpawnRecord(spawn));
    for (const ContentSources::Enemy& enemy : level.enemies)
        placed.push_back(SoldierRecord(enemy));
    for (const ContentSources::Pickup& pickup : level.pickups)
        placed.push_back(PickupRecord(pickup));
    return contentkit::BuildFramedRecords(placed);
}
