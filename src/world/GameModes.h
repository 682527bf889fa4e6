#pragma once

// What the World's game-mode events and timed mode step share: the event
// types, the mode ids, the zone message table and small accessors of the
// in-game state's synchroniser and HUD. Main thread only.

#include <cstdint>

#include "zanith/core/vector3d.h"

class GameObject;
class Hud;
class WorldSynchronizer;

namespace gamemodes {

// Multiplayer event types (MultiplayerEventType).
enum Event : std::int32_t
{
    kBombPlanted = 0,
    kCancelDefuseBomb = 1,
    kCancelPlantBomb = 2,
    kCaptureFlag = 3,
    kCaptureKotHlFlag = 4,
    kDisconnectedVIP = 7,
    kDropBomb = 8,
    kDropFlag = 9,
    kDropHillFlag = 10,
    kEnterConquestZone = 11,
    kKillVIP = 13,
    kKilledByVIP = 14,
    kLeaveConquestZone = 25,
    kNewVIP = 26,
    kPickBomb = 27,
    kRescueFlag = 28,
    kReturnFlag = 29,
    kSabotageCompleted = 30,
    kStartDefuseBomb = 31,
    kStartPlantBomb = 32,
    kUsePlacedObjectA = 33,
    kUsePlacedObjectB = 34,
    kFirstPerkEvent = 35,
    kLastPerkEvent = 39,
};

enum Mode : std::int32_t
{
    kModeNoTeams = 0,
    kModeTeams = 1,
    kModeCaptureTheFlag = 2,
    kModeKingOfTheHill = 3,
    kModeConquest = 4,
    kModeSabotage = 5,
    kModeBomb = 6,
    kModeVIP = 7,
    kModeNoObjective = 8,
    kModeConquestAmmo = 9,
};

constexpr std::int32_t kZoneCount = 3;
constexpr std::int32_t kMetatypeBombSite = 888;
// Flag bit of a bomb carrier and of a site holding the bomb.
constexpr std::uint32_t kFlagBombHolder = 0x800;

// The zone messages of queue 1, by kind, conquest mode (4, then 9) and zone:
// text id and sound id.
enum ZoneMessage : std::int32_t
{
    kZoneAttacked = 0,
    kZoneCapturing = 1,
    kZoneCapturedByUs = 2,
    kZoneCapturedByThem = 3,
};
struct TextAndSound
{
    std::int32_t text;
    std::int32_t sound;
};
constexpr TextAndSound kZoneMessages[4][2][kZoneCount] = {
    {{{131219, 7669}, {131220, 7678}, {131221, 7687}}, {{131254, 8182}, {131255, 8173}, {131256, 8164}}},
    {{{131213, 7732}, {131214, 7741}, {131215, 7750}}, {{131251, 8110}, {131252, 8101}, {131253, 8092}}},
    {{{131216, 7705}, {131217, 7714}, {131218, 7723}}, {{131245, 8245}, {131246, 8227}, {131247, 8119}}},
    {{{131222, 7642}, {131223, 7651}, {131224, 7660}}, {{131248, 8254}, {131249, 8236}, {131250, 8128}}},
};

// The in-game state's synchroniser and HUD; null without them.
WorldSynchronizer* Synchronizer();
Hud* CurrentHud();
// The object's team by its player record; -1 for none (and for null).
std::int32_t TeamOf(GameObject* object);
// The HUD movie's "actionProgressBar" shows the percent; -1 hides it.
void ShowActionProgress(std::int32_t percent);
// Refuses an event that does not fit the mode, or whose objects do not fit
// it: logs the named events ("incorrect game mode for K(MultiplayerEventType,
// " and the name; category 9, level 3) and answers 0.
std::int32_t RefuseEvent(std::int32_t event);
// Moves the object onto the point and settles it there: navigation node,
// ground and room.
void PlaceOnGround(GameObject* object, const zanith::core::vector3df& point);
// A zone message into queue 1 of the HUD's player messages.
void ShowZoneMessage(ZoneMessage kind, std::int32_t mode, std::int32_t zone);

} // namespace gamemodes
