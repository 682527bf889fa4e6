/*
 * Answers two script calls from fields of the running application, with an empty text or 0 when
 * there is no application, and does nothing when the caller takes no result.
 */
#include "menus/MainMenuEntryNatives.h"

#include "shell/Application.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

void NativeWSOption(const vantle::FunctionCall& fn)
{
    if (fn.result == nullptr)
        return;
    const Application* app = Application::s_instance;
    fn.result->setString(app != nullptr ? app->m_pendingStartOption.c_str() : "");
}

void NativeShouldAutoLogin(const vantle::FunctionCall& fn)
{
    if (fn.result == nullptr)
        return;
    const Application* app = Application::s_instance;
    fn.result->setNumber(app != nullptr ? app->m_multiplayerReturnMode : 0);
}
