/*
 * Builds the Selection object and its native setFocus, which resolves its argument to a character
 * and sends that an event, keeping no focus state of its own.
 */
#include "vantle/script/as_selection.h"

#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/EventId.h"

namespace vantle {

as_selection::as_selection(Player* player)
    : ASObject(player)
{
}

as_selection::~as_selection() = default;

bool as_selection::is(int classId) const
{
    return classId == CLASS_SELECTION || ASObject::is(classId);
}

ASObject* createSelectionObject(Player* player)
{
    auto* selection = new as_selection(player);
    ASValue function;
    function.setCppFunction(as_selection_setfocus);
    selection->builtinMember(String("setFocus"), function);
    return selection;
}

void as_selection_setfocus(const FunctionCall& fn)
{
    // A call on any other kind of object leaves the result untouched instead of setting false.
    if (!fn.thisPtr || !fn.thisPtr->is(CLASS_SELECTION))
        return;
    // Without an argument, or an environment to resolve it in, the target stays null and the
    // answer is false.
    ASObject* target = fn.nargs >= 1 && fn.env ? fn.env->findTarget(fn.arg(0)) : nullptr;
    if (!target || !target->is(CLASS_CHARACTER)) {
        fn.result->setBool(false);
        return;
    }
    EventId event;
    event.id = EventId::SETFOCUS;
    target->onEvent(event);
    fn.result->setBool(true);
}

} // namespace vantle
