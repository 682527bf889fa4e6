#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

class ASPackage;
class Player;

// The built-in package of text classes, as declarations of names and super
// classes.
ASPackage* createFlashTextPackage(Player* player);

// The instance methods of built-in classes whose native classes are not
// built yet share this native; it does nothing.
void builtinMethodStandIn(const FunctionCall& fn);

} // namespace vantle
