#pragma once

#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

// "Point" of "flash.geom", for both script versions: two single-precision
// coordinates with the methods "add", "subtract" and "normalize" as hidden
// members of every instance.
class ASPoint : public ASObject
{
public:
    ASPoint(Player* player, float x = 0.0f, float y = 0.0f);

    bool is(int classId) const override;
    // x/_x and y/_y read and write the coordinates (not clamped); "length"
    // reads the distance from the origin and takes no write.
    bool setStandardMember(int member, const ASValue& value) override;
    bool getStandardMember(int member, ASValue* out) override;

    // A point of the player's script version: an instance of the version-3
    // class (null when that yields no point) or a plain one; then the
    // coordinates are stored.
    static ASPoint* create(Player* player, float x, float y);

    static ASObject* newOp(Player* player);
    // Back to (0, 0) before a pooled instance is handed out again.
    static void reset(ASObject* object);
    // The version-2 constructor: a new point of the calling player, init run
    // on it with the call's arguments.
    static void ctor(const FunctionCall& fn);
    // Point(x, y): only with exactly two arguments.
    static void init(const FunctionCall& fn);
    // add(p), subtract(p): a new point; nothing unless p is a point.
    static void add(const FunctionCall& fn);
    static void subtract(const FunctionCall& fn);
    // normalize(length): scales the point to that length; 0 changes nothing.
    static void normalize(const FunctionCall& fn);

    float m_x;
    float m_y;
};

} // namespace vantle
