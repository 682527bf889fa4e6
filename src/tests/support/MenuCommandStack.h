#pragma once

// A built menu movie played on a menu stack of its own and handed to a menu
// host under a key, for the older movies' commands: the states "menu_A"
// (with a button), "menu_B", "menu_C", "menu_Background", the option screen
// "menu_Options" with its toggles ("isOn" and an "onOff" clip labelled "On"
// and "Off"), sliders (a "sliderBar"), the control-scheme list ("mc_content"
// labelled "Pos1" to "Pos4"), the extreme-difficulty button ("idle",
// "disabled") and an option button ("txtbox" labelled "on", "off"); the
// keyboard state "keyboard" with its layout clip and a name field; the music
// panel "SOUNDS" with its four buttons. The movie is loaded on the player a
// test already runs on files served from memory, or on one of its own.

#include <memory>
#include <string>
#include <vector>

#include "menus/MenuManager.h"
#include "support/MemoryFileHost.h"
#include "support/MemoryFilePlayer.h"
#include "support/MenuTestMovie.h"
#include "support/HandedMovie.h"
#include "vantle/render/MenuFX.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/vantle.h"

namespace gametest {

class MenuCommandStack
{
public:
    // The toggles of the option screen ("OnOffRadar" is not among them).
    static constexpr const char* kToggles[] = {"OnOffAimAssist", "OnOffObjArrow",       "OnOffCrossair",
                                               "OnOffAutoGrenade", "OnOffBlood",        "OnOffMuteKillSounds",
                                               "OnOffLefty",       "OnOffHints",        "InvertAxisOption",
                                               "OnOffGyroscopeAim"};
    static constexpr const char* kSliders[] = {"sliderMusic", "sliderSounds", "sensitivitySlider"};

    static MenuTestMovieSpec Spec()
    {
        MenuTestMovieSpec spec;
        spec.states = {"menu_A", "menu_B", "menu_C", "menu_Options", "menu_Background", "keyboard", "SOUNDS"};
        spec.clips = {"menu_A.btn",
                      "menu_Options.controlsSchemesMenu.mc_content",
                      "menu_Options.btn_extreme",
                      "menu_Options.buttonAim.txtbox",
                      "keyboard.keyboard",
                      "SOUNDS.btn_play",
                      "SOUNDS.btn_pause",
                      "SOUNDS.btn_prevList",
                      "SOUNDS.btn_nextList"};
        spec.texts = {"menu_A.nameField"};
        spec.labels["menu_Options.controlsSchemesMenu.mc_content"] = {"Pos1", "Pos2", "Pos3", "Pos4"};
        spec.labels["menu_Options.btn_extreme"] = {"idle", "disabled"};
        spec.labels["menu_Options.buttonAim.txtbox"] = {"on", "off"};
        for (const char* toggle : kToggles) {
            const std::string path = std::string("menu_Options.") + toggle + ".onOff";
            spec.clips.push_back(path);
            spec.labels[path] = {"On", "Off"};
        }
        for (const char* slider : kSliders)
            spec.clips.push_back(std::string("menu_Options.") + slider + ".sliderBar");
        return spec;
    }

    MenuCommandStack() : MenuCommandStack(Spec()) {}
    // Another movie of states, clips and texts.
    explicit MenuCommandStack(const MenuTestMovieSpec& spec)
    {
        vantle_test::MemoryFileHost* running = &m_player.Host();
        static int s_built = 0;
        const std::string name = "command_stack_" + std::to_string(s_built++) + ".swf";
        running->files[name] = BuildMenuTestMovie(spec);
        fx.load(name.c_str(), nullptr);
    }
    MenuCommandStack(const MenuCommandStack&) = delete;
    MenuCommandStack& operator=(const MenuCommandStack&) = delete;

    // The host plays this movie under the key, as its current movie; states
    // added to the key go on this movie's stack.
    void HandTo(MenuManager& menus, std::int32_t key)
    {
        MenuManager::Movie& entry = menus.m_movies[key];
        gametest::HandMovie(entry, fx);
        entry.menuMovie = &fx;
        m_previousCurrent = menus.m_currentMovie;
        menus.m_currentMovie = key;
    }
    // The key and its states go (before the movie does).
    void Forget(MenuManager& menus, std::int32_t key)
    {
        fx.clearStack();
        menus.m_movies.erase(key);
        menus.m_currentMovie = m_previousCurrent;
    }

private:
    MemoryFilePlayer m_player;
    std::int32_t m_previousCurrent = -1;

public:
    vantle::MenuFX fx;
};

} // namespace gametest
