/*
 * Fills clips of the Flash menus with multiplayer data. ShowServerPage walks one page of
 * discovered devices and gives each to SetServerRow, which writes or blanks the row's clips;
 * UpdateMoreRoomsFlag measures the same page size against the device count to tell the script
 * whether paging makes sense. The two statistics functions turn experience into a rank and write
 * it with the other numbers into their panels. Clips are looked up by path on each call instead of
 * being kept, so a movie that lacks a clip simply shows less.
 */
#include "menus/MenuBase.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "menus/InGameMessage.h"
#include "multiplayer/CWlanIPhone.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/RanksMP.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"

// The server list of the local multiplayer screens, ten rows a page, and
// the player's statistics panels. Server names and match settings come
// from other devices' discovery answers.

namespace {

constexpr const char* kSearchScreen = "menu_multiplayersearch";
constexpr const char* kMoreRooms = "isMoreRoomsAvailable";
// The rank line of the panels: a format of one integer.
constexpr std::int32_t kRankNumberText = 262460;
// Map-logo frames of the multiplayer maps; a later map shows the last.
constexpr std::int32_t kMapLogoFrames[] = {0, 1, 2, 3, 4, 4, 4};
// The count follows the table, so a frame added above needs no other change here.
constexpr std::int32_t kMapLogoCount = sizeof(kMapLogoFrames) / sizeof(kMapLogoFrames[0]);

// Reads the low 24 bits as a signed number and drops the top byte. For 0xFFFFFF the exclusive-or
// gives 0x7FFFFF and the subtraction -1; for 5 it gives 0x800005 and then 5 again.
std::int32_t MenuBaseServerRowsSignExtended24(std::int32_t value)
{
    const auto low = static_cast<std::uint32_t>(value) & 0xFFFFFFu;
    return static_cast<std::int32_t>((low ^ 0x800000u)) - 0x800000;
}

std::string MenuBaseServerRowsNumber(std::int32_t value) { return std::to_string(value); }

void MenuBaseServerRowsSetText(vantle::CharacterHandle field, const std::string& text)
{
    MenuBase::SetFieldHtmlText(field, text.c_str());
}

// The name a row shows: what fits the row's 15 bytes, cut on a character
// boundary, 10 characters in the languages of wide glyphs, as text.
std::string RowName(const char* name)
{
    std::string text(name);
    // The byte limit is applied before the character limit, so a name in a wide-glyph language has
    // to meet both.
    text.resize(InGameMessage::CutBytes(text, MenuBase::kServerNameBytes));
    if (InGameMessage::CutsNamesShort())
        text = InGameMessage::CutCharacters(text, 10);
    // Escaping comes last: it can lengthen the text, and a cut made afterwards could split an
    // escape in the middle.
    return InGameMessage::EscapeMarkup(text);
}

const char* MenuBaseServerRowsRankTitle(const RanksMP& ranks, std::int32_t rank)
{
    StringTable* strings = StringTable::GetInstance();
    // Without a string table the title is empty, so the caller can always build a text from the
    // result.
    return strings != nullptr ? strings->GetString(ranks.GetRankTitle(rank)) : "";
}

std::string RankLine(std::int32_t rank)
{
    StringTable* strings = StringTable::GetInstance();
    const char* format = strings != nullptr ? strings->GetString(kRankNumberText) : "";
    return StringTable::FormatLocalised(kRankNumberText, format, {rank});
}

// A panel's clip below another: found by path, empty when missing.
vantle::CharacterHandle MenuBaseServerRowsBelow(const vantle::CharacterHandle& parent, const char* path)
{
    return MenuBase::FindBelow(parent, path);
}

// The experience bar of a rank; rank 1 is the first frame.
void ShowRankFrame(vantle::CharacterHandle bar, std::int32_t rank)
{
    if (bar.isValid())
        bar.gotoAndStop(rank > 1 ? rank - 1 : 0);
}

} // namespace

// Shows one page of the device list in the rows below path. Page numbers start at 0, and a row
// without a device is blanked instead of being left as it was.
void MenuBase::ShowServerPage(const char* path, std::int32_t page, const char* rowPrefix)
{
    if (owner == nullptr || path == nullptr || rowPrefix == nullptr)
        return;
    const vantle::CharacterHandle list = owner->find(path, owner->getRootMovieHandle());
    const Application* app = Application::s_instance;
    const CWlanIPhone* transport = app != nullptr ? app->m_transport : nullptr;
    std::int32_t row = 0;
    // With no transport, no first device or a negative page the loop is skipped and row stays 0,
    // so the whole page is blanked below.
    if (transport != nullptr && transport->GetDevice(0) != nullptr && page >= 0) {
        // Worked out in 64 bits, since a large page number times the row count may not fit in 32.
        // Page 2 starts at device 20 and ends before device 30.
        const std::int64_t first = std::int64_t{page} * kServerRows;
        const std::int64_t count = transport->GetDevicesCount();
        for (std::int64_t i = first; i < count && i < first + kServerRows; ++i, ++row) {
            const CommsDevice* device = transport->GetDevice(static_cast<std::uint32_t>(i));
            // A missing device still uses up its row, which keeps the later devices at the
            // positions their indices give them.
            if (device == nullptr) {
                SetServerRow(rowPrefix, list, row, "", nullptr, 0, false, false);
                continue;
            }
            // Only the low four bits hold the player count. A count of 0 is passed on as 1 below.
            const std::int32_t players = device->m_matchSettings.playerCount & 0xF;
            // The discovery answer's name field need not be terminated.
            const std::string name(device->m_name, ::strnlen(device->m_name, sizeof(device->m_name)));
            SetServerRow(rowPrefix, list, row, name.c_str(), &device->m_matchSettings, players == 0 ? 1 : players,
                         true, false);
        }
    }
    // Carries on from the row where the device loop stopped. With 23 devices, page 2 fills rows 0
    // to 2 and this blanks rows 3 to 9, clearing what an earlier page had left there.
    for (; row < kServerRows; ++row)
        SetServerRow(rowPrefix, list, row, "", nullptr, 0, false, false);
}

// Writes one row, or blanks it when valid is false. The name and the "validServer" member depend
// on valid alone, while the map, rules, player count and rank also need settings with a known map.
void MenuBase::SetServerRow(const char* rowPrefix, const vantle::CharacterHandle& list, std::int32_t row,
                            const char* name, const MultiplayerMatchSettings* settings, std::int32_t players,
                            bool valid, bool bluetoothHost)
{
    if (rowPrefix == nullptr || row < 0 || row >= kServerRows || !list.isValid())
        return;
    // Row clips are numbered from 1 with two digits: row 0 gives the suffix "01" and row 9 gives
    // "10".
    const std::string path = rowPrefix + std::string(1, static_cast<char>('0' + (row + 1) / 10)) +
                             static_cast<char>('0' + (row + 1) % 10);
    vantle::CharacterHandle rowClip = FindBelow(list, path.c_str());
    // The script gets the words "true" and "false" as strings, not a boolean.
    if (rowClip.isValid())
        rowClip.setMember("validServer", vantle::ASValue(valid ? "true" : "false"));
    vantle::CharacterHandle details = FindBelow(rowClip, "mc_serverInfos");
    if (details.isValid())
        details.setVisible(valid);
    // The message label is the opposite of the details: it shows exactly when the row has no
    // server.
    if (vantle::CharacterHandle message = FindBelow(rowClip, "lbl_message"); message.isValid())
        message.setVisible(!valid);
    // Written for blank rows too, so that an empty name replaces the one shown before.
    MenuBaseServerRowsSetText(FindBelow(list, (path + ".lbl").c_str()), RowName(name != nullptr ? name : ""));
    if (vantle::CharacterHandle host = FindBelow(rowClip, "mc_bluetoothhost"); host.isValid())
        host.setVisible(bluetoothHost);

    // The world id is cut to a signed 24-bit number before the lookup. The index -1 stands for
    // missing settings as well as for a world without a map index.
    const std::int32_t mapIndex = settings != nullptr
        ? WorldSynchronizer::GetMapIndexFromWorldId(MenuBaseServerRowsSignExtended24(settings->worldId))
        : -1;
    // A valid server whose map is unknown keeps its name, but the parts that describe the match
    // stay hidden.
    const bool shown = valid && details.isValid() && settings != nullptr && mapIndex != -1;
    vantle::CharacterHandle logo = FindBelow(details, "mc_mapLogo");
    vantle::CharacterHandle aim = FindBelow(details, "aimAssist");
    vantle::CharacterHandle regen = FindBelow(details, "regen");
    vantle::CharacterHandle playerCount = FindBelow(rowClip, "lbl_nbplayers");
    vantle::CharacterHandle ranks = FindBelow(rowClip, "ranks");
    // The loop goes over pointers so that it acts on the same handles that are filled in further
    // down.
    for (vantle::CharacterHandle* part : {&logo, &aim, &regen, &playerCount, &ranks})
        if (part->isValid())
            part->setVisible(shown);
    if (vantle::CharacterHandle mode = FindBelow(details, "mc_gametype"); mode.isValid())
        mode.setVisible(shown);
    if (!shown)
        return;
    details.setVisible(true);
    // An index beyond the table takes its last entry: with seven entries, index 9 reads entry 6
    // and shows frame 4.
    if (logo.isValid())
        logo.gotoAndStop(kMapLogoFrames[mapIndex < kMapLogoCount ? mapIndex : kMapLogoCount - 1]);
    if (aim.isValid())
        aim.gotoAndStop(settings->ruleFlag3 ? 0 : 1);
    if (regen.isValid())
        regen.gotoAndStop(0);
    // The maximum, like the player count, sits in the low four bits. Three players of at most
    // eight read "3/8".
    MenuBaseServerRowsSetText(
        playerCount, MenuBaseServerRowsNumber(players) + "/" + MenuBaseServerRowsNumber(settings->maxPlayers & 0xF));
    // The rank travels as a signed byte; a negative one shows the first frame.
    const auto rank = static_cast<std::int8_t>(settings->rank);
    // This clip takes the rank itself as its frame, unlike the experience bar of the panels, which
    // takes the rank less one. The number below it shows the signed value unchanged.
    if (ranks.isValid())
        ranks.gotoAndStop(rank > 0 ? rank : 0);
    MenuBaseServerRowsSetText(FindBelow(ranks, "number"), MenuBaseServerRowsNumber(rank));
}

// Tells the search screen's script whether to offer paging, from the current page and the number
// of devices found.
void MenuBase::UpdateMoreRoomsFlag()
{
    // When this state is the search screen its own clip is used; otherwise the screen is looked up
    // below this state.
    vantle::CharacterHandle search =
        std::strcmp(GetName(), kSearchScreen) == 0 ? clip : FindBelow(kSearchScreen);
    if (!search.isValid())
        return;
    // The member is written only if the movie already holds it as a boolean, so a movie without
    // this flag is left alone.
    if (!search.getMember(kMoreRooms).isBool())
        return;
    const Application* app = Application::s_instance;
    const CWlanIPhone* transport = app != nullptr ? app->m_transport : nullptr;
    if (transport == nullptr)
        return;
    // On page 0 the flag needs a full page: 9 devices give false and 10 give true. On a later page
    // it is true whatever the count, which keeps the way back open when devices disappear.
    const bool more = (std::int64_t{m_listPage} + 1) * kServerRows <=
                          static_cast<std::int64_t>(transport->CountDevices()) ||
                      m_listPage != 0;
    vantle::ASValue value;
    value.setBool(more);
    search.setMember(kMoreRooms, value);
}

// Fills the statistics panel of the local multiplayer screen. The rank is not passed in but
// derived from xp with the current context's rank table, so the rank, its title and the bar agree
// with each other.
void MenuBase::ShowLocalPlayerStats(std::int32_t xp, std::int32_t kills, std::int32_t deaths, std::int32_t matches)
{
    if (owner == nullptr)
        return;
    const vantle::CharacterHandle screen = owner->find("menu_multiplayerlocal", owner->getRootMovieHandle());
    const vantle::CharacterHandle panel = MenuBaseServerRowsBelow(screen, "playerStats");
    if (!panel.isValid())
        return;
    const RanksMP& ranks = SyncContext::Current().GetRanks();
    const std::int32_t rank = ranks.GetRankForXp(xp);
    const vantle::CharacterHandle bar = MenuBaseServerRowsBelow(panel, "playerXP");
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(bar, "number"), MenuBaseServerRowsNumber(rank));
    ShowRankFrame(bar, rank);
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(panel, "rankNumber"), RankLine(rank));
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(panel, "lblXPNumber"), MenuBaseServerRowsNumber(xp));
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(panel, "rankName"), MenuBaseServerRowsRankTitle(ranks, rank));
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(panel, "lblKillsNumber"), MenuBaseServerRowsNumber(kills));
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(panel, "lblDeathsNumber"), MenuBaseServerRowsNumber(deaths));
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(panel, "lblMatchesNumber"), MenuBaseServerRowsNumber(matches));
    std::string ratio = "-";
    // Without deaths there is nothing to divide by and the dash stays. Otherwise half a hundredth
    // is added before formatting: 5 kills over 3 deaths go in as about 1.6717.
    if (deaths != 0)
        ratio = formatTAmount<float>(static_cast<float>(kills) / static_cast<float>(deaths) + 0.005f, 2, true, false);
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(panel, "lblRatioNumber"), ratio);
}

// Fills the same kind of panel in the in-game menu. Only totalXp decides the rank; currentXp is
// just displayed.
void MenuBase::ShowInGamePlayerStats(std::int32_t totalXp, std::int32_t currentXp, std::int32_t kills,
                                     std::int32_t deaths)
{
    if (owner == nullptr)
        return;
    const vantle::CharacterHandle screen = owner->find("menu_IGM", owner->getRootMovieHandle());
    const vantle::CharacterHandle panel = MenuBaseServerRowsBelow(screen, "playerStats");
    if (!panel.isValid())
        return;
    const RanksMP& ranks = SyncContext::Current().GetRanks();
    const std::int32_t rank = ranks.GetRankForXp(totalXp);
    const vantle::CharacterHandle bar = MenuBaseServerRowsBelow(panel, "playerXP");
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(bar, "lvl"), MenuBaseServerRowsNumber(rank));
    ShowRankFrame(bar, rank);
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(panel, "rankNumber"), RankLine(rank));
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(panel, "rankName"), MenuBaseServerRowsRankTitle(ranks, rank));
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(panel, "lblcurrentXpNumber"),
                              MenuBaseServerRowsNumber(currentXp));
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(panel, "lbltotalXpNumber"), MenuBaseServerRowsNumber(totalXp));
    // At the highest rank the next rank's threshold is the last one.
    const std::int32_t next = rank < ranks.GetRankCount() ? rank + 1 : ranks.GetRankCount();
    // The figure is the experience at which the next rank begins, not the amount still to be
    // earned.
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(panel, "lblnextRankNumber"),
                              MenuBaseServerRowsNumber(ranks.GetXpForRank(next)));
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(panel, "lblKillsNumber"), MenuBaseServerRowsNumber(kills));
    MenuBaseServerRowsSetText(MenuBaseServerRowsBelow(panel, "lblDeathsNumber"), MenuBaseServerRowsNumber(deaths));
}
