/*
 * Takes effects out of the running set and settles which stays current; without an Application the
 * reset gives -1, as no profile can be asked.
 */
#include "standin/PostEffects.h"

#include "shell/Application.h"

void PostEffects::RemoveEffect(std::int32_t effect)
{
    CallLog::Record("PostEffects::RemoveEffect " + std::to_string(effect));
    running.erase(effect);
    if (effect == currentEffect)
        ResetCurrentEffect();
}

void PostEffects::ResetCurrentEffect()
{
    const Application* app = Application::s_instance;
    currentEffect = app != nullptr && app->m_activeProfile.Flag(33) ? kNull : -1;
}
