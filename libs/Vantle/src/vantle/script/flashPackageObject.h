#pragma once

namespace vantle {

class ASObject;
class Player;

// The version-2 package objects: "flash" (stored on the global object)
// holds the hidden member "geom", whose hidden members "Point", "Matrix",
// "Transform" and "ColorTransform" are the constructors of those classes.
ASObject* createFlashPackageObject(Player* player);
ASObject* createGeomPackageObject(Player* player);

} // namespace vantle
