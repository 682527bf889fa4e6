#pragma once

// A HUD movie of in-game states built from a tree of named sprites (see
// HudStatesMovie.h's BuildTestMovie), held on a menu player of the running
// test player (one of its own when none runs) and handed to a menu host
// under a key: as a menu movie, whose stack binds the states it takes, or
// as a component movie, whose stage takes requests. The movie leaves the
// host's map, with the states it took, when this goes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menus/MenuFlashBase.h"
#include "menus/MenuManager.h"
#include "support/HudStatesMovie.h"
#include "support/MemoryFileHost.h"
#include "support/HandedMovie.h"
#include "vantle/render/MenuFX.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/vantle.h"

namespace gametest {

class InGameStatesMovie
{
public:
    InGameStatesMovie(MenuManager& menus, const std::vector<TestMovieNode>& nodes, std::int32_t key,
                      bool component = false)
        : m_menus(menus), m_key(key)
    {
        auto* running = dynamic_cast<vantle_test::MemoryFileHost*>(vantle::getHostInterface());
        if (running == nullptr) {
            m_player = std::make_unique<Player>();
            running = &m_player->host;
        }
        static int s_made = 0;
        const std::string name = "in_game_states_" + std::to_string(s_made++) + ".swf";
        running->files[name] = BuildTestMovie(nodes, component);
        MenuManager::Movie& entry = menus.m_movies[key];
        if (component) {
            m_component = std::make_unique<MenuFlashBase>();
            m_fx = m_component.get();
            entry.componentMovie = m_component.get();
        } else {
            m_menu = std::make_unique<vantle::MenuFX>();
            m_fx = m_menu.get();
            entry.menuMovie = m_menu.get();
        }
        m_fx->load(name.c_str(), nullptr);
        m_fx->update(100, 0);
        gametest::HandMovie(entry, *m_fx);
    }
    ~InGameStatesMovie() { m_menus.m_movies.erase(m_key); }
    InGameStatesMovie(const InGameStatesMovie&) = delete;
    InGameStatesMovie& operator=(const InGameStatesMovie&) = delete;

    vantle::RenderFX& Fx() { return *m_fx; }
    vantle::MenuFX* Menu() { return m_menu.get(); }
    vantle::CharacterHandle Clip(const std::string& path) { return m_fx->find(path.c_str()); }
    std::int32_t Frame(const std::string& path) { return Clip(path).getCurrentFrame(); }
    bool Visible(const std::string& path) { return Clip(path).isVisible(); }
    void Step(std::int32_t frames = 1)
    {
        for (std::int32_t i = 0; i < frames; ++i)
            m_fx->update(33, 0);
    }

private:
    struct Player
    {
        Player()
        {
            vantle::PlayerInitParams params;
            params.hostInterface = &host;
            params.alphaCacheWidth = params.alphaCacheHeight = 64;
            vantle::init(&params);
        }
        ~Player() { vantle::shutdown(); }
        Player(const Player&) = delete;
        Player& operator=(const Player&) = delete;
        vantle_test::MemoryFileHost host;
    };
    MenuManager& m_menus;
    std::int32_t m_key;
    std::unique_ptr<Player> m_player;
    std::unique_ptr<vantle::MenuFX> m_menu;
    std::unique_ptr<MenuFlashBase> m_component;
    vantle::RenderFX* m_fx = nullptr;
};

} // namespace gametest
