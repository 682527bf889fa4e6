/*
 * Shows a character's matrix and color transform to scripts as hidden members and carries
 * assignments back to the character. refresh fills the members with new objects made from the
 * target's current values. Writes arrive in setStandardMember, which sends the two assignable
 * parts through assignPart to be checked, stored and applied. Reading the concatenated color
 * transform updates it from the target, whereas the concatenated matrix is answered as the last
 * refresh stored it. Code using the target tests it for null first.
 */
#include "vantle/script/ASTransform.h"

#include "vantle/core/String.h"
#include "vantle/display/Character.h"
#include "vantle/display/CharacterExtras.h"
#include "vantle/script/ASColorTransform.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASMatrix.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

namespace vantle {

ASTransform::ASTransform(Player* player, Character* target)
    : ASObject(player)
    , m_target(target)
{
    // Fills the members at once, so they exist before a script first reads the object.
    refresh();
}

bool ASTransform::is(int classId) const
{
    return classId == CLASS_TRANSFORM || ASObject::is(classId);
}

Character* ASTransform::getTarget() const
{
    return m_target.get();
}

void ASTransform::setTarget(Character* target)
{
    // Members keep the previous target's values until refresh is called.
    m_target = target;
}

void ASTransform::storeMember(const char* name, const ASValue& value)
{
    // Flagged on a copy, since the caller's value is const; the existing flags are kept and HIDDEN
    // is added.
    ASValue hidden(value);
    hidden.setFlags(std::uint8_t(hidden.getFlags() | ASValue::HIDDEN));
    putMember(String(name), hidden);
}

void ASTransform::assignPart(const ASValue& value, int kind, const char* name, void (*apply)(Character*, ASObject*))
{
    ASObject* part = value.toObject();
    // A value of the wrong class changes neither the member nor the target, though
    // setStandardMember still reports the write as handled.
    if (!part || !part->is(kind))
        return;
    // Storing the member can release what it held before, and the part is still needed afterwards
    // by apply.
    SmartPtr<ASObject> hold(part);
    // Stored even when there is no target; only the apply step depends on one.
    storeMember(name, value);
    if (Character* target = m_target.get())
        apply(target, part);
}

void ASTransform::refresh()
{
    Character* target = m_target.get();
    if (!target)
        return;
    // Holds the character while script objects are created and stored from its values.
    SmartPtr<Character> hold(target);
    Player* player = getPlayer();
    ASValue value;
    value.setObject(ASColorTransform::create(player, &target->getCxForm()));
    storeMember("colorTransform", value);
    value.setObject(ASColorTransform::create(player, &target->getWorldCxForm()));
    storeMember("concatenatedColorTransform", value);
    value.setObject(ASMatrix::create(player, &target->getMatrix()));
    storeMember("matrix", value);
    value.setObject(ASMatrix::create(player, &target->getWorldMatrix()));
    storeMember("concatenatedMatrix", value);

    const CharacterExtras* extras = target->findExtras();
    // The 3D members are written just for sprites whose extras say they have 3D values; for others
    // this call leaves the three names alone.
    if (!target->is(CLASS_SPRITE_INSTANCE) || !extras || !extras->has3D)
        return;
    static const struct
    {
        const char* name;
        CharacterExtras::Value3D index;
    } k3DValues[] = {
        {"_z", CharacterExtras::Z}, {"_xrotation", CharacterExtras::X_ROTATION},
        {"_yrotation", CharacterExtras::Y_ROTATION},
    };
    for (const auto& value3D : k3DValues)
        storeMember(value3D.name, ASValue(double(extras->values3D[value3D.index])));
}

bool ASTransform::setStandardMember(int member, const ASValue& value)
{
    switch (member) {
    case M_MATRIX:
        // The copy goes through the matrix's finite values, so no NaN
        // reaches the display object.
        assignPart(value, CLASS_MATRIX, "matrix",
            [](Character* target, ASObject* part) { target->setMatrix(static_cast<ASMatrix*>(part)->m_matrix); });
        return true;
    case M_COLOR_TRANSFORM:
        // The cast relies on assignPart having checked the class id. The lambda captures nothing
        // because it must convert to a plain function pointer.
        assignPart(value, CLASS_COLOR_TRANSFORM, "colorTransform", [](Character* target, ASObject* part) {
            target->setCxForm(static_cast<ASColorTransform*>(part)->m_cxform);
        });
        return true;
    case M_CONCATENATED_MATRIX:
    case M_CONCATENATED_COLOR_TRANSFORM:
        // Reported as handled, so the write is dropped here instead of going on to ASObject.
        return true;
    default:
        return ASObject::setStandardMember(member, value);
    }
}

bool ASTransform::getStandardMember(int member, ASValue* out)
{
    switch (member) {
    case M_CONCATENATED_MATRIX:
        return getOwnMember(String("concatenatedMatrix"), out);
    case M_CONCATENATED_COLOR_TRANSFORM: {
        if (!getOwnMember(String("concatenatedColorTransform"), out))
            return false;
        ASObject* object = out->toObject();
        Character* target = m_target.get();
        // Updated in place, so a script that kept the object from an earlier read sees the new
        // values too. Without a target the last known values are returned.
        if (object && object->is(CLASS_COLOR_TRANSFORM) && target)
            static_cast<ASColorTransform*>(object)->m_cxform = target->getWorldCxForm();
        return true;
    }
    default:
        return ASObject::getStandardMember(member, out);
    }
}

void ASTransform::ctor(const FunctionCall& fn)
{
    // Any other number of arguments leaves fn.result as the caller set it.
    if (fn.nargs != 1)
        return;
    ASObject* target = fn.arg(0).toObject();
    if (!target || !target->is(CLASS_CHARACTER)) {
        fn.result->setObject(nullptr);
        return;
    }
    Player* player = fn.env ? fn.env->getPlayer() : nullptr;
    fn.result->setObject(new ASTransform(player, static_cast<Character*>(target)));
}

ASObject* ASTransform::newOp(Player*)
{
    // No transform comes from this factory; ctor makes them, from the character it is given.
    return nullptr;
}

void ASTransform::init(const FunctionCall&)
{
}

} // namespace vantle
