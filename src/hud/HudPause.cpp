#include "hud/Hud.h"

#include <string>

#include "hud/HUDControlPureSWF.h"
#include "hud/HUDControlSWF.h"
#include "shell/Application.h"
#include "shell/StringTable.h"
#include "standin/MenuManager.h"
#include "standin/MovieClipHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"
#include "zanith/IDevice.h"
#include "zanith/ITimer.h"

// The in-game score board's toggle, the centre notification and the match
// timer with its nuke icon.

namespace {

// The alert control shows a notification while its state is this.
constexpr std::int32_t kAlertNotification = 3;

// The engine clock in milliseconds; 0 without a device.
std::int64_t EngineClock()
{
    const Application* application = Application::s_instance;
    const zanith::IDevice* device = application ? application->GetDevice() : nullptr;
    const zanith::ITimer* timer = device ? device->getTimer() : nullptr;
    return timer ? static_cast<std::int64_t>(timer->getTime()) : 0;
}

} // namespace

bool Hud::IsInGameScoreShown() const
{
    MenuManager* menus = MenuManager::GetInstance();
    if (!menus || !menus->GetMovie(m_inGameMenuMovieIndex))
        return false;
    return MovieClipHandle(m_inGameMenuMovieIndex, "menu_InGameScore").isVisible();
}

void Hud::SyncInGameScore()
{
    const bool shown = IsInGameScoreShown();
    if (m_scoreToggle == shown)
        return;
    if (MenuManager* menus = MenuManager::GetInstance())
        menus->DispatchStageEvent(m_inGameMenuMovieIndex, "ON_TOGGLE_INGAMESCORE",
                                  {{"data", m_scoreToggle ? "true" : "false"}, {"success", "true"}});
}

void Hud::CloseInGameScore()
{
    m_scoreToggle = false;
    SyncInGameScore();
}

void Hud::ShowNotification(std::int32_t show, std::int32_t stringId, std::int32_t ms)
{
    CallLog::Record("Hud::ShowNotification " + std::to_string(show) + " " + std::to_string(stringId) + " " +
                    std::to_string(ms));
    if (!show) {
        // An alert that another operation put up stays.
        if (m_alertState != kAlertNotification)
            return;
        m_alertState = 0;
        if (m_ctlAlertMessage) {
            CallControlClip(m_ctlAlertMessage, "setAnim", vantle::ASValue("hide"));
            m_ctlAlertMessage->SetVisible(false);
        }
        return;
    }
    m_alertState = kAlertNotification;
    m_notificationTimeLeft = ms;
    if (!m_ctlAlertMessage)
        return;
    m_ctlAlertMessage->SetVisible(true);
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings ? strings->GetString(stringId) : "";
    const auto* swf = dynamic_cast<const HUDControlSWF*>(m_ctlAlertMessage);
    const Structs::HUDControlPureSWF* record = swf ? swf->GetRecord() : nullptr;
    if (record && record->clipPath)
        if (MenuManager* menus = MenuManager::GetInstance())
            menus->SetClipText(m_hudMovieIndex, std::string(record->clipPath) + ".text", text, true);
    CallControlClip(m_ctlAlertMessage, "setAnim", vantle::ASValue("show"));
}

void Hud::SetMatchTimer(std::int64_t ms)
{
    CallLog::Record("Hud::SetMatchTimer " + std::to_string(ms));
    m_matchTimer = ms;
    m_matchTimerDuration = ms;
    m_matchTimerFlag = false;
    matchTimerShown = true;
    m_matchTimerStart = EngineClock();
    SetNukeIconVisible(false);
}

void Hud::SetNukeIconVisible(bool visible)
{
    const auto* timer = dynamic_cast<const HUDControlSWF*>(m_ctlTimer);
    if (!timer)
        return;
    vantle::RenderFX* movie = timer->GetClip().getOwner();
    if (!movie)
        return;
    vantle::CharacterHandle icon = movie->find("nukeIcon", timer->GetClip());
    if (icon.isValid())
        icon.setVisible(visible);
}
