/*
 * Starts the library with a host that serves files from memory and keeps one player until the
 * session ends. Each load stores the bytes in the host's file map under a name and then asks the
 * player for that name, so a second load under the same name replaces the stored bytes.
 */
#pragma once

#include "support/MemoryFileHost.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/vantle.h"

#include <vector>

namespace vantle_test {

// A started player whose host serves movie files from memory.
class MovieSession
{
public:
    MovieSession()
    {
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        vantle::init(&params);
        player = new vantle::Player();
    }
    ~MovieSession()
    {
        // The player is released here because the member's own destructor would run only after
        // shutdown.
        player = nullptr;
        vantle::shutdown();
    }
    MovieSession(const MovieSession&) = delete;
    MovieSession& operator=(const MovieSession&) = delete;

    vantle::MovieDefImpl* load(const Bytes& file, const char* name = "movie.swf")
    {
        host.files[name] = file;
        return static_cast<vantle::MovieDefImpl*>(player->createMovie(name));
    }
    // The file loaded through the player into a root (null on failure).
    vantle::SmartPtr<vantle::Root> loadRoot(const Bytes& file, const char* name = "movie.swf")
    {
        host.files[name] = file;
        return player->loadFile(name);
    }
    std::vector<CapturingHost::Line> lines() const { return host.lines; }

    vantle_test::MemoryFileHost host;
    vantle::SmartPtr<vantle::Player> player;
};

} // namespace vantle_test
