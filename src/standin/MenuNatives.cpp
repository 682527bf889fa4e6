#include "standin/MenuNatives.h"

#include "standin/CallLog.h"

#include "menus/MenuManager.h"
#include "shell/Application.h"
#include "shell/StringTable.h"
#include "sound/SoundManager.h"
#include "vantle/core/String.h"
#include "vantle/script/FunctionCall.h"

#define ARKWARDEN_DEFINE_MENU_NATIVE(name) \
    void name(const vantle::FunctionCall&) { CallLog::Record(#name); }
ARKWARDEN_STANDIN_MENU_NATIVES(ARKWARDEN_DEFINE_MENU_NATIVE)
ARKWARDEN_STANDIN_COMPONENT_NATIVES(ARKWARDEN_DEFINE_MENU_NATIVE)
#undef ARKWARDEN_DEFINE_MENU_NATIVE

void NativeTestWiFi(const vantle::FunctionCall& fn)
{
    if (fn.result != nullptr)
        fn.result->setBool(Application::IsNetworkAvailable());
}

void NativeGetString(const vantle::FunctionCall& fn)
{
    if (fn.result == nullptr)
        return;
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings != nullptr && fn.nargs > 0 ? strings->GetString(fn.arg(0).toInt()) : nullptr;
    vantle::String formatted;
    MenuManager::FormatText(formatted, text != nullptr ? text : "");
    fn.result->setString(formatted);
}

void NativePlaySound(const vantle::FunctionCall& fn)
{
    const std::int32_t id = fn.nargs > 0 ? fn.arg(0).toInt() : -1;
    if (id == -1 || SoundManager::s_instance == nullptr)
        return;
    SoundManager::s_instance->PlaySoundEx(id, nullptr, false, 1.0f, 1.0f, 0, false, nullptr, -1, -1.0f, -1.0f,
                                          nullptr, -1, nullptr);
}
