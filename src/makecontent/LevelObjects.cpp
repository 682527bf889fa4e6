#include "makecontent/LevelObjects.h"

#include "makecontent/LevelGeometry.h"

#include "characters/Character.h"
#include "contentkit/Conditions.h"
#include "contentkit/DopeFileWriter.h"
#include "contentkit/FramedRecords.h"
#include "contentkit/ObjectStateWriter.h"
#include "contentkit/ObjectRecordWriter.h"
#include "contentkit/PhysicsFileWriter.h"
#include "characters/AnimDope.h"
#include "objects/GameObject.h"
#include "records/Character.h"
#include "weapons/Objective.h"
#include "weapons/SpawnPointMP.h"
#include "world/World.h"
#include "weapons/TriggerZone.h"
#include "multiplayer/WorldSynchronizer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

namespace {

using contentkit::Bytes;

constexpr std::int32_t kPlayerHealth = 100;

// The game's sides: 1 the player's, 2 its enemies. A character's threat
// weight (per cent) scales the score the other side's target choice gives
// it; from 1 the other side's awareness tracks it.
constexpr std::int32_t kPlayerFaction = 1;
constexpr std::int32_t kRemotePlayerFaction = 2;
constexpr std::int32_t kThreatWeight = 100;
// A soldier's target choice: a score up to this within its sight, more the
// nearer, and as much again for the player.
constexpr std::int32_t kSoldierThreatScore = 100;
// The flag of the characters that the other side's target choice and
// sight take in (the same that flashes blind).
constexpr std::uint32_t kSeenInCombat = GameObject::kFlagFlashBlindable;
constexpr std::int32_t kSoldierHealth = 100;
// World units, and degrees of the soldiers' view.
constexpr std::int32_t kSoldierHearingRange = 1500;
constexpr std::int32_t kSoldierFieldOfView = 90;
// Degrees of the player's view that its awareness table is filled from:
// wider than the screen, so that every soldier on screen is listed.
constexpr std::int32_t kPlayerFieldOfView = 180;
// A soldier's shot, the distance at which it stops walking towards its
// target, and the range of its target searches' interval (ms).
constexpr std::int32_t kSoldierShotDamage = 8;
constexpr std::int32_t kSoldierApproach = 500;
constexpr float kSoldierSpineHeight = 110.0f;
constexpr std::int32_t kSoldierTargetSearchMs[2] = {200, 400};
// The prefix of the soldier's clips, which finds its model's animation folder.
constexpr const char* kSoldierAnimationPrefix = "tp_";
// A pick-up's item kinds: ammunition of a type (the rifle's is the first),
// and frag grenades.
constexpr std::int32_t kItemRifleAmmunition = 0;
constexpr std::int32_t kItemPistolAmmunition = 1;
constexpr std::int32_t kItemFragGrenades = 9;
// The weapon record's fields the rifle gives, by field number: its ammunition
// type, the damage of a hit near and far with where the falloff starts (-1:
// none), its pellets and its clip.
constexpr std::int32_t kWeaponAmmoType = 9;
constexpr std::int32_t kWeaponRearHitPercent = 14;
// The tracer's streak: its length and its width in units.
constexpr std::int32_t kWeaponTracerLength = 15;
constexpr std::int32_t kWeaponTracerWidth = 17;
// Every how many shots one places its impact (0: none).
constexpr std::int32_t kWeaponEffectInterval = 42;
constexpr std::int32_t kWeaponDamage = 58;
constexpr std::int32_t kWeaponFalloffStart = 59;
constexpr std::int32_t kWeaponFarDamage = 61;
constexpr std::int32_t kWeaponPellets = 62;
constexpr std::int32_t kWeaponClip = 63;
// The view aimed down the sights: its field of view in degrees and the
// milliseconds of the blend to it.
constexpr std::int32_t kWeaponAimFov = 45;
constexpr std::int32_t kWeaponAimTime = 50;
constexpr float kModelDegreesToRadians = 0.017453292519943295f;
// The player's automaton: the trigger held, the time in the state, and the
// character's one shot.
constexpr std::int32_t kConditionTriggerHeld = 313;
constexpr std::int32_t kConditionMsInState = 12;
constexpr std::int32_t kActionFireOnce = 53;
// Its rounds and its reload: the rounds in the current clip, the reload
// asked for (pending action 4, set by the reload key), the clip filled from
// the reserve (argument 0: up to its capacity) and the reload ended, after
// the milliseconds a reload takes.
constexpr std::int32_t kConditionClipAmmo = 376;
constexpr std::int32_t kConditionReloading = 317;
constexpr std::int32_t kActionRefillClip = 55;
constexpr std::int32_t kActionEndReload = 66;
constexpr std::int32_t kReloadMs = 500;
// The player's death: its health as a whole number, the death animation's
// kinds that a death raises (1 to 6; a life starts at none), a multiplayer
// game, and the level script's death menu; the menu waits while the death
// camera falls.
constexpr std::int32_t kConditionHealth = 173;
constexpr std::int32_t kConditionDeathKinds[] = {241, 242, 243, 244, 245, 246};
constexpr std::int32_t kConditionMultiplayerGame = 70;
constexpr std::int32_t kActionShowDeathMenu = 315;
constexpr std::int32_t kDeathMenuDelayMs = 2000;
// The state's own clip has played to its end (which also stops its loop).
constexpr std::int32_t kConditionAnimationDone = 22;
// A throw: the grenade taken in hand (pending action 15), the hand empty
// (or the fuse run out in it, which lets it go), the throw ended (action
// 71, which moves the choice on when the stock of the kind is spent), and
// a grenade still in hand put away with the action ended.
constexpr std::int32_t kConditionThrowing = 342;
constexpr std::int32_t kConditionHandLetGo = 341;
constexpr std::int32_t kActionEndThrow = 71;
constexpr std::int32_t kActionPutAwayHeld = 62;
// A thrown kind's fuse run out (or its rest reached), its effect placed
// where it is, and the object out of play.
constexpr std::int32_t kConditionFuseOver = 391;
constexpr std::int32_t kActionSpawnHere = 330;
constexpr std::int32_t kActionLeavePlay = 326;
// The grenade types of a character's stock: the frag is the first.
constexpr std::size_t kGrenadeTypeFrag = 0;
// A thrown kind's body: a 10 cm box of 0.4 kg that bounces a little.
constexpr float kGrenadeHalfSize = 0.05f;
constexpr float kGrenadeMass = 0.4f;
constexpr float kGrenadeRestitution = 0.3f;
// Dope frames run at 30 a second.
constexpr std::int32_t kDopeFramesPerSecond = 30;
constexpr std::int32_t kPickupRadius = 60;
// A zone's fixed event that is no number: its events count who is inside.
constexpr std::int32_t kEventIsInsideCount = -1;
// The object state type that runs its entry action, and the conditions and
// actions of a checkpoint's automaton: the zone's event 1 taken, and the
// checkpoint saved at the player's place (argument 0).
constexpr std::int32_t kStateRunsAction = 10;
constexpr std::int32_t kConditionEvent1 = 54;
constexpr std::int32_t kActionSaveCheckpoint = 321;
// A weapon pick-up's conditions and action: the player's distance on the
// ground, whether the pick-up is enabled (still lying there), and the
// player taking the weapon of the pick-up's slot (argument 0).
constexpr std::int32_t kConditionPlayerDistance = 284;
constexpr std::int32_t kConditionEnabled = 30;
constexpr std::int32_t kActionTakeRackWeapon = 296;
// The rifle's fields as the metatypes file holds them; its word 72 is the
// HUD's rack icon of it and 87 its weapon id.
constexpr std::int32_t kWeaponRackIconWord = 72;
constexpr std::int32_t kWeaponIdWord = 87;
// The weapon's class (word 86): 1, the pistols.
constexpr std::int32_t kWeaponClassWord = 86;
constexpr std::int32_t kWeaponClassPistol = 1;
// How far an ambient sound keeps its full level, in world units.
constexpr std::int32_t kAmbienceAttenuation = 1000;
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

// What every character of the levels carries: the rifle (then, for a
// multiplayer outfit, the pistol, which only a match's loadout puts in hand:
// the first weapon alone is available), full health at every difficulty,
// arms of that metatype (-1 for none), no turret.
contentkit::CharacterFields CharacterOf(std::uint32_t characterFlags, std::int32_t health, std::int32_t arms,
                                        bool pistol = false)
{
    contentkit::CharacterFields fields;
    fields.words[Structs::Character::kCharacterFlags] = static_cast<std::int32_t>(characterFlags);
    fields.words[Structs::Character::kFPArmsMetatype] = arms;
    fields.words[Structs::Character::kTurretWeaponMetatype] = -1;
    fields.words[Structs::Character::kHealth] = health;
    fields.words[Structs::Character::kAvailableWeaponLimit] = 1;
    fields.healthPerDifficulty.assign(Structs::Character::kDifficulties, health);
    fields.weaponMetatypes = {kMetatypeRifle};
    if (pistol)
        fields.weaponMetatypes.push_back(kMetatypePistol);
    return fields;
}

// The player, with its first-person arms, on the side the game's enemies
// fight; it counts as a threat to them, so their awareness follows it. It
// starts with the rifle's reserve, facing its way (degrees about y), and
// fires by its automaton.
Bytes PlayerRecord(const std::int32_t (&position)[3], std::int32_t facing, const PlayerResources& player)
{
    contentkit::BasicFields basic = Placed(GameObject::kTypeCharacter, kMetatypePlayer, kPlayerName, position);
    basic.rotation[1] = facing;
    // A campaign's player carries no network flag (that marks the characters
    // a match's synchroniser runs): its shots do their own damage, and its
    // awareness table is refreshed as any character's.
    basic.flags |= kSeenInCombat;
    if (player.automaton >= 0)
        basic.automatonIds = {player.automaton};
    // It keeps an awareness table of the enemies in its view: the HUD's
    // targets, and so the characters its shots can hit, are the ones listed.
    // It crouches (the crouch key, the HUD's crouch button).
    contentkit::CharacterFields fields =
        CharacterOf(Character::kCharacterPlayer | Character::kCharacterKeepsAwareness | Character::kCharacterCrouches,
                    kPlayerHealth, kMetatypePlayerArms);
    fields.words[Structs::Character::kFaction] = kPlayerFaction;
    fields.words[Structs::Character::kThreatWeight] = kThreatWeight;
    fields.words[Structs::Character::kFieldOfView] = kPlayerFieldOfView;
    if (!player.rifle.origin.empty()) {
        fields.initialAmmo = {player.rifle.reserve};
        fields.maxAmmo = {player.rifle.reserve};
    }
    // Its frag grenades, the first grenade type: what it starts with and the
    // most it carries, which a pick-up of grenades fills up to.
    if (!player.frag.origin.empty()) {
        fields.initialGrenades.assign(kGrenadeTypeFrag + 1, 0);
        fields.maxGrenades.assign(kGrenadeTypeFrag + 1, 0);
        fields.initialGrenades[kGrenadeTypeFrag] = player.frag.count;
        fields.maxGrenades[kGrenadeTypeFrag] = player.frag.carry;
    }
    return Record(basic, contentkit::BuildCharacterFields(fields));
}

// The character of a remote player in an outfit: the rifle and full health
// of the player, without first-person arms (it is seen from outside). It
// stands in the faction the player's fights, so that the local player's
// awareness, and with it the HUD's targets, take it in; the match's teams
// decide who may hurt whom.
Bytes OutfitRecord(std::int32_t metatype, const std::string& name, std::int32_t model, bool pistol)
{
    contentkit::BasicFields basic = Basic(GameObject::kTypeCharacter, metatype, name.c_str());
    // The soldier's body, whose head bone makes it a humanoid on every
    // device: its shots, hits and states are a player's, and the HUD and the
    // shots of others find its head and body on the screen.
    basic.modelResourceId = model;
    basic.flags |= GameObject::kFlagNotPooledModel;
    // It is driven by its player's device: it takes that device's network
    // state records (place, facing, weapon, stance), runs no AI of its own,
    // and its shots here hurt nobody (the shooter's device judges them).
    basic.flags |= GameObject::kFlagHumanControlled;
    contentkit::CharacterFields fields = CharacterOf(0, kPlayerHealth, -1, pistol);
    fields.words[Structs::Character::kFaction] = kRemotePlayerFaction;
    return Record(basic, contentkit::BuildCharacterFields(fields));
}

// A soldier: the awareness and path follower of the AI, kept on the ground
// (the navigation mesh), senses from its source, and the automaton of its
// behaviour (its AI profile names the behaviour). A patrol's initial target
// names its route's points, which its automaton walks in turn, looping.
Bytes SoldierRecord(const ContentSources::Enemy& enemy, const SoldierResources& soldiers)
{
    contentkit::BasicFields basic = Placed(GameObject::kTypeCharacter, kMetatypeSoldier, enemy.name, enemy.at);
    // It keeps its room stepping while no one looks into it, so that it
    // holds its post or walks its round out of the player's view too.
    basic.flags |= GameObject::kFlagKeepOnGround | GameObject::kFlagRoomActivator | kSeenInCombat;
    basic.rotation[1] = enemy.facing;
    basic.modelResourceId = soldiers.model;
    basic.flags |= GameObject::kFlagNotPooledModel;
    const std::int32_t automaton = enemy.patrols ? soldiers.patrol : soldiers.guard;
    if (automaton >= 0)
        basic.automatonIds = {automaton};
    basic.automatonProfileName = enemy.patrols ? "patrol" : "guard";
    // Its states' animations are the third-person clips of its model's
    // animation folder ("die" is "tp_die").
    basic.automatonName = kSoldierAnimationPrefix;
    if (enemy.patrols) {
        basic.initialTargetName = PatrolRouteName(enemy.name);
        basic.targetListLoops = 1;
    }
    // Its body follows its facing frame by frame (a shot fired while the
    // body still lags the facing goes astray). It bleeds: the player's hits
    // on it show on the HUD.
    contentkit::CharacterFields fields = CharacterOf(
        Character::kCharacterKeepsAwareness | Character::kCharacterSmoothTurn | Character::kCharacterBleeds,
        kSoldierHealth, -1);
    fields.words[Structs::Character::kFaction] = enemy.team;
    fields.words[Structs::Character::kThreatWeight] = kThreatWeight;
    fields.words[Structs::Character::kThreatRange] = enemy.sight;
    fields.words[Structs::Character::kRangeScore] = kSoldierThreatScore;
    fields.words[Structs::Character::kPlayerBonus] = kSoldierThreatScore;
    fields.words[Structs::Character::kSightRange] = enemy.sight;
    fields.words[Structs::Character::kFieldOfView] = kSoldierFieldOfView;
    fields.words[Structs::Character::kHearingRange] = kSoldierHearingRange;
    fields.words[Structs::Character::kAttackRange] = enemy.sight;
    fields.words[Structs::Character::kWeaponRange] = enemy.sight;
    fields.words[Structs::Character::kWeaponDamage] = kSoldierShotDamage;
    // Walking towards its target ends this far from it.
    fields.words[Structs::Character::kUnarmedRange] = kSoldierApproach;
    fields.words[Structs::Character::kTargetSearchMin] = kSoldierTargetSearchMs[0];
    fields.words[Structs::Character::kTargetSearchMax] = kSoldierTargetSearchMs[1];
    // The same chance to hit at every distance it sees.
    fields.hitChances = {enemy.accuracy};
    fields.hitChanceDistances = {enemy.sight};
    return Record(basic, contentkit::BuildCharacterFields(fields));
}

// A point of a patrol: a plain object, shown nowhere, only a place to walk to.
Bytes PatrolPointRecord(const std::string& name, const std::int32_t (&at)[3])
{
    contentkit::BasicFields basic = Placed(GameObject::kTypePlain, kMetatypePatrolPoint, name, at);
    basic.flags &= ~GameObject::kFlagVisible;
    return contentkit::BuildBasicRecord(basic);
}

// An impact mark: a plain object drawn with its own model, made only into
// the level's pool.
Bytes ImpactRecord(std::int32_t model)
{
    contentkit::BasicFields basic = Basic(GameObject::kTypePlain, kMetatypeImpact, "Impact");
    basic.modelResourceId = model;
    basic.flags |= GameObject::kFlagNotPooledModel;
    return contentkit::BuildBasicRecord(basic);
}

// A kind the code makes by its fixed number: a plain object, hidden, of no
// model.
Bytes FixedKindRecord(std::int32_t metatype, const char* name)
{
    contentkit::BasicFields basic = Basic(GameObject::kTypePlain, metatype, name);
    basic.flags &= ~GameObject::kFlagVisible;
    return contentkit::BuildBasicRecord(basic);
}

// A thrown kind: a grenade of its record's damage (what a knife's hit or a
// frag's blast takes), its fuse (negative: it goes off at rest), flying on
// the body of the physics file given and drawn with the model given (-1:
// none), run by its automaton.
Bytes ThrownRecord(std::int32_t metatype, const char* name, std::int32_t damage, std::int32_t fuse,
                   bool settleOnCharacterHit, std::int32_t automaton, const PlayerResources& player)
{
    contentkit::BasicFields basic = Basic(GameObject::kTypeGrenade, metatype, name);
    basic.damage = damage;
    basic.physicsResourceId = player.grenadeBody;
    if (player.grenadeModel >= 0) {
        basic.modelResourceId = player.grenadeModel;
        basic.flags |= GameObject::kFlagNotPooledModel;
    }
    if (automaton >= 0)
        basic.automatonIds = {automaton};
    contentkit::GrenadeFields fields;
    fields.settleOnCharacterHit = settleOnCharacterHit ? 1 : 0;
    fields.fuseTime = fuse;
    return Record(basic, contentkit::BuildGrenadeFields(fields));
}

// A blast's effect: a plain object drawn with the blast's model where the
// blast went off, for a moment.
Bytes EffectRecord(std::int32_t metatype, const char* name, const PlayerResources& player)
{
    contentkit::BasicFields basic = Basic(GameObject::kTypePlain, metatype, name);
    if (player.blastModel >= 0) {
        basic.modelResourceId = player.blastModel;
        basic.flags |= GameObject::kFlagNotPooledModel;
    } else {
        basic.flags &= ~GameObject::kFlagVisible;
    }
    if (player.effectAutomaton >= 0)
        basic.automatonIds = {player.effectAutomaton};
    return contentkit::BuildBasicRecord(basic);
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

contentkit::WeaponRecordFields RifleFields()
{
    return {};
}

std::int32_t RifleWord(std::int32_t word)
{
    const contentkit::WeaponRecordFields rifle = RifleFields();
    const auto found = rifle.words.find(word);
    return found != rifle.words.end() ? found->second : 0;
}

// A single weapon pick-up (the rack kind of one slot) of the rifle with its
// rounds, run by its automaton; it puts out nothing of its own.
Bytes WeaponPickupRecord(const ContentSources::WeaponPickup& weapon, std::int32_t automaton)
{
    contentkit::BasicFields basic =
        Placed(GameObject::kTypeWeaponRackAlt, kMetatypeWeaponPickup, weapon.name, weapon.at);
    if (automaton >= 0)
        basic.automatonIds = {automaton};
    contentkit::WeaponRackFields fields;
    fields.slotRounds = {weapon.rounds};
    fields.slotIcons = {RifleWord(kWeaponRackIconWord)};
    fields.slotWeaponIds = {RifleWord(kWeaponIdWord)};
    return Record(basic, contentkit::BuildWeaponRackFields(fields));
}

// A trigger zone filling the box (its cube reaches half its scale either
// side of its centre; the scale in percent is the box's size in units, kept
// as x, z, y as every object's record keeps it), watching the player;
// whoever walks in raises its events, numbered by how many are inside. An
// automaton resource (-1 none) answers them.
Bytes ZoneRecord(const std::string& name, const ContentSources::Box& box, std::int32_t automaton = -1)
{
    std::int32_t centre[3] = {};
    for (int axis = 0; axis < 3; ++axis)
        centre[axis] = (box.low[axis] + box.high[axis]) / 2;
    contentkit::BasicFields basic = Placed(GameObject::kTypeTriggerZone, kMetatypeZone, name, centre);
    constexpr int kRecordAxes[3] = {0, 2, 1};
    for (int axis = 0; axis < 3; ++axis)
        basic.scale[kRecordAxes[axis]] = box.high[axis] - box.low[axis];
    if (automaton >= 0)
        basic.automatonIds = {automaton};
    contentkit::TriggerZoneFields fields;
    fields.firstPrefixes = {kPlayerName};
    fields.values[TriggerZone::kFieldFixedEvent] = kEventIsInsideCount;
    return Record(basic, contentkit::BuildTriggerZoneFields(fields));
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

// An ambient sound looping its sound, whose ring reaches the farthest corner
// of the level's rooms (reach, in world units): the sound manager plays it as
// soon as the level's listener is in place, wherever it is.
Bytes AmbienceRecord(const ContentSources::Ambience& ambience, std::int32_t reach)
{
    const contentkit::BasicFields basic =
        Placed(GameObject::kTypeAmbientSound, kMetatypeAmbience, ambience.name, ambience.at);
    contentkit::AmbientSoundFields fields;
    fields.attenuationDistance = kAmbienceAttenuation;
    fields.outerRadius = reach;
    fields.soundId = ambience.soundId;
    return Record(basic, contentkit::BuildAmbientSoundFields(fields));
}

// How far the farthest corner of the level's rooms lies from the point, in
// whole world units rounded up.
std::int32_t FarthestCorner(const ContentSources::Level& level, const std::int32_t (&at)[3])
{
    double farthest = 0.0;
    for (const ContentSources::Room& room : level.rooms) {
        double squared = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            const double low = room.box.low[axis] - at[axis];
            const double high = room.box.high[axis] - at[axis];
            squared += std::max(low * low, high * high);
        }
        farthest = std::max(farthest, squared);
    }
    return static_cast<std::int32_t>(std::ceil(std::sqrt(farthest)));
}

} // namespace

std::string ModelPartImage(const ContentSources::Model& model, std::uint32_t colour)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06x", colour & 0xFFFFFFu);
    return model.name + "_" + hex + ".png";
}

std::vector<std::uint32_t> ModelColours(const ContentSources::Model& model)
{
    std::vector<std::uint32_t> colours;
    for (const ContentSources::ModelPart& part : model.parts)
        if (std::find(colours.begin(), colours.end(), part.colour) == colours.end())
            colours.push_back(part.colour);
    return colours;
}

namespace {

// A model source's bones and boxes added to the model: a material of its own
// per colour over a copy of the surface effect sampling that colour's
// picture, and a node per bone at its point carrying its parts' boxes in its
// own space; a bone without parts is a marker. Without a surface effect (no
// level has rooms) every bone is a marker.
void AddModelParts(const ContentSources::Model& source,
                   const zanith::bsdb::EffectDatabaseBuilder::Effect& surfaceEffect, contentkit::SceneSpec& model)
{
    const bool drawn = !surfaceEffect.name.empty();
    const std::vector<std::uint32_t> colours = ModelColours(source);
    const std::uint32_t firstMaterial = static_cast<std::uint32_t>(model.materials.size());
    if (drawn)
        for (const std::uint32_t colour : colours) {
            const std::string image = ModelPartImage(source, colour);
            const std::string name = image.substr(0, image.size() - 4);
            zanith::bsdb::EffectDatabaseBuilder::Effect effect = surfaceEffect;
            effect.id = effect.name = name + "-fx";
            for (auto& parameter : effect.parameters)
                if (!parameter.images.empty())
                    parameter.images = {image};
            model.materials.push_back({name, static_cast<std::uint32_t>(model.effects.size())});
            model.effects.push_back(effect);
        }
    for (std::size_t b = 0; b < source.bones.size(); ++b) {
        const ContentSources::ModelBone& bone = source.bones[b];
        contentkit::SceneTopNode node;
        node.name = bone.node;
        for (int axis = 0; axis < 3; ++axis)
            node.position[axis] = static_cast<float>(bone.at[axis]);
        for (const ContentSources::ModelPart& part : source.parts) {
            if (part.bone != b || !drawn)
                continue;
            float low[3];
            float high[3];
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = static_cast<float>(part.box.low[axis] - bone.at[axis]);
                high[axis] = static_cast<float>(part.box.high[axis] - bone.at[axis]);
            }
            const auto colour = std::find(colours.begin(), colours.end(), part.colour);
            AddBoxQuads(low, high, firstMaterial + static_cast<std::uint32_t>(colour - colours.begin()), node.quads);
        }
        if (!node.quads.empty()) {
            model.nodes.push_back(std::move(node));
            continue;
        }
        contentkit::SceneMarker marker;
        marker.name = node.name;
        std::copy(node.position, node.position + 3, marker.position);
        model.markers.push_back(marker);
    }
}

bool HasNode(const contentkit::SceneSpec& model, const std::string& name)
{
    return std::any_of(model.nodes.begin(), model.nodes.end(),
                       [&](const contentkit::SceneTopNode& n) { return n.name == name; }) ||
           std::any_of(model.markers.begin(), model.markers.end(),
                       [&](const contentkit::SceneMarker& m) { return m.name == name; });
}

} // namespace

contentkit::SceneSpec PlayerArmsModel(const ContentSources::Model* source,
                                      const zanith::bsdb::EffectDatabaseBuilder::Effect& surfaceEffect)
{
    contentkit::SceneSpec model;
    contentkit::SceneCamera camera;
    camera.name = "FPSCamCutscene";
    camera.position[1] = kPlayerEyeHeight;
    // The game turns the arms' model by the player's yaw so that its +z is
    // the way the player walks (the forward vector of a yaw of 0): the view
    // looks there too.
    camera.direction[2] = 1.0f;
    model.cameras.push_back(camera);
    if (source)
        AddModelParts(*source, surfaceEffect, model);
    // A weapon's own model hangs on the arms' origin, so that its points are
    // the arms' own.
    if (!HasNode(model, kWeaponHoldNode)) {
        contentkit::SceneMarker hold;
        hold.name = kWeaponHoldNode;
        model.markers.push_back(hold);
    }
    // The arms sway the spine: a source that gives none gets it at the eye.
    if (!HasNode(model, "Bip01_Spine")) {
        contentkit::SceneMarker spine;
        spine.name = "Bip01_Spine";
        spine.position[1] = kPlayerEyeHeight;
        model.markers.insert(model.markers.begin(), spine);
    }
    return model;
}

namespace {

// The joints the game's hit zones are drawn between, in the soldier's own
// space (it faces +z, its right on -x): the shoulders, about which the
// body's box is taken, and the calves and feet, about which the legs' is.
std::vector<contentkit::SceneMarker> SoldierLimbs()
{
    const struct
    {
        const char* name;
        float at[3];
    } joints[] = {{"Bip01_R_UpperArm", {-22.0f, 140.0f, 0.0f}}, {"Bip01_L_UpperArm", {22.0f, 140.0f, 0.0f}},
                  {"Bip01_R_Calf", {-12.0f, 45.0f, 0.0f}},      {"Bip01_L_Calf", {12.0f, 45.0f, 0.0f}},
                  {"Bip01_R_Foot", {-12.0f, 5.0f, 0.0f}},       {"Bip01_L_Foot", {12.0f, 5.0f, 0.0f}}};
    std::vector<contentkit::SceneMarker> limbs;
    for (const auto& joint : joints) {
        contentkit::SceneMarker marker;
        marker.name = joint.name;
        std::copy(joint.at, joint.at + 3, marker.position);
        limbs.push_back(marker);
    }
    return limbs;
}

} // namespace

contentkit::SceneSpec SoldierModel(const zanith::bsdb::EffectDatabaseBuilder::Effect& surfaceEffect,
                                   const std::string& picture, const ContentSources::Model* source)
{
    contentkit::SceneSpec model;
    if (source && !surfaceEffect.name.empty()) {
        AddModelParts(*source, surfaceEffect, model);
        for (const contentkit::SceneMarker& limb : SoldierLimbs())
            if (!HasNode(model, limb.name))
                model.markers.push_back(limb);
        return model;
    }
    model.markers = SoldierLimbs();
    if (picture.empty()) {
        contentkit::SceneMarker head;
        head.name = "Bip01_Head";
        head.position[1] = kPlayerEyeHeight;
        contentkit::SceneMarker spine;
        spine.name = "Bip01_Spine";
        spine.position[1] = kSoldierSpineHeight;
        model.markers.insert(model.markers.begin(), {head, spine});
        return model;
    }
    zanith::bsdb::EffectDatabaseBuilder::Effect effect = surfaceEffect;
    effect.id = effect.name = "soldier-fx";
    for (auto& parameter : effect.parameters)
        if (!parameter.images.empty())
            parameter.images = {picture};
    model.effects = {effect};
    model.materials = {{"soldier", 0}};
    // Boxes in each bone's own space, in world units: the head around the
    // eyes; the torso from the hips to the shoulders, the legs below it.
    contentkit::SceneTopNode head;
    head.name = "Bip01_Head";
    head.position[1] = kPlayerEyeHeight;
    AddBoxQuads({-12.0f, -15.0f, -12.0f}, {12.0f, 20.0f, 12.0f}, 0, head.quads);
    contentkit::SceneTopNode spine;
    spine.name = "Bip01_Spine";
    spine.position[1] = kSoldierSpineHeight;
    const float hips = 90.0f - kSoldierSpineHeight;
    const float shoulders = 145.0f - kSoldierSpineHeight;
    AddBoxQuads({-25.0f, hips, -14.0f}, {25.0f, shoulders, 14.0f}, 0, spine.quads);
    for (const float side : {-1.0f, 1.0f})
        AddBoxQuads({side > 0 ? 3.0f : -21.0f, -kSoldierSpineHeight, -10.0f},
                    {side > 0 ? 21.0f : -3.0f, hips, 10.0f}, 0, spine.quads);
    model.nodes = {head, spine};
    return model;
}

contentkit::SceneSpec ImpactModel(const ContentSources::Model& source,
                                  const zanith::bsdb::EffectDatabaseBuilder::Effect& surfaceEffect)
{
    contentkit::SceneSpec model;
    AddModelParts(source, surfaceEffect, model);
    return model;
}

contentkit::ClipSpec ModelClipSpec(const ContentSources::Model& model, const ContentSources::ModelClip& clip,
                                   const contentkit::SceneSpec& written)
{
    contentkit::ClipSpec spec;
    for (const ContentSources::ModelKey& key : clip.keys)
        spec.times.push_back(key.time);
    for (const std::size_t b : clip.bones) {
        const ContentSources::ModelBone& bone = model.bones[b];
        contentkit::ClipTrack track;
        track.node = contentkit::SceneNodeUid(written, bone.node);
        if (track.node.empty())
            continue;
        for (const ContentSources::ModelKey& key : clip.keys)
            track.positions.push_back({static_cast<float>(bone.at[0]) + static_cast<float>(key.offset[0]),
                                       static_cast<float>(bone.at[1]) + static_cast<float>(key.offset[1]),
                                       static_cast<float>(bone.at[2]) + static_cast<float>(key.offset[2])});
        spec.tracks.push_back(track);
    }
    return spec;
}

std::string PatrolPointName(const std::string& soldier, std::size_t i)
{
    return soldier + "_patrol" + std::to_string(i);
}

std::string PatrolRouteName(const std::string& soldier)
{
    return soldier + "_patrol%d";
}

// The rifle's record: a clip of its size, the damage of a hit at every
// distance (no falloff), its rounds of ammunition type 0, the streak a
// shot of it draws, and a mark where every shot lands when it leaves marks.
Bytes RifleRecord(const ContentSources::Rifle& rifle, std::int32_t model)
{
    contentkit::WeaponRecordFields fields = RifleFields();
    if (!rifle.origin.empty())
        fields.words = {{kWeaponAmmoType, kItemRifleAmmunition},
                        {kWeaponRearHitPercent, 100},
                        {kWeaponTracerLength, rifle.tracerLength},
                        {kWeaponTracerWidth, rifle.tracerWidth},
                        {kWeaponEffectInterval, rifle.impactMarks > 0 ? 1 : 0},
                        {kWeaponDamage, rifle.damage},
                        {kWeaponFalloffStart, -1},
                        {kWeaponFarDamage, rifle.damage},
                        {kWeaponPellets, 1},
                        {kWeaponClip, rifle.clip},
                        {kWeaponAimFov, rifle.aimFov},
                        {kWeaponAimTime, rifle.aimTime}};
    // With a sight, the rifle has its own model, which carries the aim
    // camera.
    contentkit::BasicFields basic = Basic(GameObject::kTypeWeapon, kMetatypeRifle, "Rifle");
    if (rifle.hasSight && model >= 0)
        basic.modelResourceId = model;
    return Record(basic, contentkit::BuildWeaponFields(fields));
}

contentkit::SceneSpec RifleModel(const ContentSources::Rifle& rifle)
{
    contentkit::SceneSpec model;
    contentkit::SceneCamera sight;
    sight.name = "RifleSight";
    for (int axis = 0; axis < 3; ++axis)
        sight.position[axis] = static_cast<float>(rifle.sight[axis]);
    sight.fieldOfView = static_cast<float>(rifle.aimFov) * kModelDegreesToRadians;
    sight.direction[2] = 1.0f;
    model.cameras.push_back(sight);
    return model;
}

// The pistol: the rifle's kind of weapon with its own clip, damage, shot
// interval and streak, of the pistols' class, firing rounds of the second
// ammunition type, known by its multiplayer weapon id.
Bytes PistolRecord(const ContentSources::Rifle& pistol, std::int32_t weaponId)
{
    contentkit::WeaponRecordFields fields = RifleFields();
    fields.words = {{kWeaponAmmoType, kItemPistolAmmunition},
                    {kWeaponRearHitPercent, 100},
                    {kWeaponTracerLength, pistol.tracerLength},
                    {kWeaponTracerWidth, pistol.tracerWidth},
                    {kWeaponEffectInterval, 0},
                    {kWeaponDamage, pistol.damage},
                    {kWeaponFalloffStart, -1},
                    {kWeaponFarDamage, pistol.damage},
                    {kWeaponPellets, 1},
                    {kWeaponClip, pistol.clip},
                    {kWeaponClassWord, kWeaponClassPistol},
                    {kWeaponIdWord, weaponId}};
    return Record(Basic(GameObject::kTypeWeapon, kMetatypePistol, "Pistol"), contentkit::BuildWeaponFields(fields));
}

std::int32_t OutfitMetatype(std::size_t multiplayerMap, std::int32_t outfit)
{
    return kMetatypeCount + static_cast<std::int32_t>(multiplayerMap) * WorldSynchronizer::kOutfitCount + outfit;
}

std::vector<Bytes> LevelMetatypes(std::int32_t armsModel, const SoldierResources& soldiers,
                                  const PlayerResources& player, const std::vector<std::string>& multiplayerMaps)
{
    std::vector<Bytes> records(static_cast<std::size_t>(OutfitMetatype(multiplayerMaps.size(), 0)));
    const std::int32_t nowhere[3] = {0, 0, 0};
    records[kMetatypePlayer] = PlayerRecord(nowhere, 0, player);
    contentkit::BasicFields arms = Basic(GameObject::kTypeFPArms, kMetatypePlayerArms, "PlayerArms");
    arms.modelResourceId = armsModel;
    arms.flags |= GameObject::kFlagNotPooledModel;
    if (player.armsAutomaton >= 0) {
        arms.automatonIds = {player.armsAutomaton};
        arms.automatonName = kArmsAnimationPrefix;
    }
    contentkit::FPArmsFields armsFields;
    std::copy(std::begin(kArmsWords), std::end(kArmsWords), armsFields.words);
    records[kMetatypePlayerArms] = Record(arms, contentkit::BuildFPArmsFields(armsFields));
    records[kMetatypeRifle] = RifleRecord(player.rifle, player.rifleModel);
    ContentSources::Enemy soldier;
    soldier.name = "Soldier";
    records[kMetatypeSoldier] = SoldierRecord(soldier, soldiers);
    ContentSources::Pickup pickup;
    pickup.name = "Pickup";
    records[kMetatypePickup] = PickupRecord(pickup);
    records[kMetatypeZone] = ZoneRecord("Zone", ContentSources::Box{{0, 0, 0}, {100, 100, 100}});
    records[kMetatypePatrolPoint] = PatrolPointRecord("PatrolPoint", nowhere);
    ContentSources::Ambience ambience;
    ambience.name = "Ambience";
    ambience.soundId = 0;
    records[kMetatypeAmbience] = AmbienceRecord(ambience, 0);
    ContentSources::WeaponPickup weapon;
    weapon.name = "WeaponPickup";
    records[kMetatypeWeaponPickup] = WeaponPickupRecord(weapon, -1);
    records[kMetatypeImpact] = ImpactRecord(player.impactModel);
    if (!player.pistol.origin.empty())
        records[kMetatypePistol] = PistolRecord(player.pistol, player.pistolId);
    for (std::size_t map = 0; map < multiplayerMaps.size(); ++map)
        for (std::int32_t outfit = 0; outfit < WorldSynchronizer::kOutfitCount; ++outfit) {
            char name[16];
            std::snprintf(name, sizeof name, "_%02d", static_cast<int>(outfit));
            const std::int32_t metatype = OutfitMetatype(map, outfit);
            records[static_cast<std::size_t>(metatype)] =
                OutfitRecord(metatype, "SlaveMP" + multiplayerMaps[map] + name, soldiers.model,
                             !player.pistol.origin.empty());
        }
    // The thrown kinds and their effects, where the frag is given.
    std::vector<std::pair<std::int32_t, Bytes>> thrown;
    if (!player.frag.origin.empty()) {
        const ContentSources::Grenade& frag = player.frag;
        thrown.emplace_back(weapons::kMetatypeFragEffect,
                            EffectRecord(weapons::kMetatypeFragEffect, "FragBlast", player));
        thrown.emplace_back(weapons::kMetatypePlayerFragGrenade,
                            ThrownRecord(weapons::kMetatypePlayerFragGrenade, "PlayerFragGrenade", frag.damage,
                                         frag.fuse, false, player.fragAutomaton, player));
        thrown.emplace_back(weapons::kMetatypeFragGrenade,
                            ThrownRecord(weapons::kMetatypeFragGrenade, "FragGrenade", frag.damage, frag.fuse, false,
                                         player.fragAutomaton, player));
    }
    if (!player.flash.origin.empty()) {
        thrown.emplace_back(weapons::kMetatypeFlashEffect,
                            EffectRecord(weapons::kMetatypeFlashEffect, "FlashBlast", player));
        thrown.emplace_back(weapons::kMetatypeFlashGrenade,
                            ThrownRecord(weapons::kMetatypeFlashGrenade, "FlashGrenade", 0, player.flash.fuse, false,
                                         player.flashAutomaton, player));
    }
    // The knife stops where it strikes a character, and leaves play once
    // it lies still.
    if (!player.knife.origin.empty())
        thrown.emplace_back(weapons::kMetatypeThrowingKnife,
                            ThrownRecord(weapons::kMetatypeThrowingKnife, "ThrowingKnife", player.knife.damage, -1,
                                         true, player.knifeAutomaton, player));
    for (auto& [metatype, record] : thrown) {
        if (records.size() <= static_cast<std::size_t>(metatype))
            records.resize(static_cast<std::size_t>(metatype) + 1);
        records[static_cast<std::size_t>(metatype)] = std::move(record);
    }
    const std::pair<std::int32_t, const char*> fixedKinds[] = {
        {kMetatypeMaterial7Impact, "ImpactMaterial7"},
        {kMetatypePlayerLeftHandProp, "PlayerLeftHandProp"},
        {kMetatypePlayerRightHandProp, "PlayerRightHandProp"},
        {kMetatypeHiddenLevelObject, "HiddenLevelObject"}};
    // The numbers between hold no kind: their entries stay empty.
    if (records.size() <= static_cast<std::size_t>(kMetatypeHiddenLevelObject))
        records.resize(static_cast<std::size_t>(kMetatypeHiddenLevelObject) + 1);
    for (const auto& [metatype, name] : fixedKinds)
        records[static_cast<std::size_t>(metatype)] = FixedKindRecord(metatype, name);
    return records;
}

Bytes BuildLevelGmap(const ContentSources::Level& level, std::int32_t checkpointAutomaton,
                     const SoldierResources& soldiers, const PlayerResources& player,
                     std::int32_t weaponAutomaton)
{
    // A multiplayer map's players are made by the match, at its spawn
    // points.
    std::vector<Bytes> placed;
    if (!level.multiplayer)
        placed.push_back(PlayerRecord(level.start, level.startFacing, player));
    for (const ContentSources::Spawn& spawn : level.spawns)
        placed.push_back(SpawnRecord(spawn));
    for (const ContentSources::Enemy& enemy : level.enemies)
        placed.push_back(SoldierRecord(enemy, soldiers));
    for (const ContentSources::Pickup& pickup : level.pickups)
        placed.push_back(PickupRecord(pickup));
    for (const ContentSources::Zone& exit : level.exits)
        placed.push_back(ZoneRecord(exit.name, exit.box));
    for (const ContentSources::Zone& checkpoint : level.checkpoints)
        placed.push_back(ZoneRecord(checkpoint.name, checkpoint.box, checkpointAutomaton));
    for (const ContentSources::Ambience& ambience : level.ambiences)
        placed.push_back(AmbienceRecord(ambience, FarthestCorner(level, ambience.at)));
    for (const ContentSources::Enemy& enemy : level.enemies)
        for (std::size_t i = 0; i < enemy.patrol.size(); ++i) {
            const std::int32_t at[3] = {enemy.patrol[i][0], enemy.patrol[i][1], enemy.patrol[i][2]};
            placed.push_back(PatrolPointRecord(PatrolPointName(enemy.name, i), at));
        }
    for (const ContentSources::WeaponPickup& weapon : level.weapons)
        placed.push_back(WeaponPickupRecord(weapon, weaponAutomaton));
    return contentkit::BuildFramedRecords(placed);
}

Bytes CheckpointAutomaton()
{
    namespace cond = contentkit::cond;
    contentkit::StateSpec waiting = contentkit::ObjectState(kStateRunsAction, {}, {cond::to(cond::var(kConditionEvent1), 1)});
    waiting.name = "waiting";
    contentkit::ObjectStateFields save;
    save.action = kActionSaveCheckpoint;
    contentkit::StateSpec saved = contentkit::ObjectState(kStateRunsAction, save);
    saved.name = "saved";
    return contentkit::BuildAutomaton({waiting, saved});
}

Bytes WeaponPickupAutomaton()
{
    namespace cond = contentkit::cond;
    contentkit::StateSpec lying = contentkit::ObjectState(
        kStateRunsAction, {}, {cond::to(cond::lt(cond::var(kConditionPlayerDistance), cond::k(kPickupRadius)), 1)});
    lying.name = "lying";
    contentkit::ObjectStateFields take;
    take.action = kActionTakeRackWeapon;
    take.actionParam = 0;
    contentkit::StateSpec taken =
        contentkit::ObjectState(kStateRunsAction, take, {cond::to(cond::var(kConditionEnabled), 0)});
    taken.name = "taken";
    return contentkit::BuildAutomaton({lying, taken});
}

Bytes PlayerAutomaton(std::int32_t fireInterval, bool throws)
{
    namespace cond = contentkit::cond;
    // A shot takes a round: with the clip empty the trigger fires nothing
    // until a reload has filled it.
    const auto firing = cond::and_(cond::var(kConditionTriggerHeld), cond::gt(cond::var(kConditionClipAmmo), cond::k(0)));
    const auto reloading = cond::var(kConditionReloading);
    const auto waited = cond::ge(cond::var(kConditionMsInState), cond::k(fireInterval));
    enum : std::int32_t { kReady, kFire, kFireAgain, kReloading, kRefill, kReloaded, kThrowing, kThrown, kPutAway };
    std::vector<std::vector<std::int32_t>> readyWays;
    // A grenade in hand comes first: a throw runs until it ends.
    if (throws)
        readyWays.push_back(cond::to(cond::var(kConditionThrowing), kThrowing));
    readyWays.push_back(cond::to(reloading, kReloading));
    readyWays.push_back(cond::to(firing, kFire));
    contentkit::StateSpec ready = contentkit::ObjectState(kStateRunsAction, {}, readyWays);
    ready.name = "ready";
    // Two shot states in turn, so that each shot enters a state anew: the
    // next one once the interval is over with the trigger still held and a
    // round left, else ready again.
    const auto shotState = [&](const char* name, std::int32_t next) {
        contentkit::ObjectStateFields shot;
        shot.action = kActionFireOnce;
        contentkit::StateSpec state = contentkit::ObjectState(
            kStateRunsAction, shot,
            {cond::to(cond::and_(waited, firing), next), cond::to(cond::and_(waited, cond::not_(firing)), kReady)});
        state.name = name;
        return state;
    };
    // The reload: the clip fills once the reload's time is over, unless it
    // was called off (a sprint ends it), then the reload ends.
    contentkit::StateSpec reload = contentkit::ObjectState(
        kStateRunsAction, {},
        {cond::to(cond::not_(reloading), kReady), cond::to(cond::ge(cond::var(kConditionMsInState), cond::k(kReloadMs)), kRefill)});
    reload.name = "reloading";
    contentkit::ObjectStateFields refillFields;
    refillFields.action = kActionRefillClip;
    refillFields.actionParam = 0;
    contentkit::StateSpec refill = contentkit::ObjectState(kStateRunsAction, refillFields, {cond::to(cond::k(1), kReloaded)});
    refill.name = "refill";
    contentkit::ObjectStateFields endFields;
    endFields.action = kActionEndReload;
    contentkit::StateSpec reloaded = contentkit::ObjectState(kStateRunsAction, endFields, {cond::to(cond::k(1), kReady)});
    reloaded.name = "reloaded";
    std::vector<contentkit::StateSpec> states = {
        ready, shotState("fire", kFireAgain), shotState("fire_again", kFire), reload, refill, reloaded};
    if (throws) {
        // The arms' throw clip lets the grenade go (or its fuse does, in the
        // hand); a hand that never lets go puts the grenade away, so that no
        // throw holds the player's hands for ever.
        contentkit::StateSpec throwing = contentkit::ObjectState(
            kStateRunsAction, {},
            {cond::to(cond::var(kConditionHandLetGo), kThrown),
             cond::to(cond::ge(cond::var(kConditionMsInState), cond::k(kThrowWaitMs)), kPutAway)});
        throwing.name = "throwing";
        contentkit::ObjectStateFields thrownFields;
        thrownFields.action = kActionEndThrow;
        contentkit::StateSpec thrown = contentkit::ObjectState(kStateRunsAction, thrownFields, {cond::to(cond::k(1), kReady)});
        thrown.name = "thrown";
        contentkit::ObjectStateFields putAwayFields;
        putAwayFields.action = kActionPutAwayHeld;
        contentkit::StateSpec putAway = contentkit::ObjectState(kStateRunsAction, putAwayFields, {cond::to(cond::k(1), kReady)});
        putAway.name = "put_away";
        states.insert(states.end(), {throwing, thrown, putAway});
    }
    // Dead in single player, whatever the hands were doing, the death menu
    // opens once the death camera has fallen; a player brought back to life
    // (a checkpoint's reload) is ready again. A match has its own death.
    const auto alive = cond::gt(cond::var(kConditionHealth), cond::k(0));
    auto deathKind = cond::var(kConditionDeathKinds[0]);
    for (std::size_t i = 1; i < std::size(kConditionDeathKinds); ++i)
        deathKind = cond::or_(deathKind, cond::var(kConditionDeathKinds[i]));
    const auto died = cond::and_(cond::and_(cond::not_(alive), deathKind),
                                 cond::not_(cond::var(kConditionMultiplayerGame)));
    const auto dying = static_cast<std::int32_t>(states.size());
    for (contentkit::StateSpec& state : states)
        state.transitions.insert(state.transitions.begin(), cond::to(died, dying));
    contentkit::StateSpec fallen =
        contentkit::ObjectState(kStateRunsAction, {},
                                {cond::to(alive, kReady),
                                 cond::to(cond::ge(cond::var(kConditionMsInState), cond::k(kDeathMenuDelayMs)), dying + 1)});
    fallen.name = "dying";
    contentkit::ObjectStateFields menuFields;
    menuFields.action = kActionShowDeathMenu;
    menuFields.actionParam = -1;
    contentkit::StateSpec dead = contentkit::ObjectState(kStateRunsAction, menuFields, {cond::to(alive, kReady)});
    dead.name = "dead";
    states.insert(states.end(), {fallen, dead});
    return contentkit::BuildAutomaton(states);
}

Bytes GrenadeAutomaton(std::int32_t blastAction, std::int32_t blastArgument, std::int32_t effect)
{
    namespace cond = contentkit::cond;
    std::vector<contentkit::StateSpec> states;
    const auto next = [&states] { return static_cast<std::int32_t>(states.size()) + 1; };
    contentkit::StateSpec live =
        contentkit::ObjectState(kStateRunsAction, {}, {cond::to(cond::var(kConditionFuseOver), next())});
    live.name = "live";
    states.push_back(live);
    const auto step = [&](const char* name, std::int32_t action, std::int32_t argument) {
        contentkit::ObjectStateFields fields;
        fields.action = action;
        fields.actionParam = argument;
        contentkit::StateSpec state = contentkit::ObjectState(kStateRunsAction, fields, {cond::to(cond::k(1), next())});
        state.name = name;
        states.push_back(state);
    };
    if (blastAction > 0)
        step("blast", blastAction, blastArgument);
    if (effect >= 0)
        step("effect", kActionSpawnHere, effect);
    contentkit::ObjectStateFields goneFields;
    goneFields.action = kActionLeavePlay;
    contentkit::StateSpec gone = contentkit::ObjectState(kStateRunsAction, goneFields);
    gone.name = "gone";
    states.push_back(gone);
    return contentkit::BuildAutomaton(states);
}

Bytes EffectAutomaton()
{
    namespace cond = contentkit::cond;
    contentkit::StateSpec shown = contentkit::ObjectState(
        kStateRunsAction, {}, {cond::to(cond::ge(cond::var(kConditionMsInState), cond::k(kEffectMs)), 1)});
    shown.name = "shown";
    contentkit::ObjectStateFields goneFields;
    goneFields.action = kActionLeavePlay;
    contentkit::StateSpec gone = contentkit::ObjectState(kStateRunsAction, goneFields);
    gone.name = "gone";
    return contentkit::BuildAutomaton({shown, gone});
}

Bytes GrenadeBodyFile()
{
    contentkit::PhysicsBodySpec body;
    body.name = "Grenade";
    body.size[0] = body.size[1] = body.size[2] = kGrenadeHalfSize;
    body.mass = kGrenadeMass;
    body.restitution = kGrenadeRestitution;
    body.motionType = PhysicsBody::kMotionDynamic;
    return contentkit::BuildPhysicsFile({{body}});
}

Bytes ArmsDopeFile(std::int32_t releaseMs)
{
    contentkit::DopeSheet sheet;
    sheet.animation = std::string(kArmsAnimationPrefix) + "throw";
    sheet.events.push_back({releaseMs * kDopeFramesPerSecond / 1000, contentkit::DopeKind(Structs::AnimDope::kGrenade)});
    return contentkit::BuildDopeFile({sheet});
}

Bytes ArmsAutomaton(bool throws)
{
    namespace cond = contentkit::cond;
    // What the arms ask is their owner's: the trigger firing rounds, the
    // reload and the throw under way; the clip's end is the arms' own.
    const auto firing = cond::and_(cond::var(kConditionTriggerHeld), cond::gt(cond::var(kConditionClipAmmo), cond::k(0)));
    const auto reloading = cond::var(kConditionReloading);
    const auto throwing = cond::var(kConditionThrowing);
    const auto played = cond::var(kConditionAnimationDone);
    enum : std::int32_t { kIdle, kShoot, kShootAgain, kReload, kThrow };
    const auto clipState = [](const char* name, const char* clip, std::vector<std::vector<std::int32_t>> transitions) {
        contentkit::ObjectStateFields fields;
        fields.animation = clip;
        contentkit::StateSpec state = contentkit::ObjectState(kStateRunsAction, fields, std::move(transitions));
        state.name = name;
        return state;
    };
    // A throw, once the grenade is in hand, plays out whatever the arms do.
    const auto ways = [&](std::vector<std::vector<std::int32_t>> rest) {
        if (throws)
            rest.insert(rest.begin(), cond::to(throwing, kThrow));
        return rest;
    };
    // Two shoot states in turn, so that each kick plays from its start: the
    // next once the kick is over with the trigger still firing.
    const auto shootState = [&](const char* name, std::int32_t next) {
        return clipState(name, "shoot",
                         ways({cond::to(reloading, kReload), cond::to(cond::and_(played, firing), next),
                               cond::to(cond::and_(played, cond::not_(firing)), kIdle)}));
    };
    std::vector<contentkit::StateSpec> states = {
        clipState("idle", "idle", ways({cond::to(reloading, kReload), cond::to(firing, kShoot)})),
        shootState("shoot", kShootAgain), shootState("shoot_again", kShoot),
        clipState("reload", "reload", ways({cond::to(cond::not_(reloading), kIdle)}))};
    // The throw's clip lets the grenade go by its dope event, then the arms
    // rest.
    if (throws)
        states.push_back(clipState("throw", "throw", {cond::to(played, kIdle)}));
    return contentkit::BuildAutomaton(states);
}

contentkit::ObjectiveSpec LevelObjectives(const ContentSources::Level& level)
{
    contentkit::ObjectiveSpec list;
    list.type = 1;
    list.name = level.mission.name;
    // Each step shows the mission's text, or its own where the source gives
    // one for each.
    list.textId = level.mission.text;
    const auto stepText = [&level](std::size_t step) {
        return step < level.mission.stepTexts.size() ? level.mission.stepTexts[step] : level.mission.text;
    };
    for (const std::string& soldier : level.mission.kills) {
        const std::int32_t text = stepText(list.children.size());
        contentkit::ObjectiveSpec kill;
        kill.name = "kill_" + soldier;
        kill.completion = Objective::kCompletionKill;
        kill.targetName = soldier;
        kill.showMarker = 1;
        kill.textId = text;
        list.children.push_back(kill);
    }
    contentkit::ObjectiveSpec reach;
    reach.name = "reach_" + level.mission.reach;
    reach.completion = Objective::kCompletionReach;
    reach.targetName = level.mission.reach;
    reach.linkedNames = {level.mission.reach};
    reach.showMarker = 1;
    reach.textId = stepText(list.children.size());
    list.children.push_back(reach);
    return list;
}
