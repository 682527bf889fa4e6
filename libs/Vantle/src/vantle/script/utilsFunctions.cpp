#include "vantle/script/utilsFunctions.h"

#include "vantle/core/String.h"
#include "vantle/core/clock.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASClassManager.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"

namespace vantle {

std::int32_t timerDifference(std::int64_t start, std::int64_t now)
{
    return std::int32_t(std::uint32_t(std::uint64_t(now)) - std::uint32_t(std::uint64_t(start)));
}

void getTimer(const FunctionCall& fn)
{
    const std::int64_t now = getTicksMs();
    // Taken once, by the first caller (a concurrent first caller waits), so
    // the first call answers 0.
    static const std::int64_t s_start = now;
    fn.result->setNumber(timerDifference(s_start, now));
}

void getDefinitionByName(const FunctionCall& fn)
{
    fn.result->setObject(nullptr);
    Player* player = fn.env ? fn.env->getPlayer() : nullptr;
    const String& name = fn.nargs > 0 ? fn.arg(0).toString() : String();
    if (!player || name.length() == 0)
        return;
    String packageName;
    String className;
    splitClassName(name, &packageName, &className);
    fn.result->setObject(player->getAS3Engine().findClass(packageName, className, true));
}

} // namespace vantle
