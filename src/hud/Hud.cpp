/*
 * Sets up the HUD's sizes and layout table, holds the input flags, and brings HUD state back to a
 * known start. The constructor picks the design size and the layout list by the high-definition
 * flag and derives the scales from the screen. ApplyHudScale later refreshes the movie rectangle
 * and the top layout's scale while a rescale is pending. The reset methods differ in reach: one
 * restores controls and script settings, another drops what belongs to a section being left. Most
 * methods accept missing menus, controls or application.
 */
#include "hud/Hud.h"

#include <algorithm>

#include "hud/HUDControl.h"
#include "hud/HudBindings.h"
#include "hud/HUDEngine.h"
#include "hud/StructsHUDList.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "resources/ResStream.h"
#include "shell/Application.h"
#include "shell/TouchScreenBase.h"
#include "menus/MenuDialog.h"
#include "menus/MenuHUD.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "vantle/geometry/Point.h"
#include "vantle/render/RenderFX.h"

namespace {

void ClearTrackerTouches()
{
    if (TouchScreenBase* tracker = HUDControl::AppTouchScreen())
        tracker->ClearTouches();
}

// The screen in pixels (0 x 0 without the application).
Hud::Vector2 ScreenSize()
{
    const Application* app = Application::s_instance;
    return app ? Hud::Vector2(static_cast<float>(app->GetScreenWidth()), static_cast<float>(app->GetScreenHeight()))
               : Hud::Vector2(0.0f, 0.0f);
}

// Stops at 0, so extra calls cannot make the count negative.
void LowerPendingRescale()
{
    if (Application* app = Application::s_instance; app && app->m_pendingRescale > 0)
        --app->m_pendingRescale;
}

// The application's HUD scale factors (1 without it).
Hud::Vector2 HudScaleFactors()
{
    const Application* app = Application::s_instance;
    return app ? app->m_hudScaleFactors : Hud::Vector2(1.0f, 1.0f);
}

} // namespace

Hud::Hud()
{
    // Without an application the standard size, 960 x 640, and its list are used.
    const bool highDefinition = Application::s_instance && Application::s_instance->m_highDefinition;
    m_designWidth = highDefinition ? 1024 : 960;
    m_designHeight = highDefinition ? 768 : 640;
    m_objectMarkers = std::make_unique<ObjectMarker[]>(kObjectMarkerCount);

    const std::int32_t listId = highDefinition ? kHudListHD : kHudListSD;
    ResStream stream(listId);
    if (stream.IsOpen()) {
        RecordReader in(&stream);
        Structs::HUDList list;
        // A missing or refused list costs only the layouts; the rest of the construction goes on.
        if (list.Read(in))
            m_layoutCount = BuildLayoutTable(list, m_layoutResources);
        else
            AKLogger::Log(AKLP_HUD, 3, "Hud, SA_HUD_Event: HUD list %d refused: %s\n", listId, in.GetError());
    } else {
        AKLogger::Log(AKLP_HUD, 3, "Hud, SA_HUD_Event: HUD list %d is missing, no layouts\n", listId);
    }

    // Design units to screen: the larger axis factor serves both axes.
    const Vector2 screen = ScreenSize();
    // Without a screen size the design size stands in, which also keeps the divisions below away
    // from zero.
    const float width = screen.X > 0.0f ? screen.X : static_cast<float>(m_designWidth);
    const float height = screen.Y > 0.0f ? screen.Y : static_cast<float>(m_designHeight);
    const Vector2 factors = HudScaleFactors();
    const float sx = static_cast<float>(m_designWidth) / width * factors.X;
    const float sy = static_cast<float>(m_designHeight) / height * factors.Y;
    // With a 960 x 640 design, a 1920 x 1080 screen and factors of 1, sx is 0.5 and sy about
    // 0.593, so both scales become 0.593.
    m_uiScaleX = m_uiScaleY = std::max(sx, sy);
    m_hudScaleX = m_uiScaleX * factors.X;
    m_hudScaleY = m_uiScaleY * factors.Y;
    // These stay separate per axis and leave the HUD factors out: on a screen 1920 wide, pixel
    // 1920 becomes design unit 960.
    m_screenToDesignX = static_cast<float>(m_designWidth) / width;
    m_screenToDesignY = static_cast<float>(m_designHeight) / height;

    LowerPendingRescale();
    if (Application::s_instance)
        Application::s_instance->m_savedHudMode = m_layoutIndex;
}

Hud::~Hud()
{
    // The engine goes first, since its controls are bound to clips of the HUD movie. The two clip
    // handles are let go next, before the movies they point into are unloaded.
    m_hudEngine.reset();
    m_radarStrokeClip = vantle::CharacterHandle();
    m_radarContourClip = vantle::CharacterHandle();
    m_objectMarkers.reset();
    if (MenuManager* menus = MenuManager::GetInstance()) {
        if (menus->GetMovie(-1))
            menus->SetControllerEnabled(-1, 0, true);
        menus->UnloadAllMovies();
    }
}

// Puts the right-handed ids first and the left-handed ones after them, so layout n has its
// left-handed twin at count + n. Lists of 5 and 4 give a count of 4: entries 0 to 3 are
// right-handed, 4 to 7 left-handed. A null list counts as empty and so leaves no layouts.
std::int32_t Hud::BuildLayoutTable(const Structs::HUDList& list, std::vector<std::int32_t>& resources)
{
    const std::int32_t first = list.first ? list.firstCount : 0;
    const std::int32_t second = list.second ? list.secondCount : 0;
    const std::int32_t count = std::min(first, second);
    if (first != second)
        AKLogger::Log(AKLP_HUD, 3,
                      "Hud, SA_HUD_Event: the HUD list has %d right-handed and %d left-handed layouts, %d kept\n",
                      first, second, count);
    resources.assign(list.first, list.first + count);
    resources.insert(resources.end(), list.second, list.second + count);
    return count;
}

// The flag stays set until a consuming test or ClearInputFlags takes it back; setting it twice is
// the same as once.
void Hud::SetInputFlag(std::int32_t id)
{
    if (id < 0 || id >= kInputFlagCount) {
        AKLogger::Log(AKLP_HUD, 3, "Hud, SA_HUD_Event: input flag %d outside 0 to 44 ignored\n", id);
        return;
    }
    m_inputFlags[id] = 1;
}

bool Hud::TestInputFlag(std::int32_t id, bool consume)
{
    if (id < 0 || id >= kInputFlagCount) {
        AKLogger::Log(AKLP_HUD, 3, "Hud, SA_HUD_Event: input flag %d outside 0 to 44 ignored\n", id);
        return false;
    }
    const bool set = m_inputFlags[id] != 0;
    // Consuming clears the flag after it was read, so one request is answered once.
    if (consume)
        m_inputFlags[id] = 0;
    return set;
}

void Hud::ClearInputFlags()
{
    std::fill(std::begin(m_inputFlags), std::end(m_inputFlags), std::uint8_t{0});
}

bool Hud::IsClickableButtonShown() const { return m_ctlClickableObject && m_ctlClickableObject->m_active; }

std::int32_t Hud::GetProgressBarPercent() const
{
    return m_progressBar ? static_cast<std::int32_t>(m_progressBar->GetPercent()) : 0;
}

// The markers do not own their objects: the pointers are dropped, not deleted.
void Hud::ClearObjectMarkers()
{
    if (!m_objectMarkers)
        return;
    for (std::int32_t i = 0; i < kObjectMarkerCount; ++i) {
        ObjectMarker& marker = m_objectMarkers[i];
        marker.object = nullptr;
        marker.used = marker.seen = false;
        marker.timeTotal = marker.timeLeft = 0.0f;
        marker.alpha = 0.0f;
    }
}

// Brings the controls and script settings back to their start. Input flags, tracker touches and
// the launcher lock are left alone; ResetForReload clears those.
void Hud::Reset()
{
    // Every entry is restored, including those without a control, so their stored button states
    // are reset too.
    for (std::int32_t i = 0; i < kHideableCount; ++i)
        RestoreHideable(i);
    m_alertState = 0;
    if (m_ctlAlertMessage)
        m_ctlAlertMessage->SetVisible(false);
    HideHudControl(m_ctlDraggableQte, false);
    HideHudControl(m_ctlClickableQte, false);
    // A multiplayer match keeps its timer.
    if (!m_isMultiplayer) {
        m_matchTimer = -1;
        if (m_ctlTimer)
            m_ctlTimer->SetVisible(false);
    }
    ClearObjectMarkers();
    if (m_ctlPerk)
        m_ctlPerk->SetVisible(false);
    m_scriptLook = ScriptLook();
    m_targetNameShown = false;
    m_invertLookX = m_invertLookY = false;
    m_moving = false;
    m_frameCounter = 0;
}

// Drops what is tied to the running section: the dialog line, markers, hint, touches, input flags
// and launcher lock. It does not restore the hideable controls, as Reset does.
void Hud::ResetForReload()
{
    // The line of the section left goes, and a resume does not bring it
    // back before the next line.
    if (m_menuDialog) {
        m_menuDialog->Stop();
        m_menuDialog->SetSuppressed(true);
    }
    ClearObjectMarkers();
    if (m_menuHud)
        m_menuHud->HideHint();
    // Touches and flags go together, so that a finger or request from before the reload does not
    // act after it.
    ClearTrackerTouches();
    ClearInputFlags();
    m_launcherTarget = nullptr;
    m_launcherLockTime = 0;
    // -1 is the mode that ResetReticleTargetter looks for; its next call then sets state 0.
    m_reticleMode = -1;
    ResetProgressBar();
}

void Hud::ResetProgressBar()
{
    // In multiplayer the bar is left as it is.
    if (m_isMultiplayer || !m_progressBar)
        return;
    m_progressBar->Hide(3);
    m_progressBar->Reset();
}

void Hud::PauseProgressBar(bool paused)
{
    // A hidden bar keeps its paused state unchanged.
    if (m_progressBar && m_progressBar->IsVisible(3))
        m_progressBar->SetPaused(paused);
}

void Hud::HideDialogMenus()
{
    if (m_menuHud)
        m_menuHud->SetVisible(false);
    if (m_menuDialog) {
        // Stopped before it is hidden. Unlike ResetForReload, this does not set the dialog's
        // suppression.
        m_menuDialog->Stop();
        m_menuDialog->SetVisible(false);
    }
}

void Hud::ResetHudMovieInput()
{
    if (MenuManager* menus = MenuManager::GetInstance())
        menus->PopState(m_hudMovieIndex, true);
    ClearTrackerTouches();
    ClearInputFlags();
    // A rectangle of zero width makes ApplyHudScale do its work even when no rescale is pending.
    std::fill(std::begin(m_hudMovieRect), std::end(m_hudMovieRect), 0.0f);
    ApplyHudScale();
}

// Cheap to call repeatedly: it returns early unless a rescale is pending or the movie rectangle
// has no width yet.
void Hud::ApplyHudScale()
{
    const Application* app = Application::s_instance;
    if ((!app || app->m_pendingRescale <= 0) && m_hudMovieRect[2] - m_hudMovieRect[0] != 0.0f)
        return;
    const Vector2 screen = ScreenSize();
    const float width = screen.X > 0.0f ? screen.X : static_cast<float>(m_designWidth);
    const float height = screen.Y > 0.0f ? screen.Y : static_cast<float>(m_designHeight);
    // The screen's corners as the HUD movie's root places them; without the
    // movie the stage spans the screen.
    vantle::Point corners[2] = {{0.0f, 0.0f}, {width, height}};
    if (vantle::RenderFX* movie = GetHudMovie()) {
        const vantle::Matrix root = movie->getRootMovieHandle().getMatrix();
        for (vantle::Point& corner : corners)
            root.transform(&corner);
    }
    // Stored as left, top, right, bottom; the difference of entries 2 and 0 is the width tested
    // above.
    m_hudMovieRect[0] = corners[0].x;
    m_hudMovieRect[1] = corners[0].y;
    m_hudMovieRect[2] = corners[1].x;
    m_hudMovieRect[3] = corners[1].y;
    Vector2 factors = HudScaleFactors();
    // Built on the shared scale from the constructor, which is not worked out again here.
    m_hudScaleX = m_uiScaleX * factors.X;
    m_hudScaleY = m_uiScaleY * factors.Y;
    // The axis with the smaller screen factor is stretched so that the
    // layout keeps its proportions.
    const float rx = static_cast<float>(m_designWidth) / width;
    const float ry = static_cast<float>(m_designHeight) / height;
    // With a 960 x 640 design on 1920 x 1080, rx is 0.5 and ry about 0.593, so a factor X of 1
    // becomes about 1.185 and Y stays. Equal ratios change neither.
    if (rx > ry)
        factors.Y *= rx / ry;
    else if (rx < ry)
        factors.X *= ry / rx;
    // Only the top layout is scaled; those below it keep the scale they had.
    if (m_hudEngine)
        if (HUDControl* root = m_hudEngine->GetTop())
            root->SetScreenScale(factors, true);
    // Each full pass uses up one pending rescale, so a count of 3 lasts for three passes.
    LowerPendingRescale();
}

// The stored state turns to shown even when the entry has no control. A control drops its touch
// before its automaton restarts, so it does not begin with an old finger.
void Hud::RestoreHideable(std::int32_t entry)
{
    if (entry < 0 || entry >= kHideableCount)
        return;
    buttonStates[entry] = kButtonShown;
    if (HUDControl* control = m_hideable[entry].control) {
        control->ClearTouch();
        control->RestartAutomat();
    }
}

// An index outside 0 to 3 gives a default event instead of reading past the array.
Hud::DamageEvent Hud::GetDamageEvent(std::int32_t i) const
{
    return i >= 0 && i < 4 ? m_damageEvents[i] : DamageEvent();
}

Hud::DamageEvent Hud::GetThreatEvent(std::int32_t i) const
{
    return i >= 0 && i < 4 ? m_threatEvents[i] : DamageEvent();
}

// Zeroes the time left and starts the count and next position over. The other fields of the events
// stay, and the threat events are not touched.
void Hud::ClearDamageEvents()
{
    for (DamageEvent& event : m_damageEvents)
        event.timeLeft = 0;
    m_damageEventCount = 0;
    m_damageEventNext = 0;
}

// The request counts only while the skip control is active. It is merely recorded as an input
// flag, for whoever tests that flag.
void Hud::RequestCutsceneSkip()
{
    if (m_ctlSkipCutscene && m_ctlSkipCutscene->m_active)
        SetInputFlag(kSkipCutsceneFlag);
}

void Hud::ResetReticleTargetter()
{
    // Acts only from mode -1, so a mode already set is not overwritten.
    if (m_reticleMode == -1)
        SetReticleTargetterState(0);
}

// A current movie index of -1 means that none is current; without a menu manager the answer is
// false as well.
bool HasCurrentMenuMovie()
{
    const MenuManager* menus = MenuManager::GetInstance();
    return menus && menus->m_currentMovie != -1;
}
