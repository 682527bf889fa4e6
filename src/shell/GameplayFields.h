#pragma once

#include <cstdint>

// Positions (1-based, in reading order) of the world record's fields that
// the in-game state reads. The name, description, multiplayer and objective
// fields are the ones the world and the menus share; the loading screen, the
// HUD's objective labels and the mission-start card use fields the world
// only keeps.
namespace GameplayFields {
constexpr std::int32_t kLoadingMusicCue = 29;
constexpr std::int32_t kLoadingPicture = 30;
constexpr std::int32_t kObjectiveLabelA = 31;
constexpr std::int32_t kObjectiveLabelB = 32;
constexpr std::int32_t kDescriptionId = 37;
constexpr std::int32_t kNameId = 38;
// The mission-start card: title, position, character and time texts, and
// its display time in milliseconds.
constexpr std::int32_t kCardTitle = 44;
constexpr std::int32_t kCardPosition = 45;
constexpr std::int32_t kCardCharacter = 46;
constexpr std::int32_t kCardTime = 47;
constexpr std::int32_t kCardDisplayTime = 48;
// The level's maps: its first is the main map, the scene of its rooms.
constexpr std::int32_t kMainMaps = 92;
constexpr std::int32_t kMultiplayer = 96;
// The objective list's resource; above 0 when the level has objectives.
constexpr std::int32_t kObjectives = 100;
} // namespace GameplayFields
