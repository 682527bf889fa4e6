// The end-of-match results of a live team match of twelve players, built at
// every score change inside the frame: sendEndMatchResultsReady (the five
// column names, the team scores, twelve rows as script objects, the flags,
// dispatched on a stage nobody listens to) beside the same answer built as
// JsonCpp values from the same ranked result. Both read the synchroniser's
// ranked result as it stands (ranking it again is the synchroniser's cost,
// paid once per score change whichever form the answer takes). The match is
// under way, so the game's answer also runs the local player's trophy
// checks, which the JsonCpp form leaves out.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RegisterCase.h"
#include "menus/EndMatchAnswer.h"
#include "menus/MatchPlayerRow.h"
#include "multiplayer/Comms.h"
#include "progression/MatchResult.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "profile/RanksMP.h"
#include "settings/MultiplayerMatchSettings.h"
#include "resources/StringTable.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"
#include "support/SyncRole.h"
#include "vantle/core/String.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "webmoor/Json.h"

#include "contentkit/LanguageWriter.h"

namespace {

constexpr std::int32_t kPlayers = 12;
constexpr std::int32_t kRanks = 20;
// Flag capture: team scores and the objective column.
constexpr std::int32_t kMode = 2;
// A fresh movie (its player lists every object it made) after this many
// answers, made outside the timing.
constexpr std::int64_t kAnswersPerMovie = 256;

constexpr std::int32_t kColumnNames[] = {0x20303, 0x204FC, 0x204FD, 0x20500, 0x202EB};
constexpr const char* kColumnFields[] = {"stat0Name", "stat1Name", "stat2Name", "stat3Name", "stat4Name"};

std::string LanguageFile()
{
    const auto bytes = contentkit::BuildLanguageFile(
        {gametest::SparseLanguagePack("P0", 1, {}), gametest::SparseLanguagePack("P1", 1, {}),
         gametest::SparseLanguagePack("P2", 0x501,
                                      {{0x202, "Rank %d"},
                                       {0x303, "Goals"},
                                       {0x4FC, "Kills"},
                                       {0x4FD, "Deaths"},
                                       {0x500, "Headshots"},
                                       {0x2EB, "XP"}})});
    return std::string(bytes.begin(), bytes.end());
}

std::vector<Structs::MPRank> RankTable()
{
    std::vector<Structs::MPRank> table;
    for (std::int32_t rank = 0; rank < kRanks; ++rank)
        table.push_back({0, 100 * rank});
    return table;
}

// A server's match context: its transport, settings and rank table.
class MatchContext : public SyncContext
{
public:
    Comms* GetComms() override { return &comms; }
    bool IsOnline() override { return false; }
    WorldSynchronizer* GetSynchronizer() override { return &synchronizer; }
    MultiplayerMatchSettings& GetMatchSettings() override { return match; }
    const RanksMP& GetRanks() override { return ranks; }

    Comms comms;
    MultiplayerMatchSettings match;
    RanksMP ranks{RankTable(), {}};
    WorldSynchronizer synchronizer;
};

// Twelve players of a flag-capture match under way, six a team, with
// kills, deaths, headshots, objectives and match XP of their own.
struct Match
{
    Match()
    {
        strings.LoadLanguage(StringTable::LANG_EN);
        context.comms.m_isServer = true;
        context.comms.m_connectionId = 0;
        context.match.gameMode = kMode;
        context.match.maxPlayers = kPlayers;
        context.match.customGame = false;
        SyncContext::SetCurrent(&context);
        WorldSynchronizer& sync = context.synchronizer;
        for (std::int32_t slot = 0; slot < kPlayers; ++slot) {
            players.push_back(std::make_unique<GameObject>(0, nullptr, nullptr, nullptr));
            gametest::PutInSlot(sync, slot, players.back().get(), slot % 2);
            sync.m_playerSlots[slot].info.SetName(("Player " + std::to_string(slot)).c_str());
            sync.m_playerSlots[slot].info.SetRank(slot + 1);
            sync.m_playerSlots[slot].info.SetSignaturePicture(40 + slot);
            MatchPlayerStats& stats = sync.m_matchState.players[slot];
            stats.SetKills(3 * slot % 17);
            stats.SetDeaths(slot % 5);
            stats.SetHeadshots(slot % 4);
            stats.SetObjectivePoints(slot % 3);
            stats.SetScore(150 * slot);
        }
        sync.m_matchState.teamScores[0] = 2;
        sync.m_matchState.teamScores[1] = 3;
        sync.m_matchState.state = 1;
        sync.m_localSlot = 4;
        sync.m_matchResultDirty = true;
        sync.GetMatchResult();
    }
    ~Match() { SyncContext::SetCurrent(nullptr); }

    gametest::MenuTestFiles files{{}, {{"text_en_lang", LanguageFile()}}};
    StringTable strings;
    std::vector<std::unique_ptr<GameObject>> players;
    MatchContext context;
};

Match& TheMatch()
{
    static Match match;
    return match;
}

std::unique_ptr<gametest::HeldMenuMovie> NewMovie()
{
    return std::make_unique<gametest::HeldMenuMovie>(gametest::MenuTestMovieSpec{{}, {}, {}, true});
}

vantle::ASValue MemberOf(const vantle::ASValue& value, const char* name)
{
    vantle::ASValue member;
    if (vantle::ASObject* object = value.toObject())
        object->getMember(vantle::String(name), &member);
    return member;
}

// The answer as the movie hears it: its twelve rows, the last with its name.
bool AnswersTwelveRows()
{
    // Made first: the heard values go before the movie's player.
    std::unique_ptr<gametest::HeldMenuMovie> movie = NewMovie();
    struct Heard
    {
        static void Listen(const vantle::ASNativeEventState& state)
        {
            state.event.getMember(vantle::String("data"), &static_cast<Heard*>(state.userData)->data);
        }
        vantle::ASValue data;
    } heard;
    const vantle::String type("END_MATCH_RESULTS_READY");
    movie->fx.getStageHandle().addEventListener(type, &Heard::Listen, &heard, false, 0);
    sendEndMatchResultsReady(&movie->fx);
    movie->fx.getStageHandle().removeEventListener(type, &Heard::Listen, false);
    const vantle::ASValue rows = MemberOf(heard.data, "players");
    return MemberOf(MemberOf(rows, "11"), "name").isString() && MemberOf(rows, "12").isUndefined();
}

void BM_ResultsAnswer(benchmark::State& state)
{
    Match& match = TheMatch();
    if (!AnswersTwelveRows()) {
        state.SkipWithError("the answer does not hold twelve rows");
        return;
    }
    std::unique_ptr<gametest::HeldMenuMovie> movie = NewMovie();
    std::int64_t answers = 0;
    for (auto _ : state) {
        sendEndMatchResultsReady(&movie->fx);
        if (++answers % kAnswersPerMovie == 0) {
            state.PauseTiming();
            // Held movies go in the reverse order of their making.
            movie.reset();
            movie = NewMovie();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(match.context.synchronizer.GetMatchResult().playerCount);
}

// Member names as JsonCpp's static strings: held, not copied, as a peer
// written for speed would name them.
using Key = webmoor::Json::StaticString;

void BM_JsonValues(benchmark::State& state)
{
    Match& match = TheMatch();
    WorldSynchronizer& synchronizer = match.context.synchronizer;
    for (auto _ : state) {
        const MatchResult& result = synchronizer.GetMatchResult();
        const bool objectiveColumn = MatchPlayerRow::HasObjectiveColumn(kMode);
        webmoor::Json::Value answer(webmoor::Json::objectValue);
        for (std::size_t column = 0; column < std::size(kColumnNames); ++column)
            answer[Key(kColumnFields[column])] =
                column == 0 && !objectiveColumn ? std::string() : std::string(match.strings.GetString(kColumnNames[column]));
        const bool zeroFirst = result.teams[0].team == 0;
        answer[Key("team1Score")] = result.teams[zeroFirst ? 0 : 1].score;
        answer[Key("team2Score")] = result.teams[zeroFirst ? 1 : 0].score;
        webmoor::Json::Value rows(webmoor::Json::arrayValue);
        for (std::int32_t i = 0; i < result.playerCount && i < MatchResult::kEntries; ++i) {
            const MatchResult::Entry& entry = result.entries[i];
            const MatchPlayerRow built(entry);
            webmoor::Json::Value row(webmoor::Json::objectValue);
            row[Key("name")] = built.Name();
            row[Key("rank")] = built.Rank();
            row[Key("rankString")] = built.RankText();
            row[Key("rankIcon")] = built.RankIcon();
            row[Key("team")] = built.Team();
            row[Key("image")] = built.Image();
            const std::int32_t kills = entry.stats->GetKills();
            if (objectiveColumn)
                row[Key("stat0")] = entry.stats->GetObjectivePoints();
            else
                row[Key("stat0")] = "";
            row[Key("stat1")] = kills < 0 ? 0 : kills;
            row[Key("stat2")] = entry.stats->GetDeaths();
            row[Key("stat3")] = entry.stats->GetHeadshots();
            row[Key("stat4")] = entry.stats->GetScore();
            row[Key("isYou")] = i == result.localRank;
            row[Key("isFriend")] = true;
            row[Key("isMuted")] = false;
            row[Key("ID")] = i;
            rows.append(std::move(row));
        }
        answer[Key("hasWon")] = synchronizer.IsWinner(nullptr);
        answer[Key("isCustomMatch")] = false;
        answer[Key("isRankedMatch")] = true;
        answer[Key("players")] = std::move(rows);
        benchmark::DoNotOptimize(answer.size());
    }
}

const bool registered = [] {
    benchsupport::Register("EndMatchResults/sendEndMatchResultsReady_12_players", BM_ResultsAnswer,
                           "EndMatchResults/jsoncpp_12_players", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("EndMatchResults/jsoncpp_12_players", BM_JsonValues, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
