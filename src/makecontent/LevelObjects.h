#pragma once

#include "contentkit/ObjectivesWriter.h"
#include "contentkit/RecordWriter.h"
#include "contentkit/SceneDatabaseWriter.h"
#include "makecontent/ContentSources.h"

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
    kMetatypeCount,
};

// Every multiplayer map holds one player character per outfit (0 to 5 for
// team 0, 6 to 11 for team 1), of twelve consecutive metatypes after the
// others, one run per multiplayer map in the order given: its World finds
// the first by the name "SlaveMP<map>_00" and hands out the character of
// an outfit from that.
std::int32_t OutfitMetatype(std::size_t multiplayerMap, std::int32_t outfit);

// The player's eye over its feet, in world units: where the arms' camera
// stands.
constexpr float kPlayerEyeHeight = 160.0f;

// The model of the player's arms: what the game's arms need to carry the
// view and no more, a camera under "FPSCamCutscene" at eye height looking
// along +z, and the spine "Bip01_Spine".
contentkit::SceneSpec PlayerArmsModel();

// The resources of the soldiers' automata, one per behaviour.
struct SoldierAutomata
{
    std::int32_t guard = -1;
    std::int32_t patrol = -1;
};

// The name of point i of a soldier's patrol, and the numbered name of them
// all that the soldier's record gives as its initial target.
std::string PatrolPointName(const std::string& soldier, std::size_t i);
std::string PatrolRouteName(const std::string& soldier);

// The metatypes file's records in metatype order; the arms are drawn with
// the model of resource armsModel; the outfits' characters of the
// multiplayer maps named come last.
std::vector<contentkit::Bytes> LevelMetatypes(std::int32_t armsModel, const SoldierAutomata& automata = {},
                                              const std::vector<std::string>& multiplayerMaps = {});

// The level's gmap: the player at the level's start, then its enemies in
// source order, each a soldier of its team where it stands, facing its way,
// run by the automaton of its behaviour, then its pick-ups where they lie,
// then its exits, each a trigger zone filling its box that watches the
// player, then its checkpoints, zones of the same kind that run the
// checkpoint automaton of resource checkpointAutomaton, then its ambient
// sounds, each looping its sound from where it plays, heard up to the
// farthest corner of its rooms, then the points of the patrols, soldier
// by soldier. A multiplayer map places no player: its spawn points come
// first, each of its team where it stands, facing its way.
contentkit::Bytes BuildLevelGmap(const ContentSources::Level& level, std::int32_t checkpointAutomaton,
                                 const SoldierAutomata& automata = {});

// The automaton of a checkpoint's zone: it waits for the player to come in
// (the zone's event 1, its count of one inside), then saves the checkpoint
// at the player's place, once.
contentkit::Bytes CheckpointAutomaton();

// The name every zone watches for: the player's.
constexpr const char* kPlayerName = "Player";

// The level's objectives, for a level with a mission: a list of its name
// holding a kill objective for each soldier in order, then the objective of
// reaching the exit, whose zone belongs to it (hidden and disabled until
// it is current). Each points the HUD's marker at its target.
contentkit::ObjectiveSpec LevelObjectives(const ContentSources::Level& level);
