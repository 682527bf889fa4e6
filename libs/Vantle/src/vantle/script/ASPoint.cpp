/*
 * A two-coordinate script point whose x, y and length are answered by member number and whose
 * methods are host functions. Those functions take their operands from the call through a checked
 * conversion and do nothing when it yields null. Adding and subtracting answer a new point, while
 * normalize rewrites the receiver in place.
 */
#include "vantle/script/ASPoint.h"

#include "vantle/core/String.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/geomObject.h"

#include <cmath>

namespace vantle {

namespace {

ASPoint* pointOf(ASObject* object)
{
    return geomObjectOf<ASPoint>(object, CLASS_POINT);
}

// The point and the point argument 0 of a method, or nothing.
bool pointOperands(const FunctionCall& fn, ASPoint** self, ASPoint** other)
{
    *self = pointOf(fn.thisPtr);
    *other = fn.nargs > 0 ? pointOf(fn.arg(0).toObject()) : nullptr;
    // On false a caller returns without touching fn.result.
    return *self && *other;
}

void answerPoint(const FunctionCall& fn, float x, float y)
{
    fn.result->setObject(ASPoint::create(callingPlayer(fn), x, y));
}

} // namespace

ASPoint::ASPoint(Player* player, float x, float y)
    : ASObject(player)
    , m_x(x)
    , m_y(y)
{
    // The table is built once, but each new point gets its own hidden members from it.
    static const BuiltinFunction kMethods[] = {{"add", add}, {"subtract", subtract}, {"normalize", normalize}};
    builtinFunctions(kMethods);
}

bool ASPoint::is(int classId) const
{
    return classId == CLASS_POINT || ASObject::is(classId);
}

bool ASPoint::setStandardMember(int member, const ASValue& value)
{
    switch (member) {
    case M_X:
        // Coordinates are stored as float, so a script that writes 0.1 reads back about
        // 0.100000001.
        m_x = float(value.toNumber());
        return true;
    case M_Y:
        m_y = float(value.toNumber());
        return true;
    default:
        return ASObject::setStandardMember(member, value);
    }
}

bool ASPoint::getStandardMember(int member, ASValue* out)
{
    switch (member) {
    case M_X:
        out->setNumber(m_x);
        return true;
    case M_Y:
        out->setNumber(m_y);
        return true;
    case M_LENGTH:
        // Computed on every read, so it follows x and y: (3, 4) gives 5. The setter has no case
        // for it and passes such writes to the base class.
        out->setNumber(std::sqrt(m_x * m_x + m_y * m_y));
        return true;
    default:
        return ASObject::getStandardMember(member, out);
    }
}

ASPoint* ASPoint::create(Player* player, float x, float y)
{
    ASPoint* point = createGeomObject<ASPoint>(player, "Point", CLASS_POINT);
    if (point) {
        point->m_x = x;
        point->m_y = y;
    }
    return point;
}

ASObject* ASPoint::newOp(Player* player)
{
    return new ASPoint(player);
}

void ASPoint::reset(ASObject* object)
{
    if (ASPoint* point = pointOf(object)) {
        point->m_x = 0.0f;
        point->m_y = 0.0f;
    }
}

void ASPoint::ctor(const FunctionCall& fn)
{
    constructGeomObject<ASPoint>(fn, init);
}

void ASPoint::init(const FunctionCall& fn)
{
    ASPoint* self = pointOf(fn.thisPtr);
    // Any argument count other than two leaves the coordinates as they were.
    if (!self || fn.nargs != 2)
        return;
    self->m_x = float(fn.arg(0).toNumber());
    self->m_y = float(fn.arg(1).toNumber());
}

void ASPoint::add(const FunctionCall& fn)
{
    ASPoint* self;
    ASPoint* other;
    if (pointOperands(fn, &self, &other))
        answerPoint(fn, self->m_x + other->m_x, self->m_y + other->m_y);
}

void ASPoint::subtract(const FunctionCall& fn)
{
    ASPoint* self;
    ASPoint* other;
    // The argument is taken from the receiver: (5, 7) minus (2, 3) answers (3, 4).
    if (pointOperands(fn, &self, &other))
        answerPoint(fn, self->m_x - other->m_x, self->m_y - other->m_y);
}

void ASPoint::normalize(const FunctionCall& fn)
{
    ASPoint* self = pointOf(fn.thisPtr);
    if (!self || fn.nargs < 1)
        return;
    // Scales both coordinates by the wanted length over the current one: (3, 4) with 10 has factor
    // 10 / 5 = 2 and becomes (6, 8). A negative length also reverses the direction.
    float length = float(fn.arg(0).toNumber());
    if (length == 0.0f)
        return;
    // A point at the origin becomes (NaN, NaN), as scripts expect.
    float factor = length / std::sqrt(self->m_x * self->m_x + self->m_y * self->m_y);
    self->m_x *= factor;
    self->m_y *= factor;
}

} // namespace vantle
