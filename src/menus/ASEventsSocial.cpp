// The main menu's social buttons: a share to a social network (at most one
// every two seconds, and only with a network), the program's pages on two
// networks, the maker's cross-promotion page and the maker's news feed.

#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/EventRequest.h"
#include "menus/HandlerRunState.h"
#include "online/FeedsManager.h"
#include "online/OnlineServicesManager.h"
#include "online/PlatformServices.h"
#include "shell/Application.h"
#include "zanith/IDevice.h"
#include "zanith/ITimer.h"

#include <cstdint>

namespace {

// Localised texts: a share needs the network; the cross-promotion page does.
constexpr std::int32_t kPostNeedsNetworkText = 262358;
constexpr std::int32_t kPromotionNeedsNetworkText = 262357;
// A share within this many milliseconds of the last accepted one is dropped.
constexpr std::uint64_t kPostSpacingMs = 2000;

// The engine device's clock in milliseconds (0 without a device).
std::uint64_t EngineTime(const Application* app)
{
    const zanith::IDevice* device = app != nullptr ? app->GetDevice() : nullptr;
    const zanith::ITimer* timer = device != nullptr ? device->getTimer() : nullptr;
    return timer != nullptr ? timer->getTime() : 0;
}

} // namespace

void onPostToSocialMedia(const vantle::ASNativeEventState&)
{
    Application* app = Application::s_instance;
    if (!Application::IsNetworkAvailable()) {
        if (app != nullptr)
            app->ShowSystemAlert("", menuanswer::Localised(kPostNeedsNetworkText), "OK");
        return;
    }
    const std::uint64_t now = EngineTime(app);
    if (HandlerRunState::s_posted && now - HandlerRunState::s_timeSinceLastPost < kPostSpacingMs)
        return;
    HandlerRunState::s_posted = true;
    HandlerRunState::s_timeSinceLastPost = now;
    // Of the networks a share names ("mediaID"), only Google+ had an action,
    // its page, which this platform lacks: an accepted share opens nothing.
}

void onTwitterBtnTap(const vantle::ASNativeEventState&)
{
    if (Application* app = Application::s_instance)
        app->OpenSocialPage();
}

// No page of that network on this platform.
void onGooglePlusBtnTap(const vantle::ASNativeEventState&) {}

void onXPRTap(const vantle::ASNativeEventState&)
{
    Application* app = Application::s_instance;
    if (app == nullptr)
        return;
    if (!Application::IsNetworkAvailable()) {
        app->ShowError(menuanswer::Localised(kPromotionNeedsNetworkText));
        return;
    }
    app->SetInMenuSection(true);
    OnMainMenuSectionEntered();
    OpenCrossPromotionLink();
}

void askForVantorelFeed(const vantle::ASNativeEventState& state)
{
    Application* app = Application::s_instance;
    if (app == nullptr)
        return;
    FeedsManager& feeds = app->m_onlineServices.GetFeedsManager();
    // The first page asked for again: the feed restarts from empty.
    if (EventRequest::Int(state, "index") == 0)
        feeds.ClearFeeds();
    feeds.RequestFeeds(FeedsManager::kNewsRequest);
}
