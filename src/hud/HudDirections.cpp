/*
 * Shows the player where damage, threats and grenades come from by turning a direction angle into
 * a clip frame or a 45 degree step. The draw methods get the angle of a world position from
 * GetDirectionAngle, convert it and set the frame and opacity of the indicator controls. Damage
 * and threat events share one routine that pairs events with child controls by index. The dead and
 * cutscene displays draw no directions and just run the visual update of the overlays, whose
 * controls may be null.
 */
#include "hud/Hud.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "characters/Character.h"
#include "hud/HUDControl.h"
#include "hud/HUDControlSWF.h"
#include "objects/GameObject.h"
#include "weapons/ThrownKinds.h"

namespace {

// The perk that shows where recent attackers are.
constexpr std::int32_t kPerkShowsThreats = 35;
constexpr std::int32_t kEventIndicators = 4;

void RunDisplayStep(HUDControl* control)
{
    if (control)
        control->UpdateVisual();
}

void RunDisplayStepIfActive(HUDControl* control)
{
    if (control && control->m_active)
        control->UpdateVisual();
}

// Child i of the indicator shows event i: transparent without a source, else
// as opaque as its time left (1000 ms fully) at the source's direction.
void ShowEventIndicators(const Hud& hud, HUDControl* indicator, const Hud::DamageEvent (&events)[4])
{
    for (std::int32_t i = 0; i < kEventIndicators; ++i) {
        HUDControl* child = indicator->GetChild(i);
        if (!child)
            continue;
        const Hud::DamageEvent& event = events[i];
        if (!event.source) {
            child->SetAlpha(0);
            continue;
        }
        // The product is truncated, so 500 ms left gives 127, and the clamp keeps events longer
        // than 1000 ms at 255.
        child->SetAlpha(std::clamp(static_cast<std::int32_t>(static_cast<float>(event.timeLeft) * 0.255f), 0, 255));
        child->SetFrame(Hud::GetIndicatorFrame(hud.GetDirectionAngle(event.source->m_position)));
    }
}

// The overlays both displays keep drawing: the two damage overlays, the
// splatters clockwise from up and the four vignettes.
void RunOverlayDisplaySteps(const Hud& hud)
{
    RunDisplayStep(hud.m_ctlDamageOverlay1);
    RunDisplayStep(hud.m_ctlDamageOverlay2);
    for (HUDControl* splatter : hud.m_ctlDamageSplatter)
        RunDisplayStep(splatter);
    for (HUDControl* vignet : hud.m_ctlVignet)
        RunDisplayStep(vignet);
}

} // namespace

std::int32_t Hud::GetIndicatorFrame(float angle)
{
    // The quarter turn is added first, then one wrap brings the sum back: angle 300 gives 390 and
    // so frame 30. Angles from 0 to 359 yield frames 1 to 360, because 270 stays at 360 and does
    // not become 0.
    const std::int32_t frame = static_cast<std::int32_t>(angle) + 90;
    return frame >= 361 ? frame - 360 : frame;
}

std::int32_t Hud::GetSplatterSector(float angle)
{
    // Each sector spans 45 degrees centred on its direction: 23 turns the
    // up sector's start (-23) into 0.
    std::int32_t shifted = static_cast<std::int32_t>(angle) + 23;
    // The remainder keeps the sign of a negative angle, hence the correction below: -30 gives -7,
    // then 353 and sector 7. Angle 350 gives 373, then 13 and sector 0.
    shifted %= 360;
    if (shifted < 0)
        shifted += 360;
    return shifted / 45;
}

std::int32_t Hud::GetGrenadeOctant(float angle)
{
    const float v = angle / 45.0f;
    std::int32_t n = static_cast<std::int32_t>(v);
    // Rounds to the nearest step. Angle 340 is 7.56 steps, so n becomes 8, and the quarter turn of
    // two steps wraps it to 2, which returns 90.
    if (v - static_cast<float>(n) >= 0.5f)
        n = static_cast<std::int32_t>(v + 1.0f);
    return ((n + 2) % 8) * 45;
}

void Hud::DrawDamageDirection()
{
    if (!m_ctlDamageDirection)
        return;
    m_ctlDamageDirection->SetVisible(true);
    ShowEventIndicators(*this, m_ctlDamageDirection, m_damageEvents);
}

void Hud::DrawAimDirection()
{
    if (!m_ctlAimDirection)
        return;
    for (std::int32_t i = 0; i < kEventIndicators; ++i)
        if (HUDControl* child = m_ctlAimDirection->GetChild(i))
            child->SetAlpha(0);
    // Without the perk the control keeps its visibility, all children
    // transparent.
    if (!m_player || !m_player->perks.HasPerk(kPerkShowsThreats))
        return;
    m_ctlAimDirection->SetVisible(true);
    ShowEventIndicators(*this, m_ctlAimDirection, m_threatEvents);
}

void Hud::DrawGrenadeDirection()
{
    bool grenadeShown = false;
    bool flashShown = false;
    for (GameObject* grenade : m_throwbackGrenades) {
        if (!grenade)
            continue;
        const bool flash = grenade->m_metatype == weapons::kMetatypeFlashGrenade;
        // The first grenade of each kind in the list claims that kind's control, and later ones of
        // the same kind are skipped.
        bool& shown = flash ? flashShown : grenadeShown;
        HUDControl* control = flash ? m_ctlFlashGrenadeDirection : m_ctlGrenadeDirection;
        if (shown || !control)
            continue;
        const std::int32_t octant = GetGrenadeOctant(GetDirectionAngle(grenade->m_position));
        if (auto* clip = dynamic_cast<HUDControlSWF*>(control))
            clip->PlayClipAnim(octant, std::to_string(octant).c_str(), 0);
        control->SetVisible(true);
        shown = true;
    }
    if (!grenadeShown && m_ctlGrenadeDirection)
        m_ctlGrenadeDirection->SetVisible(false);
    if (!flashShown && m_ctlFlashGrenadeDirection)
        m_ctlFlashGrenadeDirection->SetVisible(false);
}

void Hud::DrawDeadDisplay()
{
    RunOverlayDisplaySteps(*this);
    RunDisplayStepIfActive(m_ctlShowMpStats);
}

void Hud::DrawCutsceneDisplay()
{
    RunDisplayStep(m_ctlRecordingHud);
    RunOverlayDisplaySteps(*this);
    RunDisplayStepIfActive(m_ctlClickableQte);
    RunDisplayStepIfActive(m_ctlDraggableQte);
    RunDisplayStepIfActive(m_ctlSkipCutscene);
}
