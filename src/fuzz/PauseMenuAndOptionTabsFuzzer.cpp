// The pause menu's row, the in-game advanced and gyroscope pages and the
// main menu's options frame against a menu movie whose clips and values
// are outside data: bytes choose a handler and a key (a listed code or any
// 32-bit value) and between keys write a clip's "alpha" or "value" (NaN,
// huge numbers, text, booleans, undefined, any word), set its frame, hide,
// remove or add it, put a focus field anywhere, flip a page flag, change
// the shown page's name, flip the gyroscope or take the movie off the top.
// No handler may crash, and a focus inside its handler's values stays
// inside them.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>

#include "keynav/AdvancedOptions.h"
#include "keynav/GyroAndHelpMenus.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/MainMenuOptionsFrame.h"
#include "keynav/PauseMenu.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace {

// The shown page's names: the page the movie has, another, and names that
// make odd paths.
const char* const kPageNames[] = {"menu_sounds", "menu_advanced", "", "menu_sounds.mc_btns", "..", "root"};

// Maps one byte to a path in three bands: below 0x40 a row button btn0 to btn7, below 0x80 a tab
// button opt0 to opt9, and from 0x80 on one of the eight fixed paths. Byte 0x45, for instance, is
// 69, and 69 % 10 gives opt9_btn.
std::string ClipPath(std::uint8_t index)
{
    static const char* const kFixed[] = {
        "root.back_btn",
        "root.back_btn.txt",
        "root.right_infos.credits_mc",
        "root.menu_sounds.mc_panel.mc_title.title_lbl.tf",
        "menu_gyro.btn_calibrate",
        "menu_gyro.gyro_mc.myOnOffSwitch",
        "root.menu_advanced.options_list.item_2.myOnOffSwitch",
        "root.menu_advanced.options_list.item_4.myOnOffSwitch",
    };
    if (index < 0x40)
        return "root.btn" + std::to_string(index % 8);
    if (index < 0x80)
        return "root.menu_sounds.mc_btns.opt" + std::to_string(index % 10) + "_btn";
    // 0x80 is a multiple of eight, so 0x80 to 0x87 name the fixed paths in order, once each; the
    // setup loop in the entry point relies on this. Changing the length of kFixed means changing
    // that loop too.
    return kFixed[index % std::size(kFixed)];
}

// Draws one of seven kinds of value; the default case leaves the value as constructed, without a
// number, string or boolean set.
vantle::ASValue Value(FuzzedDataProvider& in)
{
    vantle::ASValue value;
    switch (in.ConsumeIntegralInRange<int>(0, 6)) {
    case 0:
        value.setNumber(std::numeric_limits<double>::quiet_NaN());
        break;
    case 1:
        value.setNumber(in.ConsumeBool() ? 1e300 : -1e300);
        break;
    case 2:
        // Both are ordinary doubles that a float cannot hold: 1e-50 is too small and 1e39 too
        // large, so code that narrows them meets the edge cases.
        value.setNumber(in.ConsumeBool() ? 1e-50 : 1e39);
        break;
    case 3:
        value.setString("yes");
        break;
    case 4:
        value.setBool(in.ConsumeBool());
        break;
    case 5:
        value.setNumber(static_cast<double>(in.ConsumeIntegral<std::int32_t>()));
        break;
    default:
        break;
    }
    return value;
}

// These predicates list the focus values each handler must keep to. The pause row and the tabs
// accept 111 and 123 besides their index range, so a plain range check would reject valid states.
bool PauseRowFocus(std::int32_t f) { return (f >= 0 && f <= 5) || f == 111 || f == 123; }
bool AdvancedFocus(std::int32_t f) { return f >= 0 && f < AdvancedOptions::kRows; }
bool GyroFocus(std::int32_t f) { return f >= 0 && f < GyroAndHelpMenus::kGyroRows; }
bool TabFocus(std::int32_t f) { return (f >= 0 && f < MainMenuOptionsFrame::kTabs) || f == 111 || f == 123; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    gametest::RecordingMenuMovie movie;
    movie.AddRow(6);
    for (int n = 0; n < MainMenuOptionsFrame::kTabs; ++n)
        movie.Add("root.menu_sounds.mc_btns.opt" + std::to_string(n) + "_btn");
    // Adds each of the eight fixed clips once, so the handlers start with them present; later
    // steps may remove them.
    for (std::uint8_t index = 0x80; index < 0x88; ++index)
        movie.Add(ClipPath(index));
    // The host keeps a pointer to the movie, so the movie is declared first and outlives it.
    gametest::FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.Init();
    std::string pageName = kPageNames[0];
    std::int32_t roleCount = 0;
    const KeyRoles::Entry* roles = KeyRoles::Table(&roleCount);
    // Choosing the step takes a byte, so the input runs out in the end, and the cap bounds long
    // inputs. If the bytes end in the middle of a step, the provider returns the lowest value of
    // each range and the step still completes.
    for (int steps = 0; in.remaining_bytes() > 0 && steps < 4096; ++steps) {
        // Two of the ten choices press a key, so that is twice as likely as any other single step.
        switch (in.ConsumeIntegralInRange<int>(0, 9)) {
        case 0:
        case 1: {
            // A listed code reaches the handlers' known branches, which a random 32-bit value
            // would seldom hit. The index range needs a table with at least one entry.
            const std::int32_t key = in.ConsumeBool() ? roles[in.ConsumeIntegralInRange<std::int32_t>(0, roleCount - 1)].code
                                                      : in.ConsumeIntegral<std::int32_t>();
            // Set again before every key, so nothing a handler does to the list carries over to
            // the next one.
            host.keysReleased = {108, 109};
            switch (in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: {
                // The focus is judged before the call because case 6 may already have put it
                // outside. Only a move from inside to outside aborts: a focus of 3 must end in 0
                // to 5, 111 or 123, while one that starts at 7 may end anywhere.
                const bool inside = PauseRowFocus(state.m_pauseRowFocus);
                // The handler is built anew for each key, so what must last between keys lives in
                // the shared state and host.
                PauseMenu(state, host).NavigatePauseRow(key);
                if (inside && !PauseRowFocus(state.m_pauseRowFocus))
                    std::abort();
                break;
            }
            case 1: {
                const bool inside = AdvancedFocus(state.m_inGameAdvancedListFocus);
                AdvancedOptions(state, host).NavigateMenuAdvancedInGame(key);
                if (inside && !AdvancedFocus(state.m_inGameAdvancedListFocus))
                    std::abort();
                break;
            }
            case 2: {
                const bool inside = GyroFocus(state.m_inGameGyroRowFocus);
                GyroAndHelpMenus(state, host).NavigateMenuGyroInGame(key);
                if (inside && !GyroFocus(state.m_inGameGyroRowFocus))
                    std::abort();
                break;
            }
            default: {
                const bool inside = TabFocus(state.m_optionsFrameFocus);
                MainMenuOptionsFrame(state, host).NavigateOptionsFrame(key, pageName, in.ConsumeBool());
                if (inside && !TabFocus(state.m_optionsFrameFocus))
                    std::abort();
                break;
            }
            }
            break;
        }
        case 2: {
            const std::string path = ClipPath(in.ConsumeIntegral<std::uint8_t>());
            const char* member = in.ConsumeBool() ? "alpha" : "value";
            // Add hands back a clip to write to, so a path that case 5 removed has a clip again
            // after this step.
            movie.Add(path).members[member] = Value(in);
            break;
        }
        case 3:
            movie.Add(ClipPath(in.ConsumeIntegral<std::uint8_t>())).frame = in.ConsumeIntegral<std::int32_t>();
            break;
        case 4: {
            auto& clip = movie.Add(ClipPath(in.ConsumeIntegral<std::uint8_t>()));
            clip.visible = !clip.visible;
            break;
        }
        case 5:
            movie.Remove(ClipPath(in.ConsumeIntegral<std::uint8_t>()));
            break;
        case 6: {
            // Half the draws are any 32-bit value, the other half stay between -1 and 9, close to
            // the limits: -1 lies just below every range and 6 just past the pause row's 5.
            const std::int32_t value =
                in.ConsumeBool() ? in.ConsumeIntegral<std::int32_t>() : in.ConsumeIntegralInRange<std::int32_t>(-1, 9);
            // The first four fields are the ones the key handlers are checked on; m_mainMenuFocus
            // is only written, with no check of its own here.
            std::int32_t* fields[] = {&state.m_pauseRowFocus, &state.m_inGameAdvancedListFocus,
                                      &state.m_inGameGyroRowFocus, &state.m_optionsFrameFocus, &state.m_mainMenuFocus};
            *fields[in.ConsumeIntegralInRange<std::size_t>(0, std::size(fields) - 1)] = value;
            break;
        }
        case 7: {
            if (in.ConsumeBool()) {
                auto& flags = state.m_optionPageEntered;
                // The index is drawn from the container's own size, so it stays in bounds if the
                // number of pages changes.
                const std::size_t page = in.ConsumeIntegralInRange<std::size_t>(0, flags.size() - 1);
                flags[page] = !flags[page];
            } else {
                auto& flags = state.m_inGameOptionPageEntered;
                const std::size_t page = in.ConsumeIntegralInRange<std::size_t>(0, flags.size() - 1);
                flags[page] = !flags[page];
            }
            break;
        }
        case 8:
            // Only the options frame handler is given this name. The clips stay as they are, so
            // the name may point to a page the movie does not have.
            pageName = kPageNames[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kPageNames) - 1)];
            break;
        default:
            // Flips either the gyroscope support or the top movie, which alternates between null
            // and the movie, so later keys also run with no movie on top.
            if (in.ConsumeBool())
                host.gyroscopeSupported = !host.gyroscopeSupported;
            else
                host.top = host.top != nullptr ? nullptr : &movie;
            break;
        }
        // The log is not read here; clearing it each step keeps it from growing over thousands of
        // steps.
        movie.log.clear();
    }
    return 0;
}
