#pragma once

#include "contentkit/AnimationClipWriter.h"
#include "contentkit/ObjectivesWriter.h"
#include "contentkit/RecordWriter.h"
#include "contentkit/SceneDatabaseWriter.h"
#include "makecontent/ContentSources.h"
#include "weapons/ThrownKinds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The game objects the levels' sources make: the kinds in the metatypes
// file, the model of the player's first-person arms, and each level's gmap
// of the objects it places.

// The metatypes, numbered by their place in the metatypes file.
enum LevelMetatype : std::int32_t
{
    kMetatypePlayer = 0,
    kMetatypePlayerArms = 1,
    kMetatypeRifle = 2,
    kMetatypeSoldier = 3,
    kMetatypePickup = 4,
    kMetatypeZone = 5,
    kMetatypeAmbience = 6,
    // A point of a soldier's patrol: a plain object that only marks a place.
    kMetatypePatrolPoint = 7,
    // A weapon lying on the ground: the single weapon pick-up.
    kMetatypeWeaponPickup = 8,
    // The mark a shot leaves where it lands: each level pools the rifle's
    // count of them, and its World places them as its default impact.
    kMetatypeImpact = 9,
    // The multiplayer loadouts' secondary weapon, which the multiplayer
    // outfits carry after the rifle where the content gives it.
    kMetatypePistol = 10,
    kMetatypeCount,
};

// Every multiplayer map holds one player character per outfit (0 to 5 for
// team 0, 6 to 11 for team 1), of twelve consecutive metatypes after the
// others, one run per multiplayer map in the order given: its World finds
// the first by the name "SlaveMP<map>_00" and hands out the character of
// an outfit from that.
std::int32_t OutfitMetatype(std::size_t multiplayerMap, std::int32_t outfit);

// Kinds the game's code asks for by fixed numbers, past the outfits: the
// effect of a shot striking a surface of material 7 (the World always pools
// some), the player's two hand props (made hidden with the player) and the
// level object every single-player World makes and sets aside at load. None
// is placed by a level; each is a plain object that shows nothing.
constexpr std::int32_t kMetatypeMaterial7Impact = 900;
constexpr std::int32_t kMetatypePlayerLeftHandProp = 1490;
constexpr std::int32_t kMetatypePlayerRightHandProp = 1491;
constexpr std::int32_t kMetatypeHiddenLevelObject = 2489;

// The player's eye over its feet, in world units: where the arms' camera
// stands.
constexpr float kPlayerEyeHeight = 160.0f;

// The model of the player's arms: a camera under "FPSCamCutscene" at eye
// height looking along +z, the spine "Bip01_Spine", and the bones and boxes
// of its source (the hands holding the rifle), when it has one and a
// surface effect draws them.
contentkit::SceneSpec PlayerArmsModel(const ContentSources::Model* source,
                                      const zanith::bsdb::EffectDatabaseBuilder::Effect& surfaceEffect);

// The picture a model's parts of one colour are drawn with, a level-free
// image name.
std::string ModelPartImage(const ContentSources::Model& model, std::uint32_t colour);
// The colours of a model's parts, each once, in the order the parts give them.
std::vector<std::uint32_t> ModelColours(const ContentSources::Model& model);

// The resources every soldier is made of: the automata of its behaviours
// and its model.
struct SoldierResources
{
    std::int32_t guard = -1;
    std::int32_t patrol = -1;
    std::int32_t model = -1;
};

// What the player starts with: the rifle's fields, the automaton that
// fires it and the model of the marks its shots leave (resource ids, -1 for
// none).
struct PlayerResources
{
    ContentSources::Rifle rifle;
    // The pistol's fields (given nowhere: none) and its multiplayer weapon
    // id, the one its loadouts name.
    ContentSources::Rifle pistol;
    std::int32_t pistolId = -1;
    std::int32_t automaton = -1;
    std::int32_t impactModel = -1;
    // The automaton of the player's first-person arms (-1 none).
    std::int32_t armsAutomaton = -1;
    // What the characters throw (given nowhere: nothing is made of it), the
    // physics file of their bodies, the automata that set them off and that
    // clear their effects, and the models they and their effects are drawn
    // with (resource ids, -1 for none).
    ContentSources::Grenade frag;
    ContentSources::Grenade flash;
    ContentSources::Grenade knife;
    std::int32_t grenadeBody = -1;
    std::int32_t fragAutomaton = -1;
    std::int32_t flashAutomaton = -1;
    std::int32_t knifeAutomaton = -1;
    std::int32_t effectAutomaton = -1;
    std::int32_t grenadeModel = -1;
    std::int32_t blastModel = -1;
    // The rifle's own model, which carries its aim camera (-1: none).
    std::int32_t rifleModel = -1;
};

// Where the player's weapon's own model hangs on the arms.
inline constexpr const char* kWeaponHoldNode = "HandGunHold";

// The rifle's own model: nothing drawn, only the camera the player aims
// through, at the rifle's sight point (in the space of the arms' model, on
// whose origin the model hangs), looking along +z with the rifle's aim
// field of view.
contentkit::SceneSpec RifleModel(const ContentSources::Rifle& rifle);

// The soldier's model: the bones the game finds on a humanoid, the head
// ("Bip01_Head", whose node carries the eyes) at eye height over the spine
// ("Bip01_Spine"); without animations, it has no root motion. Given a
// picture (a level surface's image name), each bone carries its part of a
// body of boxes drawn with it over a copy of the surface effect: the head
// the head, the spine the torso and the legs down to the feet at 0. Given
// its model source and a surface effect, the source's bones and coloured
// boxes make the body instead (a figure holding its rifle), beside the
// joints of the hit zones.
contentkit::SceneSpec SoldierModel(const zanith::bsdb::EffectDatabaseBuilder::Effect& surfaceEffect,
                                   const std::string& picture, const ContentSources::Model* source = nullptr);

// The model of an impact mark: the bones and boxes of its source, drawn
// over copies of the surface effect.
contentkit::SceneSpec ImpactModel(const ContentSources::Model& source,
                                  const zanith::bsdb::EffectDatabaseBuilder::Effect& surfaceEffect);

// A clip of a model as the engine's animation file holds it: a position
// track per bone the clip moves, bound to the bone's node in the model as
// written (a bone written as no node has none), the bone's point plus each
// key's offset.
contentkit::ClipSpec ModelClipSpec(const ContentSources::Model& model, const ContentSources::ModelClip& clip,
                                   const contentkit::SceneSpec& written);

// The name of point i of a soldier's patrol, and the numbered name of them
// all that the soldier's record gives as its initial target.
std::string PatrolPointName(const std::string& soldier, std::size_t i);
std::string PatrolRouteName(const std::string& soldier);

// The metatypes file's records in metatype order; the arms are drawn with
// the model of resource armsModel; the outfits' characters of the
// multiplayer maps named come last.
std::vector<contentkit::Bytes> LevelMetatypes(std::int32_t armsModel, const SoldierResources& soldiers = {},
                                              const PlayerResources& player = {},
                                              const std::vector<std::string>& multiplayerMaps = {});

// The level's gmap: the player at the level's start, then its enemies in
// source order, each a soldier of its team where it stands, facing its way,
// run by the automaton of its behaviour, then its pick-ups where they lie,
// then its exits, each a trigger zone filling its box that watches the
// player, then its checkpoints, zones of the same kind that run the
// checkpoint automaton of resource checkpointAutomaton, then its ambient
// sounds, each looping its sound from where it plays, heard up to the
// farthest corner of its rooms, then the points of the patrols, soldier
// by soldier, then its weapons, each a single weapon pick-up run by the
// automaton of resource weaponAutomaton. A multiplayer map places no
// player: its spawn points come first, each of its team where it stands,
// facing its way.
contentkit::Bytes BuildLevelGmap(const ContentSources::Level& level, std::int32_t checkpointAutomaton,
                                 const SoldierResources& soldiers = {}, const PlayerResources& player = {},
                                 std::int32_t weaponAutomaton = -1);

// The automaton of a checkpoint's zone: it waits for the player to come in
// (the zone's event 1, its count of one inside), then saves the checkpoint
// at the player's place, once.
contentkit::Bytes CheckpointAutomaton();

// The automaton of a weapon pick-up: it waits for the player to come
// within its reach on the ground, then hands the player its weapon (the
// player's weapon of that id takes its rounds), and waits again while the
// pick-up still lies there (the player was busy).
contentkit::Bytes WeaponPickupAutomaton();

// The automaton of the player's firing: ready until the trigger is held,
// then a shot, and another every fireInterval ms while it stays held. With
// throws, a grenade taken in hand (pending action 15) is waited for until
// the hand lets it go (the arms' throw clip, or its fuse run out), which
// ends the throw; one still in hand after kThrowWaitMs is put away.
contentkit::Bytes PlayerAutomaton(std::int32_t fireInterval, bool throws = false);
constexpr std::int32_t kThrowWaitMs = 2000;

// The automaton of a thrown kind: it waits for the fuse (or, for a kind
// that goes off at rest, for rest), then runs the blast action with its
// argument (none for 0), places one effect of that metatype where it is
// (none for -1) and leaves play.
contentkit::Bytes GrenadeAutomaton(std::int32_t blastAction, std::int32_t blastArgument, std::int32_t effect);
// The frag's blast (damage of the record within the radius given) and the
// flash's (blinding within it).
constexpr std::int32_t kActionExplode = 93;
constexpr std::int32_t kActionFlashBlast = 96;

// The automaton of a blast's effect: shown for kEffectMs, then out of play.
contentkit::Bytes EffectAutomaton();
constexpr std::int32_t kEffectMs = 600;

// The physics file of a thrown kind's body: one dynamic box.
contentkit::Bytes GrenadeBodyFile();

// The dope file of the arms' clips: the hand lets the grenade go at the
// frag's release time into "fp_throw" (the clip's name, 30 frames a second).
contentkit::Bytes ArmsDopeFile(std::int32_t releaseMs);

// The automaton of the player's first-person arms, which plays the arms'
// clips (named with the arms' record prefix "fp_"): "idle" at rest, "shoot"
// once for each shot while the trigger fires rounds, "reload" while the
// player reloads and, with throws, "throw" once while a throw runs.
contentkit::Bytes ArmsAutomaton(bool throws = false);

// The prefix of the arms' clips, which their record names.
constexpr const char* kArmsAnimationPrefix = "fp_";

// The name every zone watches for: the player's.
constexpr const char* kPlayerName = "Player";

// The level's objectives, for a level with a mission: a list of its name
// holding a kill objective for each soldier in order, then the objective of
// reaching the exit, whose zone belongs to it (hidden and disabled until
// it is current). Each points the HUD's marker at its target and shows the
// mission's text, or the step's own where the source gives one per step.
contentkit::ObjectiveSpec LevelObjectives(const ContentSources::Level& level);
