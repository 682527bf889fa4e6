/*
 * Describes the text classes in a constant table and hands it to buildPackage.
 */
#include "vantle/standin/builtinPackages.h"

#include "vantle/script/ASPackage.h"
#include "vantle/script/builtinPackages.h"

namespace vantle {

ASPackage* createFlashTextPackage(Player* player)
{
    // TextField names its super class by package and name; StyleSheet gives none.
    static const BuiltinClass kClasses[] = {
        {"StyleSheet", nullptr, nullptr, nullptr, nullptr, false},
        {"TextField", "flash.display", "DisplayObject", nullptr, nullptr, false},
    };
    return buildPackage(player, "flash.text", kClasses, countOf(kClasses));
}

} // namespace vantle
