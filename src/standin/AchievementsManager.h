#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>
#include <vector>

class DataStream;

// Stand-in for the achievements manager: created on first use, its update
// and initialisation recorded. Its block in the settings record is one 32-bit
// progress value per achievement (tests set the count), four 32-bit values
// and six bytes; a version-100 record lacks the last three achievements while
// the extra-trophies condition holds (they read as 0).
class AchievementsManager
{
public:
    static constexpr std::int32_t kExtraTrophiesLate = 3;

    static AchievementsManager* GetInstance()
    {
        static AchievementsManager manager;
        return &manager;
    }
    // Makes sure that the manager exists.
    static AchievementsManager* singleton()
    {
        CallLog::Record("AchievementsManager::singleton");
        return GetInstance();
    }
    static void Destroy() { CallLog::Record("AchievementsManager::Destroy"); }
    void Update() { CallLog::Record("AchievementsManager::Update"); }
    void Init();
    void Write(DataStream& stream) const;
    void Read(DataStream& stream);

    // The per-shot counter that every shot of the player clears in a ranked match.
    void ClearShotCounter() { shotCounter = 0; }
    std::int32_t shotCounter = 0;

    std::int32_t achievementCount = 6;
    bool extraTrophiesCondition = true;
    std::int32_t recordVersion = 102;
    std::vector<std::int32_t> progress;
    std::int32_t values[4] = {};
    std::uint8_t bytes[6] = {};

    // Set when the main character kills the enemy team's VIP.
    std::uint8_t vipMark = 0;
    // The player was hurt, died, fell below half its health; its stealth
    // kills.
    std::uint8_t hurtMark = 0;
    std::uint8_t deathMark = 0;
    std::uint8_t belowHalfMark = 0;
    std::int32_t stealthKills = 0;

    // The two per-mission flags a fresh start of a mission clears (recorded).
    void ResetFirstMissionFlag(bool on)
    {
        CallLog::Record(std::string("AchievementsManager::ResetFirstMissionFlag ") + (on ? "true" : "false"));
    }
    void ResetSecondMissionFlag(bool on)
    {
        CallLog::Record(std::string("AchievementsManager::ResetSecondMissionFlag ") + (on ? "true" : "false"));
    }
    // A life of the player in a match: the achievements' timer set, and the
    // four per-life counters cleared (both recorded).
    void SetTimer(std::int32_t ms) { CallLog::Record("AchievementsManager::SetTimer " + std::to_string(ms)); }
    // A hard landing in a match, and the stun's count-down (recorded).
    void AddLandingPoints(std::int32_t points)
    {
        CallLog::Record("AchievementsManager::AddLandingPoints " + std::to_string(points));
    }
    void CountDownTimer(std::int32_t dt) { CallLog::Record("AchievementsManager::CountDownTimer " + std::to_string(dt)); }
    void ClearLifeCounters() { CallLog::Record("AchievementsManager::ClearLifeCounters"); }

    // The campaign's and the matches' reports (recorded).
    void ReportMissionComplete(std::int32_t chapter, float result, std::int32_t difficulty)
    {
        CallLog::Record("AchievementsManager::ReportMissionComplete " + std::to_string(chapter) + " " +
                        std::to_string(result) + " " + std::to_string(difficulty));
    }
    void ReportDifficulty(std::int32_t difficulty)
    {
        CallLog::Record("AchievementsManager::ReportDifficulty " + std::to_string(difficulty));
    }
    void ReportMissionStats(std::int32_t a, std::int32_t b)
    {
        CallLog::Record("AchievementsManager::ReportMissionStats " + std::to_string(a) + " " + std::to_string(b));
    }
    void ReportTeamScores(std::int32_t a, std::int32_t b)
    {
        CallLog::Record("AchievementsManager::ReportTeamScores " + std::to_string(a) + " " + std::to_string(b));
    }
    void ReportModeThreeResult(std::int32_t value, std::int32_t own, std::int32_t other)
    {
        CallLog::Record("AchievementsManager::ReportModeThreeResult " + std::to_string(value) + " " +
                        std::to_string(own) + " " + std::to_string(other));
    }
    void ReportWin() { CallLog::Record("AchievementsManager::ReportWin"); }
    void ReportModeZeroWin() { CallLog::Record("AchievementsManager::ReportModeZeroWin"); }
    void ReportModeSevenWin() { CallLog::Record("AchievementsManager::ReportModeSevenWin"); }
    void ReportMatchTime(std::int32_t limitMinutes, std::int64_t matchTime)
    {
        CallLog::Record("AchievementsManager::ReportMatchTime " + std::to_string(limitMinutes) + " " +
                        std::to_string(matchTime));
    }
    void ReportMatchResult(bool won)
    {
        CallLog::Record(std::string("AchievementsManager::ReportMatchResult ") + (won ? "true" : "false"));
    }

    // The characters under one pellet of the player's shot, and a headshot
    // kill with whether a match runs (recorded).
    void OnMultiHit(std::int32_t count) { CallLog::Record("AchievementsManager::OnMultiHit " + std::to_string(count)); }
    void OnHeadshotKill(bool match)
    {
        CallLog::Record(std::string("AchievementsManager::OnHeadshotKill ") + (match ? "true" : "false"));
    }

    // Awards achievement 31 for a count of 2 or more (recorded).
    void OnMultiKill(std::int32_t count)
    {
        CallLog::Record("AchievementsManager::OnMultiKill " + std::to_string(count));
        if (count >= 2)
            CallLog::Record("AchievementsManager::Award 31");
    }
};
