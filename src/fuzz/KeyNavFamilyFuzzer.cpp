// The key-navigation handlers against a menu movie whose clips and values
// are outside data: bytes choose a handler and a key (a listed code or any
// 32-bit value), and between keys flip a clip's visibility, remove or add
// one, write a member (NaN, huge numbers, strings, undefined), set a clip's
// current frame, put a focus field anywhere, flip a main-menu option
// page's flag, or take the movie off the top. No handler may crash, and a focus field inside its handler's
// declared values stays inside them.
#include <cmath>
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

// The clips of the single-player road's menus whose members and
// visibility the handlers read.
const char* const kRoadClips[] = {
    "root.menu_selectLevel",
    "root.menu_selectLevel.listHolder.levels_list",
    "root.menu_selectLevel.listHolder.title_mc",
    "root.menu_selectLevel.details_mc",
    "root.menu_selectLevel.details_mc.diff1_mc",
    "root.menu_selectLevel.details_mc.diff2_mc",
    "root.menu_selectLevel.details_mc.diff3_mc",
    "root.menu_selectLevel.details_mc.diff4_mc",
    "root.menu_selectLevel.start_btn",
    "root.back_btn.txt",
    "root.right_infos.credits_mc",
    "root.menu_startThree.orbnet_btn",
    "root.menu_startThree.xpr_btn",
    "root.menu_startThree.game_circle_btn",
    // The custom game creation menu's panels, lists and option rows, and the
    // military shop's list and buttons.
    "root.menu_createCustom.gameModeInfos.panel1",
    "root.menu_createCustom.gameModeInfos.panel1.list_cmp",
    "root.menu_createCustom.mapInfos.panel1.list_cmp",
    "root.menu_createCustom.gameModeInfos.panel2.opt2.cBox",
    "root.menu_createCustom.gameModeInfos.panel2.opt2.myOnOffSwitch",
    "root.menu_createCustom.gameModeInfos.panel2.opt4",
    "root.menu_createCustom.gameModeInfos.panel2.opt5",
    "root.menu_createCustom.gameModeInfos.panel2.opt5.cBox",
    "root.menu_createCustom.gameModeInfos.panel2.opt5.myOnOffSwitch",
    "root.menu_militaryShop",
    "root.menu_militaryShop.military_list",
    "root.menu_militaryShop.buy_btn",
    "root.menu_militaryShop.equip_btn",
};

// The clips of the shop, the armory's weapon selection and the
// specialisation menus, with the members their handlers read.
const char* const kStoreClips[] = {
    "root.menu_shop.shop_mc",
    "root.menu_shop.shop_mc.shop_list",
    "root.menu_shop.shop_mc.buy_btn",
    "root.menu_shop.promo_mc",
    "root.menu_shop.promo_mc.details_window.buy_btn",
    "root.mc_notifications.pop_buy",
    "root.menu_ArmorySelect.guns_mc",
    "root.menu_ArmorySelect.guns_mc.mc_armory_arrows.btn_next",
    "root.menu_ArmorySelect.attachments_mc",
    "root.menu_ArmorySelect.attachments_mc.buy_btn",
    "root.menu_specialization.spec1",
    "root.menu_specDetails.item2.rank_txt",
    "root.menu_specDetails.save_btn",
    "root.back_btn.txt",
};
const char* const kStoreMembers[] = {"_currentType", "dataLength", "_selectedIndex", "_isShowingAttachments",
                                     "textColor"};

// Clips of the pages whose frame tick reads members and frames: the social
// panel's headers and a button, the login menu's check box, its label and
// its Facebook button, the back button's label, a signature button, the
// credits display.
constexpr const char* kPageClips[] = {"root.menu_social.header_categ.txt", "root.menu_social.header_feed.txt",
                                      "root.menu_social.facebook_btn",
                                      "root.menu_login.mc_infos.login_mc.check_cmp",
                                      "root.menu_login.mc_infos.login_mc.rememberMe_mc.tf",
                                      "root.menu_login.mc_medias.facebook_btn", "root.back_btn.txt",
                                      "root.menu_signature.name_btn", "root.right_infos.credits_mc"};
// The clips of the in-game options whose members and frames the handlers
// read: the advanced column's last buttons (their alpha), a shown page's
// button (its frame) and the controls page's axis switch (its value).
const char* const kOptionsClips[] = {
    "root.menu_advanced.mc_btns.opt5_btn",
    "root.menu_advanced.mc_btns.opt6_btn",
    "root.menu_sounds.mc_btns.opt3_btn",
    "root.menu_controls.axis_mc.myOnOffSwitch",
};

std::string ClipPath(std::uint8_t index)
{
    // The top bytes the sounds page's optional row, whose visibility its
    // handler reads, the clips the profile, social, login and information
    // pages' ticks read, and the in-game options' clips; the bytes below them the single-player
    // road's clips, below those the shop's, the armory's and the
    // specialisations'; then the row buttons and a few past them, the back
    // button and a title.
    if (index >= 0xFC)
        return "root.menu_sounds.options_list.item_2";
    if (index >= 0xF0)
        return kPageClips[index % std::size(kPageClips)];
    if (index >= 0xE8)
        return kOptionsClips[index % std::size(kOptionsClips)];
    if (index >= 0xC0)
        return kRoadClips[index % std::size(kRoadClips)];
    if (index >= 0x80)
        return kStoreClips[index % std::size(kStoreClips)];
    if (index % 12 == 10)
        return "root.back_btn";
    if (index % 12 == 11)
        return "root.mc_title.title_lbl.tf";
    return "root.btn" + std::to_string(index % 12);
}

vantle::ASValue Value(Bytes& in)
{
    vantle::ASValue value;
    switch (in.Byte() % 6) {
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
        value.setString("focus_out");
        break;
    case 4:
        value.setNumber(static_cast<double>(in.Word()));
        break;
    default:
        break;
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    gametest::RecordingMenuMovie movie;
    movie.AddRow(7);
    // The level selection's column titles and details panel, their text
    // fields among other children.
    movie.Add("root.menu_selectLevel.listHolder.title_mc").children = {{true, {}}, {false, {}}, {true, {}}};
    movie.Add("root.menu_selectLevel.details_mc").children = {{}, {}, {}, {}, {true, {}}};
    // The shop's list answers a row clip for any index, and nothing for a
    // negative one.
    movie.Add("root.menu_shop.shop_mc.shop_list").methods["getItemByDataIndex"] = [](const vantle::ASValue* arguments,
                                                                                     std::int32_t count) {
        vantle::ASValue item;
        if (count == 1 && arguments[0].toNumber() >= 0)
            item.setString("root.menu_shop.shop_mc.shop_list.row");
        return item;
    };
    gametest::FakeKeyNavHost host(&movie);
    // The options frame's column with and without a gyroscope page.
    host.gyroscopeSupported = (size & 1) != 0;
    KeyNavigationState state;
    state.Init();
    std::int32_t roleCount = 0;
    const KeyRoles::Entry* roles = KeyRoles::Table(&roleCount);
    for (int steps = 0; in.More() && steps < 4096; ++steps) {
        switch (in.Byte() % 9) {
        case 0:
        case 1: {
            const gametest::KeyNavFamilyHandler& handler = gametest::kKeyNavFamily[in.Byte() % gametest::kKeyNavFamilySize];
            const std::uint8_t pick = in.Byte();
            const std::int32_t key = pick < 0xC0 ? roles[pick % roleCount].code : in.Word();
            const bool inside = handler.declared(state.*(handler.focus));
            handler.run(state, host, key);
            if (inside && !handler.declared(state.*(handler.focus)))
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
            static const char* const kMembers[] = {"textColor", "value", "_selectedDiff", "_currentMap",
                                                   "dataLength", "alpha", "_currentTab", "_currentItem"};
            const std::uint8_t pick = in.Byte();
            const char* member = (pick & 0x80) != 0 ? kStoreMembers[pick % std::size(kStoreMembers)]
                                                    : kMembers[pick % std::size(kMembers)];
            if (auto* clip = movie.Find(path))
                clip->members[member] = Value(in);
            break;
        }
        case 5: {
            auto& clip = movie.Add(ClipPath(in.Byte()));
            clip.frame = in.Word();
            // An odd frame also fades the clip out (the game-mode panel's
            // alpha).
            clip.alpha = (clip.frame & 1) != 0 ? 0.0f : 1.0f;
            break;
        }
        case 6: {
            const gametest::KeyNavFamilyHandler& handler = gametest::kKeyNavFamily[in.Byte() % gametest::kKeyNavFamilySize];
            state.*(handler.focus) = (in.Byte() & 1) != 0 ? in.Word() : in.Byte() % 8;
            break;
        }
        case 8: {
            auto& flags = state.m_optionPageEntered;
            const std::size_t page = in.Byte() % flags.size();
            flags[page] = !flags[page];
            break;
        }
        default:
            host.top = host.top != nullptr ? nullptr : &movie;
            break;
        }
        movie.log.clear();
    }
    return 0;
}
