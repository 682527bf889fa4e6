/*
 * Implements a script rectangle as four stored edges, with width and height computed on each read
 * and turned into an edge on each write. The script-facing functions first check the this object
 * through one helper and return without touching the result when it is no rectangle. Arguments and
 * member values are narrowed to single precision before they are stored or compared. Nothing
 * orders the edges, so a negative width leaves the right edge below the left one.
 */
#include "vantle/script/ASRectangle.h"

#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

namespace vantle {

namespace {

ASRectangle* rectangleOf(ASObject* object)
{
    return object && object->is(CLASS_RECTANGLE) ? static_cast<ASRectangle*>(object) : nullptr;
}

float numberArgument(const FunctionCall& fn, std::int32_t n)
{
    // An argument that was not passed reads as 0, so Rectangle(5, 6) gives an empty box at (5, 6).
    return fn.nargs > n ? float(fn.arg(n).toNumber()) : 0.0f;
}

} // namespace

ASRectangle::ASRectangle(Player* player)
    : ASObject(player)
{
}

bool ASRectangle::is(int classId) const
{
    return classId == CLASS_RECTANGLE || ASObject::is(classId);
}

bool ASRectangle::setStandardMember(int member, const ASValue& value)
{
    const float number = float(value.toNumber());
    switch (member) {
    case M_X:
    case M_LEFT:
        m_xMin = number;
        return true;
    case M_Y:
    case M_TOP:
        m_yMin = number;
        return true;
    case M_WIDTH:
        // The size is stored as an edge, so it counts from the left edge of this moment: with left
        // 10, width 5 puts right at 15, and a later x = 12 leaves right there and makes width read
        // 3.
        m_xMax = m_xMin + number;
        return true;
    case M_HEIGHT:
        m_yMax = m_yMin + number;
        return true;
    case M_RIGHT:
        m_xMax = number;
        return true;
    case M_BOTTOM:
        m_yMax = number;
        return true;
    default:
        return ASObject::setStandardMember(member, value);
    }
}

bool ASRectangle::getStandardMember(int member, ASValue* out)
{
    switch (member) {
    case M_X:
    case M_LEFT:
        out->setNumber(m_xMin);
        return true;
    case M_Y:
    case M_TOP:
        out->setNumber(m_yMin);
        return true;
    case M_WIDTH:
        out->setNumber(m_xMax - m_xMin);
        return true;
    case M_HEIGHT:
        out->setNumber(m_yMax - m_yMin);
        return true;
    case M_RIGHT:
        out->setNumber(m_xMax);
        return true;
    case M_BOTTOM:
        out->setNumber(m_yMax);
        return true;
    default:
        return ASObject::getStandardMember(member, out);
    }
}

ASRectangle* ASRectangle::create(Player* player)
{
    if (!player || !player->isAS3())
        return new ASRectangle(player);
    // Held by the collector's list until the caller takes it.
    return rectangleOf(player->getAS3Engine().createObject(String("flash.geom"), String("Rectangle")));
}

ASObject* ASRectangle::newOp(Player* player)
{
    return new ASRectangle(player);
}

void ASRectangle::init(const FunctionCall& fn)
{
    ASRectangle* self = rectangleOf(fn.thisPtr);
    if (!self)
        return;
    // The minimum edges go first because the maximum ones are built on them: (10, 20, 30, 40)
    // gives x from 10 to 40 and y from 20 to 60.
    self->m_xMin = numberArgument(fn, 0);
    self->m_yMin = numberArgument(fn, 1);
    self->m_xMax = self->m_xMin + numberArgument(fn, 2);
    self->m_yMax = self->m_yMin + numberArgument(fn, 3);
}

void ASRectangle::contains(const FunctionCall& fn)
{
    ASRectangle* self = rectangleOf(fn.thisPtr);
    if (!self)
        return;
    bool inside = false;
    // Any other argument count answers false instead of leaving the result unset.
    if (fn.nargs == 2) {
        const float x = float(fn.arg(0).toNumber());
        const float y = float(fn.arg(1).toNumber());
        // Written as not-below and not-above: a NaN passes each test.
        inside = !(x < self->m_xMin) && !(x > self->m_xMax) && !(y < self->m_yMin) && !(y > self->m_yMax);
    }
    fn.result->setBool(inside);
}

void ASRectangle::intersects(const FunctionCall& fn)
{
    ASRectangle* self = rectangleOf(fn.thisPtr);
    if (!self)
        return;
    // A wrong count or an argument that is no rectangle leaves this null, which answers false.
    // Boxes with x from 0 to 10 and from 10 to 20 pass the x tests, since 10 < 10 is false.
    ASRectangle* other = fn.nargs == 1 ? rectangleOf(fn.arg(0).toObject()) : nullptr;
    // The last test is "at least", the others not-below and not-above: a
    // NaN edge decides as these forms do.
    bool meets = other && !(self->m_xMax < other->m_xMin) && !(self->m_xMin > other->m_xMax)
        && !(self->m_yMin > other->m_yMax) && self->m_yMax >= other->m_yMin;
    fn.result->setBool(meets);
}

} // namespace vantle
