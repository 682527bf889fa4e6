// Movie files are outside data: fuzz_movie_load hands its input to the
// player's movie reader as the file of a host that serves files from memory,
// under two names so that the movie's imports of "lib.swf" are read too.
#include "support/MemoryFileHost.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/vantle.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vantle_test::MemoryFileHost& h = vantle_test::installedFuzzHost();
    h.files["fuzz.swf"] = vantle_test::Bytes(data, data + size);
    h.files["lib.swf"] = h.files["fuzz.swf"];
    {
        vantle::SmartPtr<vantle::Player> player(new vantle::Player());
        player->createMovie("fuzz.swf");
        player->clearMovieLibrary();
    }
    h.lines.clear();
    h.requested.clear();
    return 0;
}
