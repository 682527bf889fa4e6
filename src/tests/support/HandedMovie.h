#pragma once

// A movie a test holds on a player of its own, played by a menu host's
// entry as the host plays the movies it loads: the entry shares the movie
// without owning it, so the movie goes with the test. An entry whose movie
// the host loaded keeps that one; a movie handed earlier is replaced.

#include <memory>

#include "menus/MenuManager.h"
#include "vantle/render/RenderFX.h"

namespace gametest {

// Whether the entry's movie is one a test handed it (shared without owner).
inline bool HandedMovie(const MenuManager::Movie& entry) { return entry.movie && entry.movie.use_count() == 0; }

inline void HandMovie(MenuManager::Movie& entry, vantle::RenderFX& movie)
{
    if (!entry.movie || HandedMovie(entry))
        entry.movie = std::shared_ptr<vantle::RenderFX>(std::shared_ptr<vantle::RenderFX>(), &movie);
}

// The handed movie leaves the entry before it goes; a movie the host
// loaded stays.
inline void TakeBackMovie(MenuManager::Movie& entry)
{
    if (HandedMovie(entry))
        entry.movie.reset();
}

} // namespace gametest
