// The trophy pop-up and the ammunition pop-ups on built HUD movies: a
// trophy asked for on the HUD's component movie, waiting while
// "pop_achievement" is up or without a component movie, requested one per
// update once the state is hidden again, hidden after five seconds; a
// trophy id outside the table dropped; the state-level variant; and the
// ammunition requests queued while the three clips play.

#include "menus/MenuAmmos.h"
#include "menus/MenuManager.h"
#include "menus/MenuTrophy.h"
#include "progression/AchievementsManager.h"
#include "resources/StringTable.h"
#include "support/InGameStatesMovie.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"
#include "support/StageAnswers.h"
#include "records/RecordReader.h"
#include "support/TrophyTable.h"

#include "contentkit/LanguageWriter.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/FunctionCall.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace menu_trophy_test {

using gametest::TestMovieNode;

// Texts of pack 0: trophy names at 300 + i and descriptions at 400 + i are
// those of the trophy table; entry 0 and 1 for a hand-made trophy.
std::string LanguageFile()
{
    std::vector<std::pair<std::int32_t, std::string>> texts = {{0, "A"}, {1, "B"}};
    for (std::int32_t i = 0; i < 60; ++i) {
        texts.push_back({300 + i, "Name " + std::to_string(i)});
        texts.push_back({400 + i, "Says " + std::to_string(i)});
    }
    const auto bytes = contentkit::BuildLanguageFile({gametest::SparseLanguagePack("Trophies", 460, texts)});
    return std::string(bytes.begin(), bytes.end());
}

std::vector<TestMovieNode> TrophyNodes()
{
    return {{"ACHIEVEMENTS", false, 10, {{0, "show"}, {5, "hide"}}, {}},
            {"pop_achievement", false, 1, {}, {}}};
}

struct MenuTrophyTest : testing::Test
{
    static constexpr std::int32_t kKey = 9970;
    gametest::MenuTestFiles files{{}, {{"text_en_lang", LanguageFile()}}};
    StringTable strings;
    MenuManager menus;
    std::unique_ptr<gametest::InGameStatesMovie> movie;
    std::unique_ptr<gametest::StageAnswers> answers;
    MenuTrophy* trophy = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(files.Loaded());
        ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
        // The game's table numbers each trophy by its position.
        std::vector<contentkit::TrophySource> trophies = gametest::Trophies();
        for (std::size_t i = 0; i < trophies.size(); ++i)
            trophies[i].id = static_cast<std::int32_t>(i);
        const std::vector<std::uint8_t> bytes = contentkit::BuildTrophyRecords(trophies);
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        ASSERT_TRUE(AchievementsManager::singleton()->Read(in));
        movie = std::make_unique<gametest::InGameStatesMovie>(menus, TrophyNodes(), kKey, true);
        answers = std::make_unique<gametest::StageAnswers>(&movie->Fx(),
                                                           std::vector<std::string>{MenuTrophy::kShowEvent});
        trophy = new MenuTrophy(kKey);
        menus.AddState(trophy, kKey);
        ASSERT_TRUE(trophy->IsAttached());
        // A component movie's states find their clips themselves.
        trophy->clip = movie->Clip(MenuTrophy::kStateName);
        trophy->SetVisible(false);
        Popup(false);
    }
    void TearDown() override
    {
        answers.reset();
        movie.reset();
        AchievementsManager::DestroyInstance();
    }
    void Popup(bool visible) { movie->Clip(MenuTrophy::kPopupClip).setVisible(visible); }
    // The movie shows the state as its pop-up runs.
    void MovieShowsState()
    {
        trophy->OnShow();
        ASSERT_EQ(vantle::MenuFX::State::STATUS_OPENED, trophy->status);
    }
    std::vector<std::string> Requests()
    {
        std::vector<std::string> shown;
        for (const gametest::StageAnswers::Answer& answer : answers->Answers())
            shown.push_back(std::to_string(answer.data["trophyId"].asInt()) + " " + answer.data["strId"].asString() +
                            (answer.success.asBool() ? " success" : " failure"));
        answers->Clear();
        return shown;
    }
};

TEST_F(MenuTrophyTest, AFreePopupIsRequestedAtOnceWithTheTwoLineText)
{
    trophy->ShowTrophy(7, 0, 1);
    EXPECT_EQ((std::vector<std::string>{"7 A\nB success"}), Requests());
    EXPECT_EQ(0u, trophy->GetPendingCount());
}

TEST_F(MenuTrophyTest, TrophiesWaitWhileThePopupIsUpAndComeOnePerUpdate)
{
    Popup(true);
    trophy->ShowTrophy(2, 302, 402);
    trophy->ShowTrophy(3, 303, 403);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(2u, trophy->GetPendingCount());

    // The pop-up goes and the first waiting one is asked for; the movie
    // shows the state, which stays for 5000 ms before its "hide".
    Popup(false);
    trophy->Update(16);
    EXPECT_EQ((std::vector<std::string>{"2 Name 2\nSays 2 success"}), Requests());
    Popup(true);
    MovieShowsState();
    trophy->Update(4999);
    EXPECT_EQ(vantle::MenuFX::State::STATUS_OPENED, trophy->status);
    trophy->Update(1);
    EXPECT_EQ(vantle::MenuFX::State::STATUS_HIDING, trophy->status) << "mark 2";
    EXPECT_EQ(5, movie->Frame("ACHIEVEMENTS")) << "its \"hide\" plays";
    EXPECT_TRUE(Requests().empty());

    // Hidden, but the movie's pop-up still up: asked for and queued again.
    trophy->SetVisible(false);
    trophy->Update(16);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(1u, trophy->GetPendingCount());
    Popup(false);
    trophy->Update(16);
    EXPECT_EQ((std::vector<std::string>{"3 Name 3\nSays 3 success"}), Requests());
    EXPECT_EQ(0u, trophy->GetPendingCount());
}

TEST_F(MenuTrophyTest, ABadTableIndexIsDroppedAndNoComponentMovieWaits)
{
    Popup(true);
    trophy->ShowTrophy(100000, 0, 1);
    trophy->ShowTrophy(1, 301, 401);
    Popup(false);
    trophy->Update(16);
    EXPECT_TRUE(Requests().empty()) << "no record at that position";
    EXPECT_EQ(1u, trophy->GetPendingCount());
    trophy->Update(16);
    EXPECT_EQ((std::vector<std::string>{"1 Name 1\nSays 1 success"}), Requests());

    MenuTrophy alone(12345);
    alone.ShowTrophy(4, 0, 1);
    EXPECT_EQ(1u, alone.GetPendingCount()) << "no HUD movie";
    EXPECT_TRUE(Requests().empty());
}

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

void RecordSetAchievement(const vantle::FunctionCall& fn)
{
    Calls().push_back(std::to_string(static_cast<int>(fn.arg(0).toNumber())) + " " + fn.arg(1).toString().c_str());
}

TEST_F(MenuTrophyTest, SetAchievementHandsTheClipIdAndText)
{
    Calls().clear();
    vantle::ASValue method;
    method.setObject(new vantle::ASCppFunction(movie->Fx().getPlayer(), &RecordSetAchievement));
    trophy->clip.setMember(vantle::String("setAchievement"), method);
    trophy->SetAchievement(9, 0, 1);
    EXPECT_EQ((std::vector<std::string>{"9 A\nB"}), Calls());
}

// ---- Ammunition pop-ups.

void RecordShowAmmo(const vantle::FunctionCall& fn)
{
    Calls().push_back(std::to_string(static_cast<int>(fn.arg(0).toNumber())) + " " +
                      std::to_string(static_cast<int>(fn.arg(1).toNumber())));
}

struct MenuAmmosTest : testing::Test
{
    static constexpr std::int32_t kKey = 9971;
    MenuManager menus;
    std::unique_ptr<gametest::InGameStatesMovie> movie;
    MenuAmmos* ammos = nullptr;

    void SetUp() override
    {
        // Each pop-up clip plays a few frames, then stops.
        const TestMovieNode pop{"", false, 4, {{0, "show"}}, {}};
        TestMovieNode state{MenuAmmos::kStateName, false, 1, {}, {pop, pop, pop}};
        for (int n = 0; n < 3; ++n)
            state.children[static_cast<std::size_t>(n)].name = "ammo" + std::to_string(n + 1);
        movie = std::make_unique<gametest::InGameStatesMovie>(menus, std::vector<TestMovieNode>{state}, kKey);
        ammos = new MenuAmmos();
        menus.AddState(ammos, kKey);
        ammos->Bind();
    }
    vantle::CharacterHandle Slot(int n) { return movie->Clip("AMMO.ammo" + std::to_string(n)); }
};

TEST_F(MenuAmmosTest, RequestsWaitWhileEveryClipPlaysAndAreServedOldestFirst)
{
    for (int n = 1; n <= 3; ++n)
        Slot(n).play();
    for (int i = 0; i < 4; ++i)
        ammos->AddAmmo(i, 10 * i);
    ASSERT_EQ(4u, ammos->GetPending().size());
    ammos->Update(16);
    EXPECT_EQ(4u, ammos->GetPending().size()) << "no clip free";
    // The freed clip is handed the oldest request's two values.
    Calls().clear();
    vantle::ASValue method;
    method.setObject(new vantle::ASCppFunction(movie->Fx().getPlayer(), &RecordShowAmmo));
    Slot(2).setMember(vantle::String(MenuAmmos::kShowMethod), method);
    Slot(2).stop();
    ammos->Update(16);
    ASSERT_EQ(3u, ammos->GetPending().size()) << "one per update";
    EXPECT_EQ(MenuAmmos::Request(1, 10), ammos->GetPending().front()) << "the oldest went first";
    EXPECT_EQ((std::vector<std::string>{"0 0"}), Calls());
    ammos->Update(16);
    ammos->Update(16);
    ammos->Update(16);
    EXPECT_TRUE(ammos->GetPending().empty());
    // A free clip with the gate open: served at once.
    ammos->AddAmmo(5, 50);
    EXPECT_TRUE(ammos->GetPending().empty());
}

TEST_F(MenuAmmosTest, TheQueueIsBounded)
{
    for (int n = 1; n <= 3; ++n)
        Slot(n).play();
    for (int i = 0; i < static_cast<int>(MenuAmmos::kMaxPending) + 5; ++i)
        ammos->AddAmmo(i, 0);
    EXPECT_EQ(MenuAmmos::kMaxPending, ammos->GetPending().size());
    EXPECT_EQ(5, ammos->GetPending().front().first) << "the oldest dropped";
}

} // namespace menu_trophy_test
