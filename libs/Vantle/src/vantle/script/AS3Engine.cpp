#include "vantle/script/AS3Engine.h"

namespace vantle {

void AS3Engine::init(Player* player)
{
    ASClassManager::init(player);
}

} // namespace vantle
