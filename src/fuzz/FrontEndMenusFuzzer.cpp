// The menus on the way into a game (multiplayer start, campaign, the mode-1
// lobby's play page, the loading screen, military support and difficulty
// selection) against movies whose clips and values are outside data: bytes
// choose a handler and a key (a listed code or any 32-bit value), and
// between keys flip a clip's visibility, remove one, write a member the
// handlers read (NaN, huge numbers, strings, booleans, undefined), set a
// clip's frame, put a focus anywhere, take the top or the loading movie
// away, or switch game-pad mode. No handler may crash, and a focus inside
// its handler's declared values stays inside them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "support/FakeKeyNavHost.h"
#include "support/FuzzBytes.h"
#include "support/KeyNavFamily.h"
#include "support/RecordingMenuMovie.h"

namespace {

using Bytes = gametest::FuzzBytes;

const char* const kHandlers[] = {"NavigateMenuMpStart",         "NavigateMenuCampaign",
                                 "NavigateMenuPlayerLobbyPlayMode1", "NavigateMenuLoadingScreen",
                                 "NavigateMenuMilitarySupport", "NavigateMenuSelectDiff"};

// The clips whose visibility, frames and members the handlers read.
const char* const kClips[] = {
    "root.back_btn",
    "root.back_btn.txt",
    "root.right_infos.credits_mc",
    "root.menu_mpStart.online_btn",
    "root.menu_mpStart.wifi_btn",
    "root.menu_campaign.continue_btn",
    "root.menu_campaign.new_btn",
    "root.menu_militarySupport.confirm_btn",
    "root.menu_militarySupport.row0",
    "root.menu_militarySupport.row1",
    "root.menu_militarySupport.row2",
    "root.menu_militarySupport.row0.option0.hover_mc",
    "root.menu_militarySupport.row1.option2.hover_mc",
    "root.menu_militarySupport.row2.option1.hover_mc",
    "root.menu_selectDiff.btn3",
    "ts_anim.mc_ts.tf",
    "mc_moga",
    "mc_mogapro",
    "mc_xperia",
};
const char* const kMembers[] = {"selected", "alpha", "disabled", "textColor", "text"};

vantle::ASValue Value(Bytes& in)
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
        value.setNumber(-1e300);
        break;
    case 3:
        value.setString("0");
        break;
    case 4:
        value.setNumber(static_cast<double>(in.Word()));
        break;
    case 5:
        value.setBool((in.Byte() & 1) != 0);
        break;
    case 6:
        value.setNumber(1e-60);
        break;
    default:
        break;
    }
    return value;
}

const gametest::KeyNavFamilyHandler* Handler(std::uint8_t pick)
{
    const char* name = kHandlers[pick % std::size(kHandlers)];
    for (const gametest::KeyNavFamilyHandler& handler : gametest::kKeyNavFamily)
        if (std::strcmp(handler.name, name) == 0)
            return &handler;
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    gametest::RecordingMenuMovie top;
    gametest::RecordingMenuMovie loading;
    for (const char* clip : kClips) {
        top.Add(clip);
        loading.Add(clip);
    }
    gametest::FakeKeyNavHost host(&top);
    host.loading = &loading;
    host.strings[0x40038] = "prompt";
    KeyNavigationState state;
    state.Init();
    std::int32_t roleCount = 0;
    const KeyRoles::Entry* roles = KeyRoles::Table(&roleCount);
    for (int steps = 0; in.More() && steps < 4096; ++steps) {
        switch (in.Byte() % 8) {
        case 0:
        case 1: {
            const gametest::KeyNavFamilyHandler& handler = *Handler(in.Byte());
            const std::uint8_t pick = in.Byte();
            const std::int32_t key = pick < 0xC0 ? roles[pick % roleCount].code : in.Word();
            const bool inside = handler.declared(state.*(handler.focus));
            handler.run(state, host, key);
            if (inside && !handler.declared(state.*(handler.focus)))
                std::abort();
            break;
        }
        case 2: {
            const std::uint8_t pick = in.Byte();
            auto& movie = (pick & 0x80) != 0 ? loading : top;
            auto& clip = movie.Add(kClips[pick % std::size(kClips)]);
            clip.visible = !clip.visible;
            break;
        }
        case 3: {
            const std::uint8_t pick = in.Byte();
            ((pick & 0x80) != 0 ? loading : top).Remove(kClips[pick % std::size(kClips)]);
            break;
        }
        case 4: {
            const std::uint8_t pick = in.Byte();
            const std::uint8_t member = in.Byte();
            if (auto* clip = top.Find(kClips[pick % std::size(kClips)]))
                clip->members[kMembers[member % std::size(kMembers)]] = Value(in);
            break;
        }
        case 5: {
            auto& clip = top.Add(kClips[in.Byte() % std::size(kClips)]);
            clip.frame = in.Word();
            break;
        }
        case 6: {
            const gametest::KeyNavFamilyHandler& handler = *Handler(in.Byte());
            state.*(handler.focus) = (in.Byte() & 1) != 0 ? in.Word() : in.Byte() % 12;
            break;
        }
        default: {
            const std::uint8_t pick = in.Byte();
            if (pick % 3 == 0)
                host.top = host.top != nullptr ? nullptr : &top;
            else if (pick % 3 == 1)
                host.loading = host.loading != nullptr ? nullptr : &loading;
            else
                host.mode.xperiaDevice = pick >> 2;
            break;
        }
        }
        top.log.clear();
        loading.log.clear();
    }
    return 0;
}
