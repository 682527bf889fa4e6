/*
 * Gives tags neutral defaults: running does nothing, kind queries answer false and numeric ones
 * -1.
 */
#include "vantle/script/ExecuteTag.h"

namespace vantle {

void ExecuteTag::execute(Character*)
{
}

void ExecuteTag::executeState(Character*)
{
}

// Ignores the frame; a tag that overrides executeState alone gets it here too.
void ExecuteTag::executeStateReverse(Character* character, std::int32_t)
{
    executeState(character);
}

bool ExecuteTag::isRemoveTag() const
{
    return false;
}

bool ExecuteTag::isActionTag() const
{
    return false;
}

std::int32_t ExecuteTag::getDepthIdOfReplaceOrAddTag() const
{
    return -1;
}

std::int32_t ExecuteTag::getDepth() const
{
    return -1;
}

std::int32_t ExecuteTag::getSourcePosition() const
{
    return -1;
}

bool ExecuteTag::isPlaceTag() const
{
    return false;
}

} // namespace vantle
