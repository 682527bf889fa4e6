#include "menus/MenuManager.h"

#include "hud/HUDEngine.h"
#include "hud/Hud.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "shell/TouchScreenAndroid.h"
#include "vantle/render/RenderFX.h"
#include "vantle/text/drawTextRecords.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>

// The movies' frame step: an inactive movie counts its fade down and stops
// when it runs out; the live ones advance, catching up on every due frame
// in the main menu and during a cutscene; the touches the HUD did not take
// reach each movie whose input is on as its pointer; and the switches of
// input per movie and of the multi-touch feed.

namespace {

// Every movie.
constexpr std::int32_t kMenuManagerUpdateEveryMovie = -2;
// The HUD movie's current state: its clip "menu_debrief" visible.
constexpr const char* kDebriefPath = "root.menu_debrief";

bool MenuManagerUpdateIsLive(const MenuManager::Movie& movie) { return movie.active || movie.fadeDelay >= 1; }

GameState* CurrentState()
{
    Application* application = Application::s_instance;
    return application ? application->GetCurrentState() : nullptr;
}

bool GameplayIsCurrent()
{
    GameState* current = CurrentState();
    return current != nullptr && current == Gameplay::s_instance;
}

// The languages whose scripts the text effects do not draw well.
bool LanguageWithoutTextEffects()
{
    const StringTable* strings = StringTable::GetInstance();
    const std::int32_t language = strings ? strings->GetLanguage() : 0;
    return language == 5 || language == 6 || language == 7 || language == 9;
}

} // namespace

bool MenuManager::CatchUpFrames() const
{
    GameState* current = CurrentState();
    if (current == nullptr)
        return false;
    if (current == FlashMenu::s_instance)
        return true;
    return current == Gameplay::s_instance && Hud::IsPlayerInCutscene();
}

void MenuManager::UpdateTextEffects(const Movie& entry) const
{
    (void)entry;
    if (!GameplayIsCurrent())
        return;
    const auto current = m_movies.find(m_currentMovie);
    if (current == m_movies.end() || !current->second.component || current->second.Player() == nullptr)
        return;
    vantle::CharacterHandle debrief = current->second.Player()->find(kDebriefPath);
    if (!debrief.isValid() || !debrief.isVisible())
        return;
    vantle::g_disableEffectsOnText = LanguageWithoutTextEffects() || g_disableGlyphTextureCache;
}

void MenuManager::Update(std::int32_t dt)
{
    const bool catchUp = CatchUpFrames();
    // A movie's step may load or unload movies: each key is looked up again.
    for (const std::int32_t key : SelectKeys(kMenuManagerUpdateEveryMovie, true))
        UpdateMovie(key, dt, catchUp);
}

bool MenuManager::UpdateMovie(std::int32_t key, std::int32_t dt, bool catchUp)
{
    const auto found = m_movies.find(key);
    if (found == m_movies.end() || !MenuManagerUpdateIsLive(found->second))
        return true;
    Movie& entry = found->second;
    // The fade counts for every entry, one without a movie too (a host that
    // keeps the map alone).
    if (!entry.active) {
        entry.fadeDelay = std::max(0, entry.fadeDelay - dt);
        // Only the movie whose fade ran out stops here; the movies after it
        // still take their step in this frame.
        if (entry.fadeDelay == 0)
            return false;
    }
    if (entry.Player() == nullptr) {
        entry.stackAge += dt;
        return true;
    }
    UpdateTextEffects(entry);
    {
        MovieRun run(*this, entry);
        entry.Player()->update(dt, catchUp ? 1 : 0);
    }
    m_redrawPending = true;
    // The movie's script may have unloaded it.
    const auto still = m_movies.find(key);
    if (still == m_movies.end())
        return true;
    still->second.ranFrame = true;
    if (still->second.loadingDonePending && key == m_residentMovie) {
        OnLoadingDone();
        if (m_movies.find(key) == m_movies.end())
            return true;
    }
    Application* application = Application::s_instance;
    if (still->second.inputEnabled && !(application && application->IsLoading()))
        FeedTouches(still->second);
    const auto after = m_movies.find(key);
    if (after != m_movies.end()) {
        after->second.stackAge += dt;
        // A menu its script closed in the frame's events or touches.
        ForgetClosedMenus(key);
    }
    return true;
}

void MenuManager::FeedTouches(Movie& entry)
{
    TouchScreenBase* tracker = m_touchTracker;
    Application* application = Application::s_instance;
    if (tracker == nullptr && application != nullptr)
        tracker = application->m_touchScreen;
    if (tracker == nullptr)
        return;
    // Touches come in the application's touch space; the movies are laid
    // out over the driver's screen. Without a touch space (a minimised
    // window) nothing can be placed.
    std::int32_t touchWidth = 0;
    std::int32_t touchHeight = 0;
    if (application != nullptr) {
        touchWidth = application->GetScreenWidth();
        touchHeight = application->GetScreenHeight();
    } else {
        DeviceScreenSize(touchWidth, touchHeight);
    }
    if (touchWidth <= 0 || touchHeight <= 0)
        return;
    // A host without a screen lays its movies out for the design size.
    const float screenWidth = m_driver ? static_cast<float>(m_driver->getScreenWidth()) : kDesignWidth;
    const float screenHeight = m_driver ? static_cast<float>(m_driver->getScreenHeight()) : kDesignHeight;
    const float kx = screenWidth / static_cast<float>(touchWidth);
    const float ky = screenHeight / static_cast<float>(touchHeight);

    const Movie::Pointer before = entry.pointer;
    vantle::RenderFX::PointerInput input;
    for (auto touch = tracker->GetFirstTouch(); touch != tracker->GetTouchesEnd(); ++touch) {
        if (touch->second.marks[HUDEngine::kMarkOwnedByHud] != 0)
            continue;
        entry.pointer.x = touch->second.position.X * kx;
        entry.pointer.y = touch->second.position.Y * ky;
        entry.pointer.down = touch->second.down;
        if (m_multiTouch) {
            input.x = entry.pointer.x;
            input.y = entry.pointer.y;
            input.buttonDown = entry.pointer.down;
            input.touchId = touch->second.id;
            MovieRun run(*this, entry);
            entry.Player()->onInput(input, touch->second.id);
        }
    }
    if (!m_multiTouch && tracker->GetTouchCount() > 0 &&
        (entry.pointer.x != before.x || entry.pointer.y != before.y || entry.pointer.down != before.down)) {
        input.x = entry.pointer.x;
        input.y = entry.pointer.y;
        input.buttonDown = entry.pointer.down;
        input.touchId = 0;
        MovieRun run(*this, entry);
        entry.Player()->onInput(input, 0);
    }
}

void MenuManager::SetInputEnabled(bool enabled, std::int32_t index, bool liveOnly)
{
    for (Movie* entry : SelectMovies(index, liveOnly)) {
        entry->inputEnabled = enabled;
        if (vantle::RenderFX* movie = entry->Player()) {
            movie->setInputEnabled(enabled);
            movie->clearFocus(0);
        }
    }
}

void MenuManager::SetMultiTouch(bool enabled)
{
    m_multiTouch = enabled;
    for (auto& [key, entry] : m_movies)
        if (vantle::RenderFX* movie = entry.Player())
            movie->setControllerEnabled(1, enabled);
}
