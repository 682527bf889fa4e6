#pragma once

#include <cstdint>

// The mission statistics: 21 words that the checkpoint file saves and the
// player profile keeps per mission as best results. Counters without a name
// of their own are raised by the code that knows what they count.
class MissionStats
{
public:
    // No kill chain running.
    static constexpr std::int32_t kNoChain = -1;
    // A chain value whose kills do not count as chain kills.
    static constexpr std::int32_t kChainIgnored = 24;

    void ResetKillChain()
    {
        m_chainKills = 0;
        m_killChain = kNoChain;
    }
    // Counts the kill, and a chain kill while a counted chain runs.
    void AddKill()
    {
        ++m_kills;
        if (m_killChain != kChainIgnored && m_killChain != kNoChain)
            ++m_chainKills;
    }
    void AddSpecialKill() { ++m_specialKills; }
    void AddHeadshot() { ++m_headshots; }
    void AddStat4() { ++m_stat4; }
    void AddStat7() { ++m_stat7; }
    void AddChainKill() { ++m_chainKills; }

    std::int32_t m_kills = 0;
    std::int32_t m_specialKills = 0;
    std::int32_t m_headshots = 0;
    // Play time in seconds.
    float m_totalTime = 0.0f;
    std::int32_t m_stat4 = 0;
    std::int32_t m_shots = 0;
    std::int32_t m_hits = 0;
    std::int32_t m_stat7 = 0;
    std::int32_t m_stat8 = 0;
    std::int32_t m_stat9 = 0;
    // Not saved.
    std::int32_t m_killChain = kNoChain;
    std::int32_t m_chainKills = 0;
    std::int32_t m_totalDeaths = 0;
    // Bytes 52 to 59: five flags, then padding.
    std::uint8_t m_flags[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    std::int32_t m_values15To18[4] = {-1, -1, -1, -1};
    // Set by a checkpoint reload outside chapter 8, cleared in it.
    std::int32_t m_outsideChapter8 = 1;
    std::int32_t m_scriptedKills = 0;
};

static_assert(sizeof(MissionStats) == 84, "the mission statistics record is 21 words");
