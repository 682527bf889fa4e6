/*
 * Makes mouse event objects and answers script reads of their pointer fields. Coordinates are
 * stored as floats and cut to whole pixels only when script reads them, so C++ code still has the
 * fractions. Members outside its own set go on to ASEvent. newOp makes the bare object, and init
 * fills it from the script constructor's arguments.
 */
#include "vantle/script/ASMouseEvent.h"

#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

#include <cmath>

namespace vantle {

namespace {

// Toward zero, and never a negative zero (-0.5 reads 0).
double wholePixels(float coordinate)
{
    // trunc(-0.5) is -0.0, and adding +0.0 turns it into 0.0; 2.75 reads 2 and -2.75 reads -2.
    return double(std::trunc(coordinate)) + 0.0;
}

} // namespace

ASMouseEvent::ASMouseEvent(Player* player)
    : ASEvent(player)
{
    m_bubbles = true;
}

bool ASMouseEvent::is(int classId) const
{
    return classId == CLASS_MOUSE_EVENT || ASEvent::is(classId);
}

bool ASMouseEvent::getStandardMember(int member, ASValue* out)
{
    switch (member) {
    case M_BUTTON_DOWN:
        out->setBool(m_buttonDown);
        return true;
    case M_LOCAL_X:
        out->setNumber(wholePixels(m_localX));
        return true;
    case M_LOCAL_Y:
        out->setNumber(wholePixels(m_localY));
        return true;
    case M_STAGE_X:
        out->setNumber(wholePixels(m_stageX));
        return true;
    case M_STAGE_Y:
        out->setNumber(wholePixels(m_stageY));
        return true;
    case M_CONTROLLER_ID:
        out->setNumber(m_controllerID);
        return true;
    default:
        return ASEvent::getStandardMember(member, out);
    }
}

ASObject* ASMouseEvent::newOp(Player* player)
{
    return new ASMouseEvent(player);
}

void ASMouseEvent::init(const FunctionCall& fn)
{
    if (!fn.thisPtr || !fn.thisPtr->is(CLASS_MOUSE_EVENT))
        return;
    ASMouseEvent* event = static_cast<ASMouseEvent*>(fn.thisPtr);
    event->readTypeAndBubbles(fn);
    // Argument 2, cancelable, is converted and not kept: no event has the
    // flag.
    if (fn.nargs > 2)
        static_cast<void>(fn.arg(2).toBool());
    // A coordinate left out becomes 0. The stage coordinates, the button and the controller id
    // have no argument and keep what they hold.
    event->m_localX = float(fn.nargs > 3 ? fn.arg(3).toInt() : 0);
    event->m_localY = float(fn.nargs > 4 ? fn.arg(4).toInt() : 0);
}

} // namespace vantle
