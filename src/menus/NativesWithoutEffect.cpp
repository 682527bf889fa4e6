/*
 * Defines the menu natives that only have to exist under their names, generated from the same list
 * macro that declares them, so declarations and definitions cannot drift apart when a name is
 * added.
 */
#include "menus/NativesWithoutEffect.h"

#include "menus/NativeCall.h"
#include "shell/Application.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#define ARKWARDEN_DEFINE_NATIVE_WITHOUT_EFFECT(name) \
    void name(const vantle::FunctionCall&) {}
ARKWARDEN_MENU_NATIVES_WITHOUT_EFFECT(ARKWARDEN_DEFINE_NATIVE_WITHOUT_EFFECT)
#undef ARKWARDEN_DEFINE_NATIVE_WITHOUT_EFFECT

void NativeMutePlayer(const vantle::FunctionCall& fn)
{
    const Application* app = Application::s_instance;
    if (app == nullptr || !app->IsOnlineMode())
        return;
    const NativeCall call(fn);
    [[maybe_unused]] const bool mute = call.Bool(0);
    [[maybe_unused]] const std::int32_t slot = call.Int(1);
}
