#pragma once

#include <cstdint>

// One player slot's line of the match state: 72 bits over 9 bytes, counted
// from bit 0 of byte 0 (kills s12, team s2, score s18, objective points 10,
// deaths 11, headshots 11, connection state 2, outfit s5, one bit that every
// writer keeps). Setters store the low bits of their value.
class MatchPlayerStats
{
public:
    static constexpr std::int32_t kSize = 9;

    std::int32_t GetKills() const { return Signed(0, 12); }
    std::int32_t GetTeam() const { return Signed(12, 2); }
    std::int32_t GetScore() const { return Signed(14, 18); }
    std::int32_t GetObjectivePoints() const { return Unsigned(32, 10); }
    std::int32_t GetDeaths() const { return Unsigned(42, 11); }
    std::int32_t GetHeadshots() const { return Unsigned(53, 11); }
    std::int32_t GetConnection() const { return Unsigned(64, 2); }
    std::int32_t GetOutfit() const { return Signed(66, 5); }

    void SetKills(std::int32_t value) { Set(0, 12, value); }
    void SetTeam(std::int32_t value) { Set(12, 2, value); }
    void SetScore(std::int32_t value) { Set(14, 18, value); }
    void SetObjectivePoints(std::int32_t value) { Set(32, 10, value); }
    void SetDeaths(std::int32_t value) { Set(42, 11, value); }
    void SetHeadshots(std::int32_t value) { Set(53, 11, value); }
    void SetConnection(std::int32_t value) { Set(64, 2, value); }
    void SetOutfit(std::int32_t value) { Set(66, 5, value); }

    // Every field zero and no team; bit 71 kept.
    void Clear();

    std::uint8_t bytes[kSize] = {};

private:
    std::uint32_t Unsigned(std::int32_t bit, std::int32_t width) const;
    std::int32_t Signed(std::int32_t bit, std::int32_t width) const;
    void Set(std::int32_t bit, std::int32_t width, std::int32_t value);
};
