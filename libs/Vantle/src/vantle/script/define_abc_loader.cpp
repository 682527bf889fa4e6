/*
 * Reads one DoABC tag into a new abc_def and registers it with the movie definition. The order of
 * the reads follows the tag layout, and the block parses from wherever the name ended.
 */
#include "vantle/script/define_abc_loader.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/abc_def.h"

namespace vantle {

void define_abc_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    if (!in || !definition)
        return;
    in->readU32();
    String name;
    in->readString(&name);
    // The block carries the file name of the movie that holds it.
    String movieName("");
    // The class check guards the cast, since getUrl is called on MovieDefImpl.
    if (definition->is(CLASS_MOVIE_DEF_IMPL))
        movieName = static_cast<MovieDefImpl*>(definition)->getUrl();
    SmartPtr<abc_def> block(new abc_def(definition->getPlayer(), movieName));
    // The overrun test comes first, so a tag that ended inside its header is never parsed as a
    // block.
    if (in->isOverrun() || !block->read(in, definition)) {
        logError("error: DoABC block '%s' rejected: %s\n", name.c_str(),
            block->getError() ? block->getError() : "truncated");
        return;
    }
    definition->addAbc(name, block.get());
}

} // namespace vantle
