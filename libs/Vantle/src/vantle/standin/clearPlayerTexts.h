#pragma once

namespace vantle {

class Player;

// Gives every edit text below the player's root movie the empty text. Does
// nothing until the host layer's walk over a movie's characters is built.
void clearPlayerTexts(Player* player);

} // namespace vantle
