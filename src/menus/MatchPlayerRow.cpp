/*
 * Copies one result entry into plain fields and writes them out as members of script objects. The
 * constructor does all the reading of the entry, so the writers work from the copies and do not go
 * back to it. WriteIdentity and WriteStats put down separate groups of members, and
 * WriteLobbyMembers builds on WriteIdentity. The rank text is not stored but formatted through the
 * string table on each call.
 */
#include "menus/MatchPlayerRow.h"

#include "menus/AnswerValues.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/RanksMP.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"

namespace {

constexpr std::int32_t kMatchPlayerRowRankText = 0x20202;

} // namespace

MatchPlayerRow::MatchPlayerRow(const MatchResult::Entry& entry)
{
    // Info and stats may each be absent on their own; the fields of an absent half keep their
    // declared defaults, such as an empty name, rank 0 or team -1.
    if (entry.info != nullptr) {
        m_name = entry.info->GetName();
        m_rank = entry.info->GetRank();
        m_image = entry.info->GetSignaturePicture();
        m_rankIcon = WorldSynchronizer::ComputeDisplayRank(m_rank, entry.info->GetVeteranRank(),
                                                           SyncContext::Current().GetRanks().GetRankCount());
    }
    if (entry.stats != nullptr) {
        const std::int32_t team = entry.stats->GetTeam();
        m_team = team == 0 || team == 1 ? team + 1 : -1;
        m_objectives = entry.stats->GetObjectivePoints();
        const std::int32_t kills = entry.stats->GetKills();
        m_kills = kills < 0 ? 0 : kills;
        m_deaths = entry.stats->GetDeaths();
        m_headshots = entry.stats->GetHeadshots();
        m_matchXp = entry.stats->GetScore();
    }
}

std::string MatchPlayerRow::RankText() const
{
    return StringTable::FormatLocalised(kMatchPlayerRowRankText, menuanswer::Localised(kMatchPlayerRowRankText),
                                        { m_rank });
}

bool MatchPlayerRow::HasObjectiveColumn(std::int32_t gameMode)
{
    // Names the modes without the column, so a mode added later has it unless excluded here. Of 0
    // to 9, the modes 2, 3, 5, 6 and 7 pass.
    return gameMode != 0 && gameMode != 1 && gameMode != 4 && gameMode != 8 && gameMode != 9;
}

void MatchPlayerRow::WriteIdentity(vantle::ASObject& object) const
{
    using menuanswer::Number;
    using menuanswer::Text;
    object.putMember(vantle::String("name"), Text(m_name));
    object.putMember(vantle::String("rank"), Number(m_rank));
    object.putMember(vantle::String("rankString"), Text(RankText()));
    object.putMember(vantle::String("rankIcon"), Number(m_rankIcon));
    object.putMember(vantle::String("team"), Number(m_team));
    object.putMember(vantle::String("image"), Number(m_image));
}

void MatchPlayerRow::WriteStats(vantle::ASObject& object, bool objectiveColumn) const
{
    using menuanswer::Number;
    using menuanswer::Text;
    // Written in both cases, so the member exists with or without the column and the other stats
    // keep their numbers.
    object.putMember(vantle::String("stat0"), objectiveColumn ? Number(m_objectives) : Text(""));
    object.putMember(vantle::String("stat1"), Number(m_kills));
    object.putMember(vantle::String("stat2"), Number(m_deaths));
    object.putMember(vantle::String("stat3"), Number(m_headshots));
    object.putMember(vantle::String("stat4"), Number(m_matchXp));
}

void MatchPlayerRow::WriteLobbyMembers(vantle::ASObject& object, std::int32_t position, bool isYou) const
{
    using menuanswer::Flag;
    using menuanswer::Number;
    WriteIdentity(object);
    object.putMember(vantle::String("isYou"), Flag(isYou));
    object.putMember(vantle::String("isFriend"), Flag(true));
    object.putMember(vantle::String("isMuted"), Flag(false));
    object.putMember(vantle::String("ID"), Number(position + 1));
}
