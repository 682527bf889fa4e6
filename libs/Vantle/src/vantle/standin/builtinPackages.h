#pragma once

namespace vantle {

class ASPackage;
class Player;

// The built-in package of text classes, as declarations of names and super
// classes.
ASPackage* createFlashTextPackage(Player* player);

} // namespace vantle
