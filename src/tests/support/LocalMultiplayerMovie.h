#pragma once

// The older movies' local multiplayer screens as a built menu movie: the
// states "menu_multiplayerstart" (with a button), "menu_multiplayersearch"
// with its server list clip of ten rows ("btn_server01" to "btn_server10",
// each with its details clip, map logo of five frames, game-mode badge,
// aim-assist and regeneration icons of two, message, Bluetooth mark, rank
// clip of eight frames and the name, player-count and rank texts),
// "menu_multiplayerwaiting" with the labels "ClientConnecting" and
// "ClientFailed", "menu_multiplayerlocal" and "menu_IGM" with their
// statistics panels; and the in-game armoury's clip.

#include <string>
#include <vector>

#include "menus/MenuBase.h"
#include "support/MenuTestMovie.h"

namespace gametest {

inline constexpr const char* kServerSearchScreen = "menu_multiplayersearch";
inline constexpr const char* kServerList = "menu_multiplayersearch.serverList";

// The path of a row of the list, from 0.
inline std::string ServerRowPath(int row)
{
    const int n = row + 1;
    return std::string(kServerList) + ".btn_server" + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10);
}

// "stem0" to "stem<count - 1>".
inline std::vector<std::string> NumberedLabels(const char* stem, int count)
{
    std::vector<std::string> labels;
    for (int i = 0; i < count; ++i)
        labels.push_back(stem + std::to_string(i));
    return labels;
}

inline MenuTestMovieSpec LocalMultiplayerSpec()
{
    MenuTestMovieSpec spec;
    spec.states = {"menu_multiplayerstart", kServerSearchScreen, "menu_multiplayerwaiting", "menu_multiplayerlocal",
                   "menu_IGM"};
    spec.stateLabels["menu_multiplayerwaiting"] = {"ClientConnecting", "ClientFailed"};
    spec.clips.push_back("menu_multiplayerstart.btn_local");
    // The in-game armoury.
    spec.clips.push_back("menu_armory");
    for (int row = 0; row < MenuBase::kServerRows; ++row) {
        const std::string r = ServerRowPath(row);
        for (const char* clip : {".mc_serverInfos.mc_gametype", ".lbl_message", ".mc_bluetoothhost"})
            spec.clips.push_back(r + clip);
        spec.clips.push_back(r + ".mc_serverInfos.mc_mapLogo");
        spec.labels[r + ".mc_serverInfos.mc_mapLogo"] = NumberedLabels("map", 5);
        for (const char* clip : {".mc_serverInfos.aimAssist", ".mc_serverInfos.regen"}) {
            spec.clips.push_back(r + clip);
            spec.labels[r + clip] = {"on", "off"};
        }
        spec.clips.push_back(r + ".ranks");
        spec.labels[r + ".ranks"] = NumberedLabels("rank", 8);
        for (const char* text : {".lbl", ".lbl_nbplayers", ".ranks.number"})
            spec.texts.push_back(r + text);
    }
    const std::string local = "menu_multiplayerlocal.playerStats.";
    spec.clips.push_back(local + "playerXP");
    spec.labels[local + "playerXP"] = NumberedLabels("xp", 5);
    for (const char* text : {"playerXP.number", "rankNumber", "rankName", "lblXPNumber", "lblMatchesNumber",
                             "lblKillsNumber", "lblDeathsNumber", "lblRatioNumber"})
        spec.texts.push_back(local + text);
    const std::string inGame = "menu_IGM.playerStats.";
    spec.clips.push_back(inGame + "playerXP");
    spec.labels[inGame + "playerXP"] = NumberedLabels("xp", 5);
    for (const char* text : {"playerXP.lvl", "lblcurrentXpNumber", "rankNumber", "lbltotalXpNumber",
                             "lblnextRankNumber", "lblKillsNumber", "lblDeathsNumber", "rankName"})
        spec.texts.push_back(inGame + text);
    return spec;
}

} // namespace gametest
