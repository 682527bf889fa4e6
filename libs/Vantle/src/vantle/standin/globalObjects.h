#pragma once

namespace vantle {

class ASObject;
class Player;

// The objects that "_global" holds for the built-in classes not built yet:
// each a new object of the player (the TextField constructor a native
// function object whose one member, not enumerable, is the "StyleSheet"
// constructor), without other members.
ASObject* createTextFieldConstructor(Player* player);
ASObject* createSelectionObject(Player* player);

} // namespace vantle
