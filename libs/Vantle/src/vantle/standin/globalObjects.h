#pragma once

namespace vantle {

class ASObject;
class Player;

// The object that "_global" holds for Selection, which is not built yet: a
// new object of the player without members.
ASObject* createSelectionObject(Player* player);

} // namespace vantle
