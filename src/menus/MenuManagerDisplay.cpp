#include "menus/MenuManager.h"

#include "hud/Hud.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/LoadingState.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASObject.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>

// The movies over a screen: each movie's viewport and scale mode from the
// screen, whether its stage fits the screen and which screen it is (the
// fixed stages kept at 3:2), the backgrounds of the HUD's full-screen
// overlays, which movies are drawn and the pass that draws only the armory
// backgrounds; the screen size told to the fixed-stage movies, and the
// second screen's scale.

namespace {

constexpr std::int32_t kMenuManagerDisplayEveryMovie = -2;
// Scale modes of the movie player's viewport, by movie kind and screen. A
// page (a component or fitted movie) shows whole on a window of any shape,
// scaled to fit it, its background drawn past its stage over the rest; the
// fixed stages keep their own layout (exact fit, told the screen's size).
constexpr int kComponentDeviceMode = 2;
constexpr int kComponentSecondMode = 2;
constexpr int kFittedDeviceMode = 2;
constexpr int kFixedMode = 0;
// The size the fixed-stage movies' device viewports are kept at.
constexpr std::int32_t kFixedStageWidth = 960;
constexpr std::int32_t kFixedStageHeight = 640;
// A HUD is drawn for a few frames before its overlays are sized.
constexpr std::int32_t kOverlayFrames = 5;
// The overlays' backgrounds cover the largest screen.
constexpr std::int32_t kOverlayWidth = 2560;
constexpr std::int32_t kOverlayHeight = 1600;

std::int32_t LoadingTextOffset(std::uint32_t screenWidth)
{
    if (screenWidth <= 480)
        return 480;
    if (screenWidth <= 1280)
        return 540;
    if (screenWidth <= 1920)
        return 525;
    return 540;
}

vantle::ASValue Integer(std::int32_t value)
{
    vantle::ASValue number;
    number.setInt(value);
    return number;
}

bool InMultiplayerMatch()
{
    const Gameplay* game = Gameplay::s_instance;
    return game != nullptr && game->IsMultiplayer();
}

// Whether the movie is the HUD of a level whose loading state still shows
// the mission's page: the page covers the level, and the HUD comes with
// play.
bool HudUnderMissionPage(std::int32_t key)
{
    const Hud* hud = Gameplay::CurrentHud();
    return hud != nullptr && key == hud->m_hudMovieIndex && LoadingState::IsLoadingActive();
}

} // namespace

void MenuManager::DeviceScreenSize(std::int32_t& width, std::int32_t& height) const
{
    const Application* application = Application::s_instance;
    if (application != nullptr && application->GetScreenWidth() > 0 && application->GetScreenHeight() > 0) {
        width = application->GetScreenWidth();
        height = application->GetScreenHeight();
        return;
    }
    width = m_driver ? static_cast<std::int32_t>(m_driver->getScreenWidth()) : kDesignWidth;
    height = m_driver ? static_cast<std::int32_t>(m_driver->getScreenHeight()) : kDesignHeight;
}

void MenuManager::SecondScreenModeSize(std::int32_t& width, std::int32_t& height) const
{
    width = m_driver ? static_cast<std::int32_t>(m_driver->getSecondaryScreenWidth()) : 0;
    height = m_driver ? static_cast<std::int32_t>(m_driver->getSecondaryScreenHeight()) : 0;
}

void MenuManager::LogicalStageSize(std::int32_t& width, std::int32_t& height)
{
    // The screen drawn on (the driver's screen rectangle the renderer
    // passes) in logical units, one a pixel on this platform's windows, at
    // most 3:2 wide and at most 2:3 high. Asked every frame, so that a
    // resized window takes effect at once; a screen without a size (a
    // minimised window) keeps the last stage.
    std::int32_t lw = width;
    std::int32_t lh = height;
    if (lw > 0 && lh > 0) {
        const float aspect = static_cast<float>(lw) / static_cast<float>(lh);
        if (aspect > 1.5f)
            lw = static_cast<std::int32_t>(static_cast<float>(lh) * 1.5f);
        else if (aspect < 1.5f)
            lh = static_cast<std::int32_t>(static_cast<float>(lw) * 0.6666667f);
        if (lw > 0 && lh > 0) {
            m_logicalWidth = lw;
            m_logicalHeight = lh;
        }
    }
    width = m_logicalWidth;
    height = m_logicalHeight;
}

void MenuManager::SizeHudOverlays() const
{
    const Hud* hud = Gameplay::CurrentHud();
    if (hud == nullptr || hud->m_frameCounter <= kOverlayFrames)
        return;
    const auto clipOf = [this](const MenuBase* state) {
        if (state == nullptr || !state->IsVisible())
            return vantle::CharacterHandle();
        const std::int32_t key = FindMovieOfState(state->GetName());
        const auto movie = m_movies.find(key);
        if (movie == m_movies.end() || movie->second.Player() == nullptr)
            return vantle::CharacterHandle();
        // A state is named after its clip.
        return movie->second.Player()->find(state->GetName());
    };
    const auto coverScreen = [](vantle::CharacterHandle& clip) {
        vantle::RenderFX* player = clip.getOwner();
        vantle::CharacterHandle background = player ? player->find("bg", clip) : vantle::CharacterHandle();
        if (!background.isValid())
            return;
        background.setMember(vantle::String("width"), Integer(kOverlayWidth));
        background.setMember(vantle::String("height"), Integer(kOverlayHeight));
    };
    if (vantle::CharacterHandle skip = clipOf(hud->m_menuSkipAnim); skip.isValid()) {
        coverScreen(skip);
    } else if (vantle::CharacterHandle checkpoint = clipOf(hud->m_menuCheckpoint); checkpoint.isValid()) {
        coverScreen(checkpoint);
        vantle::RenderFX* player = checkpoint.getOwner();
        vantle::CharacterHandle text = player ? player->find("mc_loadingText", checkpoint) : vantle::CharacterHandle();
        if (text.isValid() && m_driver != nullptr)
            text.setMember(vantle::String("x"), Integer(LoadingTextOffset(m_driver->getScreenWidth())));
    } else if (vantle::CharacterHandle start = clipOf(hud->m_menuMissionStart); start.isValid()) {
        coverScreen(start);
    }
}

void MenuManager::DisplayMovies(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                bool secondScreen, bool layoutOnly, bool armoryBackgroundPass)
{
    std::int32_t stageWidth = width;
    std::int32_t stageHeight = height;
    LogicalStageSize(stageWidth, stageHeight);
    SizeHudOverlays();
    if (!secondScreen)
        TellChangedScreenSize();
    const bool secondReported =
        m_driver != nullptr && (m_driver->getSecondaryScreenWidth() != 0 || m_driver->getSecondaryScreenHeight() != 0);
    const bool multiplayer = m_residentMovie != -1 && InMultiplayerMatch();

    std::vector<std::int32_t> keys = SelectKeys(kMenuManagerDisplayEveryMovie, false);
    if (!secondScreen && secondReported)
        std::reverse(keys.begin(), keys.end());
    DrawnMovies drawn;
    for (const std::int32_t key : keys) {
        const auto found = m_movies.find(key);
        if (found == m_movies.end() || found->second.Player() == nullptr)
            continue;
        Movie& entry = found->second;
        vantle::RenderFX* movie = entry.Player();
        const bool skipDraw = layoutOnly || !DrawsMovie(key, entry, multiplayer);
        if (!layoutOnly && !secondScreen && !armoryBackgroundPass && !skipDraw)
            drawn.emplace_back(key, movie);
        if (!armoryBackgroundPass && entry.tvBorder.isValid())
            entry.tvBorder.setVisible(secondScreen);
        movie->refreshViewport(0);
        int mode = kFixedMode;
        if (entry.component)
            mode = secondScreen ? kComponentSecondMode : kComponentDeviceMode;
        else if (entry.fitToScreen && !secondScreen)
            mode = kFittedDeviceMode;
        if (!secondScreen) {
            entry.deviceViewport.width = width;
            entry.deviceViewport.height = height;
            entry.deviceViewport.y = 0;
            entry.deviceViewport.stageWidth = entry.fitToScreen ? width : kFixedStageWidth;
            entry.deviceViewport.stageHeight = entry.fitToScreen ? height : kFixedStageHeight;
        }
        // The screen rectangle the movie draws into, then its stage within
        // it: the whole screen, or the fixed 3:2 stage from the screen's
        // corner, whose movies place their edge clips at the screen's edges
        // when they are told its size.
        movie->setViewport(x, y, width, height, mode);
        if (entry.fitToScreen)
            movie->setViewportUnchecked(x, y, width, height, mode);
        else
            movie->setViewportUnchecked(x, y, stageWidth, stageHeight, mode);
        if (skipDraw)
            continue;
        if (!armoryBackgroundPass) {
            MovieRun run(*this, entry);
            movie->display(0);
            continue;
        }
        vantle::CharacterHandle background = movie->find("armoryBG");
        if (!background.isValid())
            continue;
        MovieRun run(*this, entry);
        background.setVisible(true);
        movie->beginDisplay();
        background.display();
        movie->endDisplay();
        background.setVisible(false);
    }
    if (!layoutOnly && !secondScreen && !armoryBackgroundPass) {
        m_drawnMovies = std::move(drawn);
        m_drawnOnce = true;
    }
}

bool MenuManager::DrawsMovie(std::int32_t key, const Movie& entry, bool multiplayer) const
{
    // Without a screen there is nothing to draw on.
    return entry.Player() != nullptr && !m_suppressDraw && m_driver != nullptr &&
           !(multiplayer && key != m_residentMovie) && !HudUnderMissionPage(key);
}

MenuManager::DrawnMovies MenuManager::MoviesToDraw()
{
    const bool multiplayer = m_residentMovie != -1 && InMultiplayerMatch();
    const bool secondReported =
        m_driver != nullptr && (m_driver->getSecondaryScreenWidth() != 0 || m_driver->getSecondaryScreenHeight() != 0);
    std::vector<std::int32_t> keys = SelectKeys(kMenuManagerDisplayEveryMovie, false);
    if (secondReported)
        std::reverse(keys.begin(), keys.end());
    DrawnMovies movies;
    for (const std::int32_t key : keys) {
        const auto found = m_movies.find(key);
        if (found != m_movies.end() && DrawsMovie(key, found->second, multiplayer))
            movies.emplace_back(key, found->second.Player());
    }
    return movies;
}

bool MenuManager::HasChangedSinceDrawn()
{
    if (!m_drawnOnce || m_scalesChanged)
        return true;
    const DrawnMovies next = MoviesToDraw();
    if (next != m_drawnMovies)
        return true;
    for (const auto& [key, movie] : next)
        if (movie->hasDisplayChanged())
            return true;
    return false;
}

void MenuManager::RestoreViewports()
{
    for (auto& [key, entry] : m_movies) {
        vantle::RenderFX* movie = entry.Player();
        if (movie == nullptr)
            continue;
        const Movie::DeviceViewport& kept = entry.deviceViewport;
        const int mode = entry.component ? kComponentDeviceMode : kFittedDeviceMode;
        movie->setViewport(0, 0, kept.width, kept.height, mode);
        movie->setViewportUnchecked(0, kept.y, kept.stageWidth, kept.stageHeight, mode);
    }
}

void MenuManager::ResetHudPosition(bool secondScreen)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    DeviceScreenSize(width, height);
    if (secondScreen) {
        std::int32_t modeWidth = 0;
        std::int32_t modeHeight = 0;
        SecondScreenModeSize(modeWidth, modeHeight);
        // No mode chosen yet: the second screen has no size to tell.
        if (modeHeight <= 0)
            return;
        width = static_cast<std::int32_t>(static_cast<std::int64_t>(modeWidth) * height / modeHeight);
    }
    for (const std::int32_t key : SelectKeys(kMenuManagerDisplayEveryMovie, true))
        TellScreenSize(key, width, height);
}

void MenuManager::TellScreenSize(std::int32_t key, std::int32_t width, std::int32_t height)
{
    const auto found = m_movies.find(key);
    if (found == m_movies.end() || found->second.component || found->second.fitToScreen)
        return;
    Movie& entry = found->second;
    vantle::RenderFX* movie = entry.Player();
    if (movie == nullptr || movie->getPlayer() == nullptr)
        return;
    entry.toldWidth = width;
    entry.toldHeight = height;
    MovieRun run(*this, entry);
    vantle::ASValue size;
    auto* object = new vantle::ASObject(movie->getPlayer());
    size.setObject(object);
    vantle::ASValue number;
    number.setNumber(static_cast<double>(width));
    object->setMember(vantle::String("width"), number);
    number.setNumber(static_cast<double>(height));
    object->setMember(vantle::String("height"), number);
    movie->getRootMovieHandle().invokeMethod(vantle::String("resetHudPosition"), &size, 1);
}

void MenuManager::TellChangedScreenSize()
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    DeviceScreenSize(width, height);
    // A screen without a size has nothing to tell.
    if (width <= 0 || height <= 0)
        return;
    // A movie hears what its first frame's script set up: one that has not
    // run a frame yet is told at the first layout after it has.
    for (const std::int32_t key : SelectKeys(kMenuManagerDisplayEveryMovie, true)) {
        const auto found = m_movies.find(key);
        if (found == m_movies.end() || !found->second.ranFrame ||
            (found->second.toldWidth == width && found->second.toldHeight == height))
            continue;
        TellScreenSize(key, width, height);
    }
}

void MenuManager::ComputeSecondScreenScale()
{
    m_secondScreen = true;
    std::int32_t deviceWidth = 0;
    std::int32_t deviceHeight = 0;
    DeviceScreenSize(deviceWidth, deviceHeight);
    std::int32_t modeWidth = 0;
    std::int32_t modeHeight = 0;
    SecondScreenModeSize(modeWidth, modeHeight);
    // A mode of no size keeps the scale it had.
    if (modeWidth <= 0 || modeHeight <= 0)
        return;
    m_secondScreenScale = std::max(static_cast<float>(deviceWidth) / static_cast<float>(modeWidth),
                                   static_cast<float>(deviceHeight) / static_cast<float>(modeHeight));
}

void MenuManager::LeaveSecondScreen()
{
    m_secondScreen = false;
    ResetHudPosition(false);
}
