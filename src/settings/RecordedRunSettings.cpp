#include "settings/RecordedRunSettings.h"

#include "brum/App.h"
#include "brum/ImplAppBase.h"
#include "settings/GameSettings.h"
#include "settings/PlayerBindings.h"

bool RecordedRunSettings::Plays()
{
    // The framework keeps the fixed step of a recorded run after its macro
    // has played; the macro itself goes once its last frame has.
    const brum::App* app = brum::App::GetInstance();
    const brum::ImplAppBase* impl = app != nullptr ? app->GetImpl() : nullptr;
    return impl != nullptr && app->GetRecordedRunTime() >= 0 && impl->GetAutoStartMacro() != nullptr;
}

const brum::InputBindings& RecordedRunSettings::Bindings()
{
    static const brum::InputBindings defaults;
    return Plays() ? defaults : PlayerBindings::Get();
}

std::uint32_t RecordedRunSettings::LookSensitivity()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr && !Plays() ? settings->controlsSensitivity : kDefaultSensitivity;
}

bool RecordedRunSettings::InvertY()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr && !Plays() && settings->invertYAxis;
}
