#include "vantle/standin/MovieDefinitionSub.h"

#include "vantle/script/ExecuteTag.h"

namespace vantle {

// No frame lists yet: the tag is released at once.
void MovieDefinitionSub::addExecuteTag(ExecuteTag* tag)
{
    delete tag;
}

void MovieDefinitionSub::addInitAction(int, ExecuteTag* tag)
{
    delete tag;
}

} // namespace vantle
