#include "vantle/player/MovieDefinitionSub.h"

#include "vantle/core/String.h"
#include "vantle/script/ExecuteTag.h"

namespace vantle {

// The base keeps no frames: the tag is released at once.
void MovieDefinitionSub::addExecuteTag(ExecuteTag* tag)
{
    delete tag;
}

void MovieDefinitionSub::addInitAction(int, ExecuteTag* tag)
{
    delete tag;
}

void MovieDefinitionSub::addFrameName(const String&) {}

} // namespace vantle
