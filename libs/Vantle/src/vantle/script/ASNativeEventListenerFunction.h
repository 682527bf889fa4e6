#pragma once

#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASNativeEventState.h"

namespace vantle {

// A host event handler registered on a display object; dispatchers match
// host listeners by handler.
class ASNativeEventListenerFunction : public ASCppFunction
{
public:
    ASNativeEventListenerFunction(Player* player, NativeEventHandler handler, void* userData);

    bool is(int classId) const override;
    // Argument 0 must be an event: the handler gets its type, handles on its
    // target and current target, the event, the player's host owner and the
    // user data.
    void call(const FunctionCall& fn) override;

    NativeEventHandler getHandler() const { return m_handler; }
    void* getUserData() const { return m_userData; }

private:
    NativeEventHandler m_handler;
    // Handed back to the handler, never freed by the player.
    void* m_userData;
};

} // namespace vantle
