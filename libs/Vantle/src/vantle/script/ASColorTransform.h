#pragma once

#include "vantle/geometry/CxForm.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>

namespace vantle {

// "ColorTransform" of "flash.geom", for both script versions: a value
// object of eight numbers, a multiplier and an offset per channel. Its
// members "redMultiplier" .. "alphaOffset" (any letter case) read and write
// the values; "rgb" and "color" take a packed colour and read undefined;
// other names are ordinary members.
class ASColorTransform : public ASObject
{
public:
    // The identity, or a copy of source.
    explicit ASColorTransform(Player* player, const CxForm* source = nullptr);

    bool is(int classId) const override;
    bool getMember(const String& name, ASValue* out) override;
    using ASObject::getMember;
    bool putMember(const String& name, const ASValue& value) override;

    // A colour transform of the player's script version: an instance of the
    // version-3 class (null when that yields none) or a plain one, holding a
    // copy of source when one is given.
    static ASColorTransform* create(Player* player, const CxForm* source = nullptr);

    static ASObject* newOp(Player* player);
    // Back to the identity before a pooled instance is handed out again.
    static void reset(ASObject* object);
    // The version-2 constructor: a new identity of the calling player, init
    // run on it with the call's arguments.
    static void ctor(const FunctionCall& fn);
    // ColorTransform(rMul, gMul, bMul, aMul, rOff, gOff, bOff, aOff): one to
    // eight arguments set the values in that order; none or more than eight
    // change nothing.
    static void init(const FunctionCall& fn);

    // The red, green and blue bytes of a packed colour (red the highest of
    // the three) as offsets over zero multipliers; alpha is left alone.
    // The colour is taken as an unsigned 32-bit value.
    static void setColorOffsets(CxForm* cxForm, std::int32_t color);

    CxForm m_cxform;
};

} // namespace vantle
