/*
 * Maps script member names and constructor arguments onto the eight floats of one CxForm.
 * memberNumber turns a name into a number and value turns that number into a slot, so reads,
 * writes and init share one numbering. Names outside the table fall through to the ordinary
 * ASObject members. Single numbers from script pass through finiteOrZero before they are stored,
 * while packed colours go through setColorOffsets.
 */
#include "vantle/script/ASColorTransform.h"

#include "vantle/core/String.h"
#include "vantle/geometry/finite.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/geomObject.h"

#include <strings.h>

namespace vantle {

namespace {

// The members that the table answers: 1 to 8 the eight values, 9 the
// packed colour (write only); 11 is any other name.
enum Member { MEMBER_COLOR = 9, MEMBER_OTHER = 11 };

int memberNumber(const String& name)
{
    static const struct
    {
        const char* name;
        int number;
    } kMembers[] = {
        {"redMultiplier", 1}, {"greenMultiplier", 2}, {"blueMultiplier", 3}, {"alphaMultiplier", 4},
        {"redOffset", 5}, {"greenOffset", 6}, {"blueOffset", 7}, {"alphaOffset", 8},
        {"rgb", MEMBER_COLOR}, {"color", MEMBER_COLOR},
    };
    for (const auto& member : kMembers) {
        if (strcasecmp(name.c_str(), member.name) == 0)
            return member.number;
    }
    return MEMBER_OTHER;
}

// Member numbers 1 to 8: the multipliers of red, green, blue and alpha, then
// their offsets.
float& value(CxForm& cxForm, int number)
{
    // Number 2 is m[1][0], the green multiplier, and 7 is m[2][1], the blue offset. Callers must
    // handle MEMBER_COLOR and MEMBER_OTHER first, because 9 would already index a fifth channel.
    return number <= 4 ? cxForm.m[number - 1][0] : cxForm.m[number - 5][1];
}

ASColorTransform* colorTransformOf(ASObject* object)
{
    return geomObjectOf<ASColorTransform>(object, CLASS_COLOR_TRANSFORM);
}

} // namespace

ASColorTransform::ASColorTransform(Player* player, const CxForm* source)
    : ASObject(player)
{
    if (source)
        m_cxform = *source;
}

bool ASColorTransform::is(int classId) const
{
    return classId == CLASS_COLOR_TRANSFORM || ASObject::is(classId);
}

bool ASColorTransform::getMember(const String& name, ASValue* out)
{
    int number = memberNumber(name);
    if (number == MEMBER_OTHER)
        return ASObject::getMember(name, out);
    // A null out only asks whether the member exists, so the answer comes before anything is
    // written.
    if (!out)
        return true;
    if (number == MEMBER_COLOR)
        out->setUndefined();
    else
        out->setNumber(value(m_cxform, number));
    return true;
}

bool ASColorTransform::putMember(const String& name, const ASValue& newValue)
{
    int number = memberNumber(name);
    if (number == MEMBER_OTHER)
        return ASObject::putMember(name, newValue);
    // The packed colour has no slot of its own: it rewrites six of the eight values and leaves the
    // alpha pair as it was.
    if (number == MEMBER_COLOR)
        setColorOffsets(&m_cxform, newValue.toInt());
    else
        value(m_cxform, number) = finiteOrZero(float(newValue.toNumber()));
    return true;
}

void ASColorTransform::setColorOffsets(CxForm* cxForm, std::int32_t color)
{
    // A negative colour gives its bytes, not negative remainders.
    const std::uint32_t bits = std::uint32_t(color);
    // Channel 0 is red and takes bits 16 to 23, channel 2 is blue and takes the lowest byte:
    // 0x336699 gives the offsets 51, 102 and 153.
    for (int channel = 0; channel < 3; ++channel) {
        cxForm->m[channel][0] = 0.0f;
        cxForm->m[channel][1] = float((bits >> (16 - 8 * channel)) & 0xFF);
    }
}

ASColorTransform* ASColorTransform::create(Player* player, const CxForm* source)
{
    ASColorTransform* made = createGeomObject<ASColorTransform>(player, "ColorTransform", CLASS_COLOR_TRANSFORM);
    if (made && source)
        made->m_cxform = *source;
    return made;
}

ASObject* ASColorTransform::newOp(Player* player)
{
    return new ASColorTransform(player);
}

void ASColorTransform::reset(ASObject* object)
{
    if (ASColorTransform* made = colorTransformOf(object))
        made->m_cxform = CxForm::identity;
}

void ASColorTransform::ctor(const FunctionCall& fn)
{
    constructGeomObject<ASColorTransform>(fn, init);
}

void ASColorTransform::init(const FunctionCall& fn)
{
    ASColorTransform* self = colorTransformOf(fn.thisPtr);
    // The upper limit also keeps value within its slots, since argument i goes to number i + 1 and
    // the eighth argument to number 8.
    if (!self || fn.nargs < 1 || fn.nargs > 8)
        return;
    for (std::int32_t i = 0; i < fn.nargs; ++i)
        value(self->m_cxform, i + 1) = finiteOrZero(float(fn.arg(i).toNumber()));
}

} // namespace vantle
