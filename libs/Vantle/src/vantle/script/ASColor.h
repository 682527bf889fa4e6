#pragma once

#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

class Character;

// The version-2 "Color": reads and writes the colour transform of one
// display object, held weakly. The colour lives in the display object, so
// two Colors of one clip see each other's changes; once the clip is gone
// every method does nothing.
class ASColor : public ASObject
{
public:
    ASColor(Player* player, Character* target);

    bool is(int classId) const override;
    // The living target, or null (a dead reference is dropped).
    Character* getTarget();

    // Color(target): only with exactly one display object.
    static void ctor(const FunctionCall& fn);
    // The packed colour that the multipliers make (offsets are not read).
    static void getRGB(const FunctionCall& fn);
    // setRGB(colour): zero colour multipliers, the colour's bytes as
    // offsets, alpha back to 1 and 0.
    static void setRGB(const FunctionCall& fn);
    // A new object with "ra", "rb", "ga", "gb", "ba", "bb", "aa" and "ab".
    static void getTransform(const FunctionCall& fn);
    // setTransform(object): the identity with the object's "xa" members as
    // percentages of the multipliers and its "xb" members as offsets.
    static void setTransform(const FunctionCall& fn);

private:
    weak_ptr<Character> m_target;
};

} // namespace vantle
