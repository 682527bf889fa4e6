/*
 * Adapts a C++ callback to the player's listener calls: call unpacks the event object into an
 * ASNativeEventState and runs the handler on it. The state and both handles are locals of call, so
 * the pointers the handler sees hold only until it returns.
 */
#include "vantle/script/ASNativeEventListenerFunction.h"

#include "vantle/player/Player.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ASEvent.h"
#include "vantle/display/Character.h"
#include "vantle/render/CharacterHandle.h"

namespace vantle {

namespace {

// The character a weakly held event target designates, or null.
Character* characterOf(weak_ptr<ASObject>& ref)
{
    ASObject* object = ref.get();
    // A target that no longer exists is cleared from the event here; a live object that is no
    // character stays there and only answers null.
    if (!object)
        ref = nullptr;
    return object && object->is(CLASS_CHARACTER) ? static_cast<Character*>(object) : nullptr;
}

} // namespace

// The base class gets a null function, because call is overridden to run the handler instead.
ASNativeEventListenerFunction::ASNativeEventListenerFunction(Player* player, NativeEventHandler handler,
    void* userData)
    : ASCppFunction(player, nullptr)
    , m_handler(handler)
    , m_userData(userData)
{
}

bool ASNativeEventListenerFunction::is(int classId) const
{
    return classId == CLASS_NATIVE_EVENT_LISTENER_FUNCTION || ASCppFunction::is(classId);
}

void ASNativeEventListenerFunction::call(const FunctionCall& fn)
{
    if (!m_handler)
        return;
    ASObject* object = fn.arg(0).toObject();
    if (!fn.nargs || !object || !object->is(CLASS_EVENT))
        return;
    ASEvent* event = static_cast<ASEvent*>(object);

    CharacterHandle target(characterOf(event->m_target));
    CharacterHandle currentTarget(characterOf(event->m_currentTarget));
    ASNativeEventState state;
    state.event.setObject(event);
    Player* player = fn.env ? fn.env->getPlayer() : nullptr;
    state.type = event->m_type;
    state.target = &target;
    state.currentTarget = &currentTarget;
    // Without an environment there is no player, and the handler gets a null fx.
    state.fx = player ? player->getRenderFX() : nullptr;
    state.userData = m_userData;
    m_handler(state);
}

} // namespace vantle
