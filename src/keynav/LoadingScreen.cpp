/*
 * Lets a continue key stand in for a tap on the loading movie and, on ticks, rewrites its prompt
 * and hides badges. Continue keys are handled first and return early, so the ticks below them
 * never see one. The movie is fetched anew on each call and may be absent.
 */
#include "keynav/LoadingScreen.h"

#include <string>

#include "keynav/KeyNavHost.h"
#include "keynav/KeyRoles.h"
#include "keynav/MenuClipPort.h"

namespace {

constexpr const char* kPrompt = "ts_anim.mc_ts.tf";
constexpr const char* kBadges[] = {"mc_moga", "mc_mogapro", "mc_xperia"};
constexpr const char* kXperiaBadge = "mc_xperia";
// The start key, whose release the loading screen takes.
constexpr std::int32_t kStartKey = 108;

void LoadingScreenHideIfVisible(MenuClipPort& movie, const char* path)
{
    // Visibility is read first, so a badge already hidden is not written to again on each tick.
    if (movie.IsVisible(path))
        movie.SetVisible(path, false);
}

void HideBadges(MenuClipPort& movie)
{
    for (const char* badge : kBadges)
        LoadingScreenHideIfVisible(movie, badge);
}

void SetPrompt(MenuClipPort& movie, KeyNavHost& host)
{
    // The string is held in a local because the value is built from its character pointer, which
    // must stay valid through the call.
    const std::string text = host.GetString(LoadingScreen::kPromptString);
    movie.SetMember(kPrompt, "text", vantle::ASValue(text.c_str()));
}

} // namespace

void LoadingScreen::NavigateMenuLoadingScreen(std::int32_t key)
{
    MenuClipPort* movie = m_host.GetLoadingMovie();
    if (KeyRoles::GoesOn(key)) {
        if (movie != nullptr)
            movie->DispatchStageEvent("mouseUp");
        // The start key's release is cleared for any continue key, even with no movie to tap.
        m_host.ClearKeyReleased(kStartKey);
        return;
    }
    if (movie == nullptr)
        return;
    if (KeyRoles::IsMenuTick(key)) {
        SetPrompt(*movie, m_host);
        HideBadges(*movie);
    } else if (KeyRoles::IsFrameTick(key)) {
        // Only a device value of exactly 1 spares the other two badges; there the prompt must also
        // exist before anything is changed.
        if (m_host.GetGamePadMode().xperiaDevice != 1) {
            HideBadges(*movie);
            SetPrompt(*movie, m_host);
        } else if (movie->Exists(kPrompt)) {
            LoadingScreenHideIfVisible(*movie, kXperiaBadge);
            SetPrompt(*movie, m_host);
        }
    }
}
