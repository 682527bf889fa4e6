/*
 * Keeps the players as plain pointers in the order they were added, so each must be removed before
 * it dies, while the video driver is held by reference.
 */
#include "vantle/player/PlayerContext.h"

#include "zanith/video/IVideoDriver.h"

namespace vantle {

PlayerContext::PlayerContext() = default;

// Defined here, where IVideoDriver is a complete type, because releasing the intrusive pointer
// needs it.
PlayerContext::~PlayerContext() = default;

zanith::video::IVideoDriver* PlayerContext::getVideoDriver() const
{
    return m_videoDriver.get();
}

void PlayerContext::setVideoDriver(zanith::video::IVideoDriver* driver)
{
    m_videoDriver = driver;
}

void PlayerContext::addPlayer(Player* player)
{
    m_players.push_back(player);
}

void PlayerContext::removePlayer(Player* player)
{
    for (std::int32_t i = 0; i < m_players.size(); ++i) {
        if (m_players[i] != player)
            continue;
        for (std::int32_t j = i; j + 1 < m_players.size(); ++j)
            m_players[j] = m_players[j + 1];
        m_players.resize(m_players.size() - 1);
        return;
    }
}

} // namespace vantle
