// The achievements ask the play they watch through the installed front
// services, with no application, game or HUD of their own: the ranked gate,
// the multi-kill's victims, the campaign's missions and the trophy banner are
// the services' answers, and without services the hooks do nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "progression/AchievementsManager.h"
#include "services/FrontServices.h"
#include "settings/GameSettings.h"
#include "support/SettingsFixtures.h"
#include "support/TrophyTable.h"

namespace achievements_services_test {

// Answers set by the test; every trophy banner asked for is kept.
class ScriptedFrontServices : public FrontServices
{
public:
    // Both online questions answer from the one ranked flag, so a test can't set online but
    // unranked play here.
    bool IsOnlineMode() const override { return ranked; }
    bool IsRankedOnlineMode() const override { return ranked; }
    std::string LoggedInCredential() const override { return {}; }
    std::int32_t ProductId() const override { return 0; }
    const char* ServicePlatformName() const override { return "test"; }
    PlayerProfileOnline* CurrentOnlineProfile() const override { return nullptr; }
    std::int32_t DeviceLanguage() const override { return 0; }
    void ChangeLanguage(std::int32_t) override {}
    void SetGyroscopeAiming(bool) override {}
    void SetSavedHudMode(std::int32_t) override {}
    void SetDebugOverlay(bool) override {}
    bool HasHud() const override { return hud; }
    // Only the id is kept, in call order; the other two arguments are dropped. A test can
    // therefore compare the whole vector to check both which banners came and how many.
    void ShowTrophy(std::int32_t id, std::int32_t, std::int32_t) override { banners.push_back(id); }
    bool IsPlayerInCutscene() const override { return false; }
    bool IsPlayer(GameObject*) const override { return false; }
    std::int32_t CampaignMissionCount() const override { return missions; }
    std::int32_t NextChapterWorld() const override { return -1; }
    void SkipChapter(std::int32_t) override {}
    bool ThrowTurret() override { return false; }
    // Only killer 0 has scripted victims. Any other index gets 0, which lets a test tell whether
    // the manager passes on the killer it was given.
    std::int32_t DeadBulletVictimsOf(std::int32_t killer) const override { return killer == 0 ? victims : 0; }
    bool HasGame() const override { return false; }
    bool IsMultiplayerGame() const override { return false; }
    std::int32_t CurrentCampaignChapter() const override { return -1; }
    void RefreshArms() override {}
    bool SetHudControlScheme(std::int32_t) override { return false; }
    void RepeatHudControlScheme() override {}
    void SetHudControlsSensitivity(float) override {}
    void SetHudControlOpacity(float) override {}
    void StoreCampaignLoadout() override {}
    bool PerformanceFlag(std::int32_t) const override { return false; }
    bool MatchStanding(std::int32_t&, std::int32_t&) const override { return false; }

    bool ranked = true;
    bool hud = true;
    // The default of -1 plays the part of having no campaign at all; a test that needs missions
    // must set a count first.
    std::int32_t missions = -1;
    std::int32_t victims = 0;
    std::vector<std::int32_t> banners;
};

class AchievementsServices : public ::testing::Test
{
protected:
    // Members are initialised in declaration order, so the scope, the scripted services and the
    // fresh manager all exist, and m_previous holds the old pointer, before the body installs the
    // script. Reading m_previous after Install would save the script itself.
    AchievementsServices() : m_previous(FrontServices::Get()) { FrontServices::Install(&services); }
    // The body runs before the members are destroyed, so the installed pointer is taken back while
    // services is still alive. The manager then goes before the settings scope ends, and no later
    // test inherits its trophies.
    ~AchievementsServices() override
    {
        FrontServices::Install(m_previous);
        AchievementsManager::DestroyInstance();
    }

    // Resets the achievements and the settings' tables, so it comes first.
    gametest::SettingsScope scope;
    ScriptedFrontServices services;
    AchievementsManager& manager = Fresh();

private:
    // A fresh manager with the 49-trophy table.
    static AchievementsManager& Fresh()
    {
        // Any earlier instance has to go first, or singleton() could hand back a manager with
        // trophies already unlocked. The trophy table is loaded before the new instance is asked
        // for.
        AchievementsManager::DestroyInstance();
        gametest::LoadTrophies();
        return *AchievementsManager::singleton();
    }

    FrontServices* m_previous;
};

TEST_F(AchievementsServices, TheRankedGateAndTheMultiKillAreTheServicesAnswers)
{
    // Three victims would satisfy the check for three, so the ranked flag alone holds the trophy
    // back in this first call.
    services.victims = 3;
    services.ranked = false;
    manager.CheckMultiKill(0, 3);
    EXPECT_FALSE(manager.IsTrophyUnlocked(7)) << "not ranked";
    services.ranked = true;
    services.victims = 2;
    manager.CheckMultiKill(0, 3);
    EXPECT_FALSE(manager.IsTrophyUnlocked(7)) << "two victims are no multi-kill";
    manager.CheckMultiKill(1, 3);
    EXPECT_FALSE(manager.IsTrophyUnlocked(7)) << "another killer's victims";
    // The same call as the first one now succeeds, because the gate and the victim count are asked
    // for anew at each check.
    services.victims = 3;
    manager.CheckMultiKill(0, 3);
    EXPECT_TRUE(manager.IsTrophyUnlocked(7));
}

TEST_F(AchievementsServices, ATrophyIsQueuedOnlyWithAHudAndShownThroughTheServices)
{
    services.hud = false;
    manager.QueueNotification(205);
    manager.Update();
    EXPECT_TRUE(services.banners.empty()) << "queued without a HUD";
    services.hud = true;
    manager.QueueNotification(205);
    manager.Update();
    // The request queued as 205 reaches the banner as 105. The single entry also proves that the
    // earlier request was dropped, not kept until a HUD appeared.
    EXPECT_EQ(services.banners, (std::vector<std::int32_t>{105}));

}

TEST_F(AchievementsServices, TheCampaignsDifficultyCountsTheServicesMissions)
{
    GameSettings settings;
    // Three missions at 3, 3 and 2: the lowest value decides. A count of 3 includes the 2, which
    // is enough for trophy 46 but not for 47.
    settings.highestDifficulty[0] = 3;
    settings.highestDifficulty[1] = 3;
    settings.highestDifficulty[2] = 2;
    manager.CheckCampaignDifficulty();
    EXPECT_FALSE(manager.IsTrophyUnlocked(46)) << "no game, no campaign";
    services.missions = 3;
    manager.CheckCampaignDifficulty();
    EXPECT_TRUE(manager.IsTrophyUnlocked(46)) << "every mission above the easiest";
    EXPECT_FALSE(manager.IsTrophyUnlocked(47)) << "one not on the hardest";
    // With a count of 2 only the first two entries, both 3, are looked at. The 2 in the third no
    // longer matters, so trophy 47 unlocks.
    services.missions = 2;
    manager.CheckCampaignDifficulty();
    EXPECT_TRUE(manager.IsTrophyUnlocked(47));
}

TEST_F(AchievementsServices, WithoutServicesTheHooksDoNothing)
{
    // This replaces the script the fixture installed; the fixture's destructor still puts the
    // earlier services back afterwards.
    FrontServices::Install(nullptr);
    for (int i = 0; i < 20; ++i)
        manager.AddLifeKill();
    manager.CheckMultiKill(0, 3);
    manager.QueueNotification(205);
    manager.Update();
    EXPECT_FALSE(manager.IsTrophyUnlocked(0));
    EXPECT_FALSE(manager.IsTrophyUnlocked(7));
    // The script is no longer installed but still exists, with its HUD flag on, so a banner sent
    // to it by a stale pointer would show up here.
    EXPECT_TRUE(services.banners.empty());
}

} // namespace achievements_services_test
