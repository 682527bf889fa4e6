#pragma once

#include <cstdint>

namespace weapons {

// The metatypes of the kinds a character throws, which every character pools
// and takes in hand by these numbers (the player's frag grenade is a kind of
// its own), and of the effects their blasts leave where they go off. The
// game's code and the content tool, which makes these kinds, agree on them
// here.
constexpr std::int32_t kMetatypeFlashEffect = 990;
constexpr std::int32_t kMetatypeFragEffect = 991;
constexpr std::int32_t kMetatypeFlashGrenade = 1306;
constexpr std::int32_t kMetatypePlayerFragGrenade = 1309;
constexpr std::int32_t kMetatypeFragGrenade = 1310;
constexpr std::int32_t kMetatypeThrowingKnife = 1312;

} // namespace weapons
