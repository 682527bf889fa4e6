#pragma once

// The movie player for a test movie's holder: the player a test already
// runs on files served from memory, or else one of the holder's own on such
// files (a small glyph cache, as the game's player has one), started with
// the holder and shut down after it.

#include <memory>

#include "support/MemoryFileHost.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/vantle.h"

namespace gametest {

class MemoryFilePlayer
{
public:
    MemoryFilePlayer() : m_host(dynamic_cast<vantle_test::MemoryFileHost*>(vantle::getHostInterface()))
    {
        if (m_host == nullptr) {
            m_own = std::make_unique<Own>();
            m_host = &m_own->host;
        }
    }

    vantle_test::MemoryFileHost& Host() { return *m_host; }

private:
    struct Own
    {
        Own()
        {
            vantle::PlayerInitParams params;
            params.hostInterface = &host;
            params.alphaCacheWidth = params.alphaCacheHeight = 64;
            vantle::init(&params);
        }
        ~Own() { vantle::shutdown(); }
        Own(const Own&) = delete;
        Own& operator=(const Own&) = delete;
        vantle_test::MemoryFileHost host;
    };
    vantle_test::MemoryFileHost* m_host;
    std::unique_ptr<Own> m_own;
};

} // namespace gametest
