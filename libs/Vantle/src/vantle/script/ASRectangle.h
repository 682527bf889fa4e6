#pragma once

#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

// "Rectangle" of "flash.geom": an axis-aligned box kept as its four edges
// (the player's rectangle layout); width and height are derived. The
// player's bounds queries answer in these.
class ASRectangle : public ASObject
{
public:
    explicit ASRectangle(Player* player);

    bool is(int classId) const override;
    // x/_x/left, y/_y/top, width/_width, height/_height, right and bottom.
    // Writing x (y) moves the left (top) edge alone; writing width (height)
    // moves the right (bottom) edge.
    bool setStandardMember(int member, const ASValue& value) override;
    bool getStandardMember(int member, ASValue* out) override;

    // A rectangle for the player to fill: in a version-3 player an instance
    // of the script class (null when that yields none), else a native one
    // without a class.
    static ASRectangle* create(Player* player);

    static ASObject* newOp(Player* player);
    // Rectangle(x, y, width, height); missing arguments count as 0.
    static void init(const FunctionCall& fn);
    // contains(x, y): exactly two arguments; all edges count as inside.
    static void contains(const FunctionCall& fn);
    // intersects(rectangle): exactly one rectangle; touching edges count.
    static void intersects(const FunctionCall& fn);

    float m_xMin = 0.0f;
    float m_xMax = 0.0f;
    float m_yMin = 0.0f;
    float m_yMax = 0.0f;
};

} // namespace vantle
