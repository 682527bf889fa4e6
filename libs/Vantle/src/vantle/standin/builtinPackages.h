#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

class ASPackage;
class Player;

// The built-in packages of text, utility, network, geometry and XML classes,
// as declarations of names, super classes and constants; the classes that
// the player makes objects of have instance creators.
ASPackage* createFlashTextPackage(Player* player);
ASPackage* createFlashUtilsPackage(Player* player);
ASPackage* createFlashNetPackage(Player* player);
ASPackage* createFlashGeomPackage(Player* player);
ASPackage* createFlashXmlPackage(Player* player);

// The package functions of flash.utils, known by identity; they do nothing
// yet.
void getTimer(const FunctionCall& fn);
void getDefinitionByName(const FunctionCall& fn);

// The instance methods of built-in classes whose native classes are not
// built yet share this native; it does nothing.
void builtinMethodStandIn(const FunctionCall& fn);

} // namespace vantle
