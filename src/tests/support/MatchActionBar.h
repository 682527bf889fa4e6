#pragma once

// The action bar of a match's HUD: the clip "actionProgressBar" of a test
// movie given to the menu host under the HUD's menu index, hidden until the
// match shows it, and taken back when the bar goes.

#include <cstdint>

#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "support/MenuTestMovie.h"
#include "vantle/core/String.h"
#include "vantle/render/CharacterHandle.h"

namespace gametest {

class MatchActionBar
{
public:
    explicit MatchActionBar(const Hud& hud) : m_key(hud.m_inGameMenuMovieIndex)
    {
        m_movie.HandTo(*MenuManager::GetInstance(), m_key);
        m_bar = m_movie.fx.find("actionProgressBar");
        m_bar.setVisible(false);
    }
    ~MatchActionBar() { MenuManager::GetInstance()->m_movies.erase(m_key); }
    MatchActionBar(const MatchActionBar&) = delete;
    MatchActionBar& operator=(const MatchActionBar&) = delete;

    // The percent the bar shows; -1 while it is hidden.
    std::int32_t Progress() const
    {
        return m_bar.isVisible() ? static_cast<std::int32_t>(m_bar.getMember(vantle::String("percent")).toNumber())
                                 : -1;
    }

private:
    std::int32_t m_key;
    HeldMenuMovie m_movie{MenuTestMovieSpec{{}, {"actionProgressBar"}, {}}};
    vantle::CharacterHandle m_bar;
};

} // namespace gametest
