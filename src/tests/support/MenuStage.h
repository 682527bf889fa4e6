#pragma once

// A menu movie on top of a menu manager of its own, played without a
// screen, whose stage keeps the answers of the listened event types: where
// the online managers' tests and fuzz targets see what the menus are told.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "menus/MenuManager.h"
#include "support/ComponentTestMovie.h"
#include "support/MenuTestMovie.h"
#include "support/StageAnswers.h"
#include "vantle/render/RenderFX.h"

namespace gametest {

class MenuStage
{
public:
    static constexpr std::int32_t kMovie = 3;

    // named: resources served beside the movie (a language file);
    // component: the movie is a component movie, as the main menu's is.
    explicit MenuStage(const std::vector<std::string>& events, const std::map<std::string, std::string>& named = {},
                       bool component = false)
        : m_files({{kMovie, component ? BuildComponentMovie({}) : BuildMenuTestMovie({{"menu_online"}, {}, {}, true})}},
                  named)
    {
        if (!m_files.Loaded())
            return;
        m_menus.LoadMovie(kMovie, false, true, true, component);
        if (MenuManager::Movie* movie = m_menus.GetMovie(kMovie))
            m_answers = std::make_unique<StageAnswers>(movie->Player(), events);
    }
    MenuStage(const MenuStage&) = delete;
    MenuStage& operator=(const MenuStage&) = delete;

    bool IsReady() const { return m_answers != nullptr; }
    const std::vector<StageAnswers::Answer>& Answers() const { return m_answers ? m_answers->Answers() : m_none; }
    void Clear()
    {
        if (m_answers)
            m_answers->Clear();
    }
    // The movie's script player, null once unloaded.
    vantle::Player* Player()
    {
        MenuManager::Movie* movie = m_menus.GetMovie(kMovie);
        return movie && movie->Player() ? movie->Player()->getPlayer() : nullptr;
    }
    // No menu movie is shown from now on.
    void Unload()
    {
        m_answers.reset();
        m_menus.UnloadMovie(kMovie);
    }

private:
    // A version-3 script movie: its stage takes the host's listeners.
    MenuTestFiles m_files;
    MenuManager m_menus{nullptr, true};
    std::unique_ptr<StageAnswers> m_answers;
    std::vector<StageAnswers::Answer> m_none;
};

} // namespace gametest
