#pragma once

#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

class Character;

// "Transform" of "flash.geom": the view of one display object (held weakly)
// through which scripts read its own and concatenated matrix and colour
// transform, and replace its own by assigning a Matrix to "matrix" or a
// ColorTransform to "colorTransform". The objects it hands out are copies:
// changing one changes nothing until it is assigned back.
class ASTransform : public ASObject
{
public:
    // Bound to target (when given), then refreshed.
    ASTransform(Player* player, Character* target);

    bool is(int classId) const override;
    // "matrix" and "colorTransform" take only their kinds and copy them into
    // the target; "concatenatedMatrix" and "concatenatedColorTransform"
    // take no write.
    bool setStandardMember(int member, const ASValue& value) override;
    // "concatenatedColorTransform" is brought up to date in place on every
    // read; "concatenatedMatrix" answers what the last refresh stored.
    bool getStandardMember(int member, ASValue* out) override;

    // Rebuilds the hidden members from the living target: new Matrix and
    // ColorTransform objects for the own and the concatenated transforms,
    // and for a movie clip in 3D mode "_z", "_xrotation" and "_yrotation".
    void refresh();
    Character* getTarget() const;
    void setTarget(Character* target);

    // Transform(displayObject), version 2: a new Transform of a display
    // object; null for one argument of another kind; nothing for other
    // argument counts.
    static void ctor(const FunctionCall& fn);
    // The version-3 class makes no instances and its constructor does
    // nothing: version-3 scripts use a display object's "transform".
    static ASObject* newOp(Player* player);
    static void init(const FunctionCall& fn);

private:
    // Stores a member hidden from enumeration, past the standard members
    // that would take it as an assignment.
    void storeMember(const char* name, const ASValue& value);
    // A value of the kind assigned to the member of that name: kept as the
    // member and applied to the living target; other values are ignored.
    void assignPart(const ASValue& value, int kind, const char* name, void (*apply)(Character*, ASObject*));

    weak_ptr<Character> m_target;
};

} // namespace vantle
