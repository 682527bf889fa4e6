#include "vantle/script/define_abc_loader.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/script/abc_def.h"

namespace vantle {

void define_abc_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    if (!in || !definition)
        return;
    in->readU32();
    String name;
    in->readString(&name);
    SmartPtr<abc_def> block(new abc_def(definition->getPlayer(), String("")));
    if (in->isOverrun() || !block->read(in, definition)) {
        logError("error: DoABC block '%s' rejected: %s\n", name.c_str(),
            block->getError() ? block->getError() : "truncated");
        return;
    }
    definition->addAbc(name, block.get());
}

} // namespace vantle
