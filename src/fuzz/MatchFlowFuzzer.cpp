// The multiplayer lobby and match-flow handlers (the lobby's play page, the
// loadouts, the armory in a match, the match lobby, the custom-games list,
// the headquarters, the playlists, the report and the debriefing) against a
// menu movie whose clips and values are outside data: bytes choose a
// handler and a key, and between keys flip a clip's visibility, remove one,
// write a list length, an entry number or a "_disabled" member (NaN, huge
// numbers, the 32-bit limits, strings, undefined), set a clip's current
// frame, put a focus field anywhere, or change the lobby navigation mode,
// the loading-screen movie, the page flags, the Facebook switch or the top
// movie. No handler may crash or hang: one call makes a bounded number of
// operations, and a focus inside its handler's declared values stays there.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "keynav/CustomGamesList.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "support/FakeKeyNavHost.h"
#include "support/FuzzInput.h"
#include "support/KeyNavFamily.h"
#include "support/RecordingMenuMovie.h"

namespace {

constexpr const char* kHandlerNames[] = {
    "NavigateMenuPlayerLobbyPlay", "NavigateMenuArmoryLoadoutsMode0", "NavigateMenuArmoryLoadoutsMode1",
    "NavigateMenuArmory",          "NavigateMenuMatchLobby",          "NavigateMenuJoinCustom",
    "NavigateMenuHeadquarters",    "NavigateMenuLobbySelectPlaylist", "NavigateMenuReport",
    "NavigateMenuDebrief"};
constexpr std::size_t kHandlerCount = std::size(kHandlerNames);

const gametest::KeyNavFamilyHandler* Handler(std::size_t pick)
{
    const char* name = kHandlerNames[pick % kHandlerCount];
    for (const gametest::KeyNavFamilyHandler& handler : gametest::kKeyNavFamily)
        if (std::strcmp(handler.name, name) == 0)
            return &handler;
    return nullptr;
}

constexpr const char* kClips[] = {
    "root.menu_playerLobbyPlay.matchMaking_btn",
    "root.menu_playerLobbyPlay.searchCustom_btn",
    "root.menu_armory.loadouts_mc.block0.content_mc",
    "root.menu_armory.loadouts_mc.block3.content_mc",
    "root.menu_armory.nav.prev_btn",
    "root.menu_armory.nav.next_btn",
    "root.menu_armory.accept_btn",
    "root.menu_matchLobby.options_btn",
    "root.menu_matchLobby.accept_btn",
    "root.back_btn",
    "root.back_btn.txt",
    "mc_moga",
    "root.menu_joinCustom.games_list",
    "root.menu_joinCustom.refresh_btn",
    "root.menu_joinCustom.join_btn",
    "root.menu_headquarters.signature_btn",
    "root.menu_headquarters.stats_btn",
    "root.menu_headquarters.challenges_btn",
    "root.menu_lobbySelectPlaylist.holder_mc.modes_list",
    "root.menu_lobbySelectPlaylist.holder_mc.modes_list.item_3",
    "root.menu_lobbySelectPlaylist.infos_mc.findMatch_btn",
    "root.menu_report.mc_report_list",
    "root.menu_report.next_btn",
    "root.menu_report.facebook_btn",
    "root.menu_debrief.facebook_btn",
    "root.menu_debrief.quit_btn",
    "root.right_infos.credits_mc",
};
constexpr const char* kMembers[] = {"dataLength", "value", "_disabled"};

// The upper half of the bytes the custom games' item clips, past the eight
// a menu shows too; the lower half the other clips.
std::string ClipPath(std::uint8_t index)
{
    if (index >= 0x80)
        return CustomGamesList::ItemPath(index % 16);
    return kClips[index % std::size(kClips)];
}

using gametest::FuzzInput;

vantle::ASValue Value(FuzzInput& in)
{
    vantle::ASValue value;
    switch (in.Byte() % 8) {
    case 0:
        value.setNumber(std::numeric_limits<double>::quiet_NaN());
        break;
    case 1:
        value.setNumber(1e300);
        break;
    case 2:
        value.setNumber(std::numeric_limits<std::int32_t>::max());
        break;
    case 3:
        value.setNumber(std::numeric_limits<std::int32_t>::min());
        break;
    case 4:
        value.setString("0");
        break;
    case 5:
        value.setBool(in.Byte() & 1);
        break;
    case 6:
        value.setNumber(static_cast<double>(in.Word()));
        break;
    default:
        break;
    }
    return value;
}

// An entry clip for any index, as the lists answer; nothing for a negative
// one.
vantle::ASValue ListItem(const vantle::ASValue* arguments, std::int32_t count)
{
    vantle::ASValue item;
    if (count == 1 && arguments[0].toNumber() >= 0)
        item.setString("root.list.entry");
    return item;
}

// The most operations one call may make: the custom games' two scans over
// their bounded length, and a few dozen more.
constexpr std::size_t kMostOperations = 2 * CustomGamesList::kScanLimit + 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    gametest::RecordingMenuMovie movie;
    for (const char* clip : kClips)
        movie.Add(clip);
    for (std::int32_t n = 0; n < CustomGamesList::kItems; ++n)
        movie.Add(CustomGamesList::ItemPath(n));
    movie.Add("root.menu_lobbySelectPlaylist.holder_mc.modes_list").methods["getItemByDataIndex"] = ListItem;
    movie.Add("root.menu_report.mc_report_list").methods["getItemByDataIndex"] = ListItem;
    vantle::ASValue mode;
    movie.AddClass("scriptsAKW.multiplayer.MPShared", "LobbyNavigation").methods["gameMode"] =
        [&mode](const vantle::ASValue*, std::int32_t) { return mode; };
    gametest::RecordingMenuMovie loadingScreen;
    loadingScreen.Add("mc_moga");
    gametest::FakeKeyNavHost host(&movie);
    host.movies[5] = &loadingScreen;
    KeyNavigationState state;
    state.Init();
    std::int32_t roleCount = 0;
    const KeyRoles::Entry* roles = KeyRoles::Table(&roleCount);
    for (int steps = 0; !in.Empty() && steps < 2048; ++steps) {
        switch (in.Byte() % 8) {
        case 0:
        case 1: {
            const gametest::KeyNavFamilyHandler* handler = Handler(in.Byte());
            const std::uint8_t pick = in.Byte();
            const std::int32_t key = pick < 0xC0 ? roles[pick % roleCount].code : in.Word();
            if (handler == nullptr)
                std::abort();
            const bool inside = handler->declared(state.*(handler->focus));
            handler->run(state, host, key);
            if (inside && !handler->declared(state.*(handler->focus)))
                std::abort();
            if (movie.log.size() > kMostOperations)
                std::abort();
            break;
        }
        case 2: {
            auto& clip = movie.Add(ClipPath(in.Byte()));
            clip.visible = !clip.visible;
            break;
        }
        case 3:
            movie.Remove(ClipPath(in.Byte()));
            break;
        case 4: {
            const std::string path = ClipPath(in.Byte());
            const char* member = kMembers[in.Byte() % std::size(kMembers)];
            if (auto* clip = movie.Find(path))
                clip->members[member] = Value(in);
            break;
        }
        case 5:
            movie.Add(ClipPath(in.Byte())).frame = in.Word();
            break;
        case 6: {
            const gametest::KeyNavFamilyHandler* handler = Handler(in.Byte());
            if (handler != nullptr)
                state.*(handler->focus) = (in.Byte() & 1) != 0 ? in.Word() : in.Byte() % 12;
            break;
        }
        default:
            switch (in.Byte() % 5) {
            case 0:
                host.top = host.top != nullptr ? nullptr : &movie;
                break;
            case 1:
                host.facebookButtonsHidden = !host.facebookButtonsHidden;
                break;
            case 2:
                // No loading screen, a loaded one, an index with no movie.
                host.loadingScreenIndex = host.loadingScreenIndex == -1 ? 5 : host.loadingScreenIndex == 5 ? 6 : -1;
                break;
            case 3:
                state.m_lobbyRowPageEntered.fill(!state.m_lobbyRowPageEntered[0]);
                state.m_lobbyRowPageEnteredMode1.fill(!state.m_lobbyRowPageEnteredMode1[0]);
                break;
            default:
                mode = Value(in);
                break;
            }
            break;
        }
        movie.log.clear();
        loadingScreen.log.clear();
    }
    return 0;
}
