/*
 * Works out where a marker for a point of the world goes on the screen, and how opaque it is.
 * Three placements share one pattern: GetMarkerArea gives size and margins, the method picks a
 * screen position and an edge frame, and ScreenToMovie converts a copy of that position into movie
 * coordinates. PlaceBehind only reduces the point to an angle from the view direction and leaves
 * the rest to PlaceAtHeading. Edge frames agree across the methods: 10 is the left side, 20 the
 * bottom middle, 30 the right side. The aspect factors sit in one cache shared by all instances.
 */
#include "menus/MenuDisplayName.h"

#include <cmath>

#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "menus/MenuManager.h"
#include "objects/GameObject.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "world/World.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/IVideoDriver.h"

namespace {

using zanith::core::vector3df;

// Markers within this many pixels of a side slide toward the middle.
constexpr float kEdgeBand = 50.0f;
// One fiftieth, tied to kEdgeBand: 0 to 50 pixels become a weight of 0 to 1. Change both together.
constexpr float kEdgeStep = 0.02f;
// One forty-fifth: a turn of 45 degrees covers one half of a border.
constexpr float kBorderStep = 0.022222223f;
// One third: 30 degrees of turn spread over ten edge frames.
constexpr float kFrameStep = 0.33333334f;
constexpr double kMenuDisplayNamePlacementDegrees = 57.29577951308232;
constexpr float kNearestAlpha = 1.0f;
// GetDistanceAlpha writes the gap to kNearestAlpha as the literal 0.6, so a new value here needs a
// new one there.
constexpr float kFarthestAlpha = 0.4f;

// The driver's current viewport; the application's where the driver has no
// render target (a program without a screen).
void ViewportSize(std::int32_t& width, std::int32_t& height)
{
    // Cleared first, so that without an application the caller sees 0 by 0 and can tell there is
    // no viewport.
    width = height = 0;
    const Application* application = Application::s_instance;
    if (application == nullptr)
        return;
    const zanith::video::IVideoDriver* driver = application->GetVideoDriver();
    if (driver != nullptr && driver->getCurrentRenderTarget() != nullptr) {
        const zanith::core::recti& viewport = driver->getCurrentRenderTarget()->getViewPort();
        width = viewport.getWidth();
        height = viewport.getHeight();
    }
    if (width <= 0 || height <= 0) {
        width = application->GetViewport().getWidth();
        height = application->GetViewport().getHeight();
    }
}

// The aspect factors of the conversion, for the layout and viewport they
// were made for: a new window size makes them again.
struct AspectFactors
{
    // Zero sizes match no real layout: ScreenToMovie returns on them before it compares, so its
    // first conversion fills the cache.
    std::int32_t hudW = 0, hudH = 0, viewW = 0, viewH = 0;
    float ax = 1.0f, ay = 1.0f;
};
AspectFactors s_aspect;

} // namespace

// On a second screen the size is the scaled secondary screen and the margins are a percentage of
// it: 5 percent of a width of 1280 gives 64. Otherwise only the size is set here, and the margins
// stay as MarkerArea initialises them.
MenuDisplayName::MarkerArea MenuDisplayName::GetMarkerArea() const
{
    MarkerArea area;
    const MenuManager* menus = MenuManager::GetInstance();
    const Application* application = Application::s_instance;
    const zanith::video::IVideoDriver* driver = application ? application->GetVideoDriver() : nullptr;
    if (menus != nullptr && menus->m_secondScreen && driver != nullptr) {
        area.width = static_cast<std::int32_t>(static_cast<float>(driver->getSecondaryScreenWidth()) *
                                               menus->m_secondScreenScale);
        area.height = static_cast<std::int32_t>(static_cast<float>(driver->getSecondaryScreenHeight()) *
                                                menus->m_secondScreenScale);
        area.marginX = menus->m_tvMarginPercent * area.width / 100;
        area.marginY = menus->m_tvMarginPercent * area.height / 100;
        return area;
    }
    ViewportSize(area.width, area.height);
    return area;
}

// Converts in place, and leaves x and y untouched when a size is missing. Callers therefore pass
// the movie fields after copying the screen position into them.
void MenuDisplayName::ScreenToMovie(float& x, float& y) const
{
    const std::int32_t hudW = m_hud ? m_hud->m_designWidth : 960;
    const std::int32_t hudH = m_hud ? m_hud->m_designHeight : 640;
    std::int32_t viewW = 0;
    std::int32_t viewH = 0;
    ViewportSize(viewW, viewH);
    // Without a viewport there is nothing to convert for.
    if (viewW <= 0 || viewH <= 0 || hudW <= 0 || hudH <= 0)
        return;
    if (s_aspect.hudW != hudW || s_aspect.hudH != hudH || s_aspect.viewW != viewW || s_aspect.viewH != viewH) {
        s_aspect = AspectFactors{hudW, hudH, viewW, viewH, 1.0f, 1.0f};
        // Both axes end up scaled by the larger of the two ratios, which keeps proportions. A 960
        // by 640 layout in a 1920 by 1080 viewport has ratios 0.5 and 0.593, so ax becomes 1.185
        // and x is scaled by 0.593 as well.
        const float rW = static_cast<float>(hudW) / static_cast<float>(viewW);
        const float rH = static_cast<float>(hudH) / static_cast<float>(viewH);
        if (rW > rH)
            s_aspect.ay = rW / rH;
        else if (rW < rH)
            s_aspect.ax = rH / rW;
    }
    const Application* application = Application::s_instance;
    const float sx = application ? application->m_scaleX : 1.0f;
    const float sy = application ? application->m_scaleY : 1.0f;
    x = x * sx * static_cast<float>(hudW) / static_cast<float>(viewW) * s_aspect.ax;
    y = y * sy * static_cast<float>(hudH) / static_cast<float>(viewH) * s_aspect.ay;
}

// For a point in view. The height is held between the margins, widened by yMargin, and near a side
// the marker is drawn toward half height, where PlaceAtSide puts it, so the change from one
// placement to the other has no jump in height.
void MenuDisplayName::PlaceOnScreen(MarkerPlacement& placement, float px, float py, std::int32_t xShift,
                                    std::int32_t yMargin) const
{
    const MarkerArea area = GetMarkerArea();
    const float w = static_cast<float>(area.width);
    const float mX = static_cast<float>(area.marginX);
    const float left = mX + kEdgeBand;
    const float halfH = static_cast<float>(area.height / 2);

    const float x = px - static_cast<float>(xShift);
    float y = py - static_cast<float>(yMargin);
    const float top = static_cast<float>(area.marginY - yMargin);
    const float bottom = static_cast<float>(area.height - area.marginY + yMargin);
    if (y > bottom)
        y = bottom;
    else if (y < top)
        y = top;

    placement.m_edgeFrame = 0;
    if (px < left) {
        // t is 0 at the margin and 1 at 50 pixels inside it. With no margin, a height of 500, px
        // 25 and y 100, t is 0.5, y moves to 175 and the frame is 5. The frame reaches 10 at the
        // margin.
        const float t = (px - mX) * kEdgeStep;
        y = halfH + (y - halfH) * t;
        placement.m_edgeFrame = static_cast<std::int32_t>((1.0f - t) * 10.0f);
    } else if (px > static_cast<float>(xShift) - kEdgeBand + (w - mX)) {
        // Mirror of the left side, measured from the right margin moved by xShift; the frame runs
        // from 40 down to 30.
        const float t = (static_cast<float>(xShift) - px + (w - mX)) * kEdgeStep;
        y = halfH + (y - halfH) * t;
        placement.m_edgeFrame = 40 - static_cast<std::int32_t>((1.0f - t) * 10.0f);
    }
    placement.m_movieX = placement.m_screenX = x;
    placement.m_movieY = placement.m_screenY = y;
    ScreenToMovie(placement.m_movieX, placement.m_movieY);
}

// Only px counts, and only against the left margin: any other value goes to the right side. The
// height is fixed at the middle.
void MenuDisplayName::PlaceAtSide(MarkerPlacement& placement, float px, float) const
{
    const MarkerArea area = GetMarkerArea();
    float x = 0.0f;
    if (px < static_cast<float>(area.marginX)) {
        x = static_cast<float>(area.marginX);
        placement.m_edgeFrame = 10;
    } else {
        x = static_cast<float>(area.width - area.marginX);
        placement.m_edgeFrame = 30;
    }
    const float y = static_cast<float>(area.height) * 0.5f;
    placement.m_movieX = placement.m_screenX = x;
    placement.m_movieY = placement.m_screenY = y;
    ScreenToMovie(placement.m_movieX, placement.m_movieY);
}

// Degrees from 0 up to but not including 360: +x is 0, -z is 90, -x is 180 and +z is 270. A zero
// vector gives 0.
double MenuDisplayName::Heading(float dx, float dz)
{
    // Has to be caught first, because c would be zero and is divided by below.
    if (dz == 0.0f)
        return dx < 0.0f ? 180.0 : 0.0;
    if (dx == 0.0f)
        return dz < 0.0f ? 90.0 : 270.0;
    const double c = static_cast<double>(dz) / std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dz) * dz);
    // a takes the sign of dz, which the quadrant offsets below rely on. For dx 1 and dz -1 it is
    // -45, and adding 90 gives 45.
    const double a = std::atan(std::sqrt(1.0 - c * c) / c) * kMenuDisplayNamePlacementDegrees;
    if (dx > 0.0f)
        return dz > 0.0f ? a + 270.0 : a + 90.0;
    return dz < 0.0f ? 90.0 - a : 270.0 - a;
}

void MenuDisplayName::PlaceBehind(MarkerPlacement& placement, const vector3df& point) const
{
    World* world = Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr;
    const CustomSceneManager* scene = world ? world->m_sceneManager : nullptr;
    const zanith::scene::ICameraSceneNode* camera = scene ? scene->getActiveCamera() : nullptr;
    vector3df facing;
    vector3df toPoint;
    if (camera != nullptr) {
        const vector3df at = camera->getAbsolutePosition();
        facing = camera->getTarget() - at;
        toPoint = point - at;
    }
    // Both headings lie below 360, so the difference stays within one turn and the single
    // correction in PlaceAtHeading is enough: 10 minus 350 is -340, which becomes 20.
    const float diff = static_cast<float>(Heading(toPoint.X, toPoint.Z) - Heading(facing.X, facing.Z));
    PlaceAtHeading(placement, diff);
}

void MenuDisplayName::PlaceAtHeading(MarkerPlacement& placement, float diff) const
{
    if (diff < -180.0f)
        diff += 360.0f;
    else if (diff > 180.0f)
        diff -= 360.0f;
    const MarkerArea area = GetMarkerArea();
    const float w = static_cast<float>(area.width);
    const float h = static_cast<float>(area.height);
    const float halfW = static_cast<float>(area.width / 2);
    const float halfH = static_cast<float>(area.height / 2);
    float x = 0.0f;
    float y = 0.0f;
    if (diff > 0.0f) {
        // To the left: the left border, then the bottom's left half.
        placement.m_edgeFrame = diff < 120.0f   ? 10
                                : diff < 150.0f ? 20 - static_cast<std::int32_t>((150.0f - diff) * kFrameStep)
                                                : 20;
        // Up to 90 degrees the marker stays at half height, then slides down to the corner at 135.
        // At 112.5 k is 1.5, so a height of 720 gives y 540.
        if (diff < 135.0f) {
            const float k = diff <= 90.0f ? 1.0f : 1.0f + (diff - 90.0f) * kBorderStep;
            y = k * halfH;
        } else {
            // From the corner to the bottom middle: at 157.5 s is 0.5, so a width of 1280 gives x
            // 320.
            const float s = diff < 180.0f ? (diff - 135.0f) * kBorderStep : 1.0f;
            x = s * halfW;
            y = h;
        }
    } else {
        // To the right: the bottom's right half, then the right border.
        placement.m_edgeFrame = diff > -120.0f   ? 30
                                : diff > -150.0f ? 20 + static_cast<std::int32_t>((diff + 150.0f) * kFrameStep)
                                                 : 20;
        if (diff <= -135.0f) {
            // Runs from 1 at the bottom middle to 0 at the right corner, so that 180 and -180 meet
            // at the same place.
            const float t = diff > -180.0f ? 1.0f - (diff + 180.0f) * kBorderStep : 1.0f;
            x = w - t * halfW;
            y = h;
        } else {
            const float k = diff < -90.0f ? 2.0f - (diff + 135.0f) * kBorderStep : 1.0f;
            x = w;
            y = k * halfH;
        }
    }
    // The path above follows the bare screen border; only now is it pushed inside the margins, so
    // the edge frame still depends on the angle alone.
    const float mX = static_cast<float>(area.marginX);
    const float mY = static_cast<float>(area.marginY);
    if (x > w - mX)
        x = w - mX;
    else if (x < mX)
        x = mX;
    if (y > h - mY)
        y = h - mY;
    else if (y < mY)
        y = mY;
    placement.m_movieX = placement.m_screenX = x;
    placement.m_movieY = placement.m_screenY = y;
    ScreenToMovie(placement.m_movieX, placement.m_movieY);
}

// Works on squared distances and fades in a straight line between the two squared limits. With
// limits 100 and 400, a squared distance of 250 gives 0.7. Without an object or a player the
// marker is fully opaque.
float MenuDisplayName::GetDistanceAlpha(const GameObject* object) const
{
    World* world = Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr;
    const GameObject* player = world ? world->m_mainCharacter : nullptr;
    if (object == nullptr || player == nullptr)
        return kNearestAlpha;
    const float dSq = object->GetPosition().getDistanceFromSQ(player->GetPosition());
    const float nearSq = static_cast<float>(m_fadeNearSq);
    const float farSq = static_cast<float>(m_fadeFarSq);
    if (dSq < nearSq)
        return kNearestAlpha;
    // The second test also keeps the division below from a zero or negative range.
    if (dSq > farSq || !(farSq > nearSq))
        return kFarthestAlpha;
    return 1.0f - 0.6f * (dSq - nearSq) / (farSq - nearSq);
}
