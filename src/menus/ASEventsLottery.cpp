#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"
#include "menus/MultiplayerMenuPushes.h"

#include "online/ProfileOperations.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"

#include <cstdint>

// The lottery: a draw asked for from the menus, and the countdown to the
// next free draw shown on the current movie.

void onRunLottery(const vantle::ASNativeEventState& state)
{
    const std::int32_t storeId = EventRequest::Int(state, "id");
    Application* app = Application::s_instance;
    if (app == nullptr || !app->IsOnlineMode())
        return;
    // The result comes back through the profile operations; a busy queue
    // drops the request.
    if (!app->m_onlineServices.GetProfileOperations().Loto(GameSettings::GetOnlineProfile(), storeId))
        AKLogger::Log(AKLP_MENU, 2, "ASEvents/onRunLottery: the profile operations took no draw");
}

void sendLotteryTimer(bool isReady, const char* timer)
{
    EventAnswer answer(EventAnswer::CurrentMovie());
    answer.SetBool("isReady", isReady);
    if (timer != nullptr)
        answer.SetText("timer", timer);
    answer.Succeed("ON_UPDATE_LOTTERY_TIMER");
}
