/*
 * Each call makes another plain object belonging to the given player.
 */
#include "vantle/standin/globalObjects.h"

#include "vantle/script/ASObject.h"

namespace vantle {

ASObject* createSelectionObject(Player* player)
{
    return new ASObject(player);
}

} // namespace vantle
