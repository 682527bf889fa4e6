#pragma once

#include "vantle/display/BitmapCharacterDef.h"
#include "vantle/geometry/Rect.h"

namespace vantle {

// A bitmap tag's character: the bitmap drawn on its own as one textured quad
// from (0, 0) to its pixel size, which also serves as its bounds.
class BitmapCharacter : public BitmapCharacterDef
{
public:
    BitmapCharacter(Player* player, BitmapInfo* info);
    ~BitmapCharacter() override;

    void display(Character* instance) override;
    // Inside the bounds, edges included.
    bool pointTestLocal(float x, float y, bool testShape) override;
    void getBound(Rect* bounds) override;

private:
    Rect m_bounds;
    // (0, 0), (w, 0), (0, h), (w, h).
    float m_corners[8] = {};
};

} // namespace vantle
