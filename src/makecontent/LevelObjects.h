#pragma once

#include "contentkit/RecordWriter.h"
#include "contentkit/SceneDatabaseWriter.h"
#include "makecontent/ContentSources.h"

#include <cstdint>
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
    kMetatypeCount,
};

// The player's eye over its feet, in world units: where the arms' camera
// stands.
constexpr float kPlayerEyeHeight = 160.0f;

// The model of the player's arms: what the game's arms need to carry the
// view and no more, a camera under "FPSCamCutscene" at eye height looking
// along +z, and the spine "Bip01_Spine".
contentkit::SceneSpec PlayerArmsModel();

// The metatypes file's records in metatype order; the arms are drawn with
// the model of resource armsModel.
std::vector<contentkit::Bytes> LevelMetatypes(std::int32_t armsModel);

// The level's gmap: the player at the level's start, then its enemies in
// source order, each a soldier of its team where it stands, facing its way,
// then its pick-ups where they lie. A multiplayer map places no player: its
// spawn points come first, each of its team where it stands, facing its way.
contentkit::Bytes BuildLevelGmap(const ContentSources::Level& level);
