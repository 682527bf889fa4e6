#include "hud/Hud.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "brum/FileStream.h"
#include "brum/Fs.h"
#include "brum/ReplaceFile.h"
#include "hud/HUDControl.h"
#include "hud/HUDControlSWF.h"
#include "hud/HUDEngine.h"
#include "menus/MenuManager.h"
#include "resources/AKLogger.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/RenderFX.h"

// The player's own arrangement of the touch controls: one small file per
// layout index in the save folder (version 6, the layout's resource id, then
// x, y and scale of each customisable control the layout has, all 32-bit in
// the machine's order), the layout editor's mode, and the placement test
// that keeps dragged controls from covering each other.

namespace {

constexpr std::int32_t kFileVersion = 6;
constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kControlBytes = 12;
constexpr float kMinScale = 0.5f;
constexpr float kMaxScale = 2.0f;

// The customisable controls in file order, with the layout names the
// placement test compares and the margins their boxes shrink by (a stick's
// margins also grow by a quarter of its size).
struct CustomControl
{
    HUDControl* Hud::*field;
    const char* name;
    // Names the dragged control's name only has to contain.
    bool matchByContains;
    float marginX;
    float marginY;
    bool stick;
};

const CustomControl kCustomControls[Hud::kCustomControlCount] = {
    {&Hud::m_ctlPause, "btn_pause", false, 30.0f, 30.0f, false},
    {&Hud::m_ctlRadar, "mc_radar", false, 28.0f, 28.0f, false},
    {&Hud::m_ctlCrouch, "btn_crouch", false, 15.0f, 15.0f, false},
    {&Hud::m_ctlIronSight, "btn_ironSight", false, 15.0f, 15.0f, false},
    {&Hud::m_ctlFire, "btn_shoot", false, 22.5f, 15.0f, false},
    {&Hud::m_ctlWeaponSelector, "mc_weapons_selector", false, 15.0f, 15.0f, false},
    {&Hud::m_ctlGrenadeSelector, "mc_grenade_selector", false, 15.0f, 15.0f, false},
    {&Hud::m_ctlSprint, "btn_sprint", false, 15.0f, 15.0f, false},
    {&Hud::m_ctlMoveStick, "thumbStick", true, 15.0f, 15.0f, true},
    {&Hud::m_ctlCameraStick, "moveStick", true, 15.0f, 15.0f, true},
    {&Hud::m_ctlAirstrikeSelector, "airstrike_selector", true, 15.0f, 15.0f, false},
    {&Hud::m_ctlClickableObject, "btn_clickable_objects", false, 75.0f, 15.0f, false},
    {&Hud::m_ctlPerk, "mc_perk_selector", false, 15.0f, 15.0f, false},
    {&Hud::m_ctlKillchainSelector, "mc_killChain_selector", false, 15.0f, 15.0f, false},
    {&Hud::m_ctlShowMpStats, "mc_show_MPstats", false, 15.0f, 15.0f, false},
    {&Hud::m_ctlMilitaryShop, "mc_military_shop", false, 19.0f, 19.0f, false},
    {&Hud::m_ctlLottery, "mc_lottery", false, 15.0f, 15.0f, false},
    {&Hud::m_ctlEnhancedVisor, "btn_visor", false, 15.0f, 15.0f, false},
};

constexpr std::int32_t kClickableObjectsEntry = 11;

// The layout editor's control schemes: which may move the fire button, the
// move stick and the camera stick.
bool FireEditable(std::int32_t scheme) { return scheme == 0 || scheme == 1; }
bool MoveStickEditable(std::int32_t scheme) { return scheme == 0 || scheme == 2; }
bool CameraStickEditable(std::int32_t scheme) { return scheme == 2; }

void PutWord(std::vector<std::uint8_t>& out, const void* value)
{
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    out.insert(out.end(), bytes, bytes + 4);
}

float GetFloat(const std::uint8_t* at)
{
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The whole file when it is at most limit bytes long; a longer file gives
// limit + 1 bytes, so the caller sees it is too long without reading it all.
bool ReadAtMost(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    brum::FileStream file(path.c_str(), brum::ios::READ);
    if (!file.IsOpen())
        return false;
    bytes.assign(limit + 1, 0);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::int32_t n = file.Read(bytes.data() + got, static_cast<std::uint32_t>(bytes.size() - got));
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

} // namespace

void Hud::GetCustomControls(HUDControl* out[kCustomControlCount]) const
{
    for (std::int32_t i = 0; i < kCustomControlCount; ++i)
        out[i] = this->*kCustomControls[i].field;
}

std::string Hud::GetCustomLayoutFileName() const
{
    if (m_layoutIndex < 0)
        return std::string();
    const char* home = brum::fs::GetLocationPath(brum::ios::LOC_HOME);
    // Without a home folder the current folder, never the root.
    std::string name = home && *home ? home : ".";
    name += "/CustomHud";
    if (const MenuManager* menus = MenuManager::GetInstance(); menus && menus->m_secondScreen)
        name += "DualScreen";
    return name + std::to_string(m_layoutIndex) + ".bin";
}

void Hud::SaveCustomLayout()
{
    const std::string path = GetCustomLayoutFileName();
    if (path.empty())
        return;
    std::vector<std::uint8_t> bytes;
    const std::int32_t version = kFileVersion;
    const std::int32_t resource =
        m_layoutIndex < static_cast<std::int32_t>(m_layoutResources.size()) ? m_layoutResources[m_layoutIndex] : 0;
    PutWord(bytes, &version);
    PutWord(bytes, &resource);
    HUDControl* controls[kCustomControlCount];
    GetCustomControls(controls);
    for (HUDControl* control : controls) {
        if (!control)
            continue;
        const float scale =
            control->m_layoutScale.X != 0.0f ? control->m_scale.X / control->m_layoutScale.X : 1.0f;
        PutWord(bytes, &control->m_position.X);
        PutWord(bytes, &control->m_position.Y);
        PutWord(bytes, &scale);
    }
    // The radar display draws its dots in the container's size.
    if (const auto* radar = dynamic_cast<const HUDControlSWF*>(m_ctlRadar)) {
        if (vantle::RenderFX* movie = radar->GetClip().getOwner()) {
            const vantle::CharacterHandle dots = movie->find("dotsContainer", radar->GetClip());
            if (dots.isValid()) {
                vantle::Rect bounds;
                dots.getBounds(&bounds);
                m_radarDotsWidth = bounds.xMax - bounds.xMin;
                m_radarDotsHeight = bounds.yMax - bounds.yMin;
            }
        }
    }
    // A crash while writing leaves the old layout, never half a file.
    if (!brum::ReplaceFileAtomically(path.c_str(), bytes.data(), bytes.size()))
        AKLogger::Log(AKLP_HUD, 3, "Hud, SA_HUD_Event: custom layout %s not written\n", path.c_str());
    m_radarBound = false;
}

void Hud::LoadCustomLayout()
{
    const std::string path = GetCustomLayoutFileName();
    if (path.empty())
        return;
    HUDControl* controls[kCustomControlCount];
    GetCustomControls(controls);
    std::size_t present = 0;
    for (HUDControl* control : controls)
        present += control ? 1 : 0;
    const std::size_t expected = kHeaderBytes + kControlBytes * present;
    std::vector<std::uint8_t> bytes;
    if (!ReadAtMost(path, expected, bytes))
        return;

    // Only a whole file of this version with usable values is applied; any
    // other is replaced by the designed positions.
    const char* refusal = nullptr;
    std::int32_t version = 0;
    if (bytes.size() >= 4)
        std::memcpy(&version, bytes.data(), sizeof version);
    if (bytes.size() < 4 || version != kFileVersion)
        refusal = "another version";
    else if (bytes.size() != expected)
        refusal = "a length that does not fit the layout";
    for (std::size_t k = 0; !refusal && k < present; ++k) {
        const std::uint8_t* at = bytes.data() + kHeaderBytes + kControlBytes * k;
        const float x = GetFloat(at), y = GetFloat(at + 4), scale = GetFloat(at + 8);
        if (!std::isfinite(x) || !std::isfinite(y) || !(scale >= kMinScale && scale <= kMaxScale))
            refusal = "a position or scale out of range";
    }
    if (refusal) {
        AKLogger::Log(AKLP_HUD, 3, "Hud, SA_HUD_Event: custom layout %s has %s, rewritten\n", path.c_str(),
                      refusal);
        SaveCustomLayout();
        return;
    }

    std::size_t k = 0;
    for (HUDControl* control : controls) {
        if (!control)
            continue;
        const std::uint8_t* at = bytes.data() + kHeaderBytes + kControlBytes * k++;
        control->SetPosition(HUDControl::Vector(GetFloat(at), GetFloat(at + 4)));
        control->RestoreLayout(true);
        float scale = GetFloat(at + 8);
        control->ScaleBy(scale, true, true);
    }
    m_radarBound = false;
}

void Hud::SetCustomizeMode(bool on)
{
    m_customizeMode = on;
    if (m_hudEngine)
        if (HUDControl* root = m_hudEngine->GetTop())
            root->SetEditMode(on);
}

void Hud::ToggleCustomizeMode()
{
    const bool editing = m_customizeMode;
    SetCustomizeMode(!editing);
    SetHidden(editing);
}

void Hud::SetControlsEditable(bool on)
{
    HUDControl* controls[kCustomControlCount];
    GetCustomControls(controls);
    const std::int32_t scheme = GetCurrentScheme();
    for (HUDControl* control : controls) {
        if (!control)
            continue;
        bool editable = on;
        if (on && control == m_ctlFire)
            editable = FireEditable(scheme);
        else if (on && control == m_ctlMoveStick)
            editable = MoveStickEditable(scheme);
        else if (on && control == m_ctlCameraStick)
            editable = CameraStickEditable(scheme);
        control->m_editable = editable;
    }
}

void Hud::ResetCustomLayout()
{
    HUDControl* controls[kCustomControlCount];
    GetCustomControls(controls);
    for (HUDControl* control : controls)
        if (control)
            control->ReturnHomeAndUnscale();
    if (m_ctlArmor)
        m_ctlArmor->ReturnHomeAndUnscale();
}

bool Hud::IsPlacementFree(const ScreenRect& rect, const Vector2& position, const char* name) const
{
    const std::string dragged = name ? name : "";
    struct Box
    {
        float left, top, right, bottom;
    };
    // A box of a rectangle placed at a point, shrunk by the margins.
    const auto boxOf = [](const ScreenRect& r, const Vector2& at, float mx, float my) {
        return Box{at.X + r.UpperLeftCorner.X + mx, at.Y + r.UpperLeftCorner.Y + my, at.X + r.LowerRightCorner.X - mx,
                   at.Y + r.LowerRightCorner.Y - my};
    };
    // A stick's box grows by a quarter of its size.
    const auto stickBox = [&boxOf](const HUDControl* stick, const Vector2& at) {
        const ScreenRect r = stick->GetRect();
        return boxOf(r, at, 15.0f - r.getWidth() / 4.0f, 15.0f - r.getHeight() / 4.0f);
    };

    float margin = 15.0f;
    if (dragged == "btn_pause")
        margin = 30.0f;
    else if (dragged == "mc_radar")
        margin = 28.0f;
    else if (dragged == "mc_military_shop")
        margin = 19.0f;
    Box box = boxOf(rect, position, margin, margin);
    if (dragged == "btn_shoot") {
        box.left += 0.5f * margin;
        box.right -= 0.5f * margin;
    } else if (dragged == "btn_clickable_objects") {
        box.left += 4.0f * margin;
        box.right -= 4.0f * margin;
    }
    if (dragged.find("thumbStick") != std::string::npos && m_ctlMoveStick)
        box = stickBox(m_ctlMoveStick, position);
    else if (dragged.find("moveStick") != std::string::npos && m_ctlCameraStick)
        box = stickBox(m_ctlCameraStick, position);

    for (std::int32_t i = 0; i < kCustomControlCount; ++i) {
        const CustomControl& entry = kCustomControls[i];
        const HUDControl* other = this->*entry.field;
        if (!other)
            continue;
        const bool same = entry.matchByContains ? dragged.find(entry.name) != std::string::npos : dragged == entry.name;
        if (same)
            continue;
        // The clickable-objects button blocks even while hidden.
        if (!other->m_visible && i != kClickableObjectsEntry)
            continue;
        const Vector2 at = other->GetAbsolutePosition();
        const Box c = entry.stick ? stickBox(other, at) : boxOf(other->GetRect(), at, entry.marginX, entry.marginY);
        if (box.right >= c.left && box.left <= c.right && box.bottom >= c.top && box.top <= c.bottom)
            return false;
    }
    return true;
}

void Hud::UnloadLayout()
{
    if (m_hudEngine)
        m_hudEngine->PopAllLayouts();
    m_layoutIndex = -1;
    // The popped controls are gone: the named fields are bound to nothing.
    BindControls();
}
