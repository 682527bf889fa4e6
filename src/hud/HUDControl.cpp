// The control's life, tree, touch state, hit test and per-frame update.
#include "hud/HUDControl.h"

#include <algorithm>
#include <cstring>

#include "hud/HUDControlBase.h"
#include "hud/HUDEngine.h"
#include "hud/ThumbstickBase.h"
#include "hud/TouchPad.h"
#include "shell/Application.h"
#include "hud/Hud.h"
#include "shell/Gameplay.h"
#include "menus/MenuManager.h"
#include "shell/TouchScreenAndroid.h"

namespace {

// How far a dragged control may leave the design area, pixels.
constexpr float kDragMargin = 15.0f;

// The application's smoothed frame factor; 1.0 (30 frames per second)
// without an application.
float ApplicationFrameFactor()
{
    return Application::s_instance ? Application::s_instance->GetFrameFactor() : 1.0f;
}

} // namespace

// Passing a parent records the upward pointer and nothing more. The control enters the parent's
// child list through AddChild, which in turn does not set the parent, so both steps are needed.
// Geometry and start flags keep their defaults until InitFromDescriptor runs.
HUDControl::HUDControl(std::int32_t type, Structs::HUDControlBase* descriptor, HUDEngine* engine, HUDControl* parent)
    : m_parent(parent), m_engine(engine), m_descriptor(descriptor), m_type(type)
{
}

HUDControl::~HUDControl()
{
    // Deleting a child deletes its whole subtree, so a control handed to AddChild must not be
    // deleted elsewhere unless PopChild took it out first. The partner and the link ends are
    // borrowed and are left alone.
    for (std::int32_t i = m_childCount - 1; i >= 0; --i)
        delete m_children[i];
    delete[] m_children;
    delete m_automat;
    delete m_descriptor;
}

// Needs a descriptor that has already been read. It copies the record's layout into live fields
// and keeps a second copy of the geometry as the layout values.
void HUDControl::InitFromDescriptor()
{
    const Structs::HUDControlBase& d = *m_descriptor;
    m_position = Vector(static_cast<float>(d.x), static_cast<float>(d.y));
    m_scale = Vector(static_cast<float>(d.scaleX), static_cast<float>(d.scaleY));
    // Each alternative is tested by itself, so a record may move a control on the second screen
    // and keep its normal scale. As -1 marks an absent value, it cannot serve as an alternative
    // coordinate.
    if (const MenuManager* menus = MenuManager::GetInstance(); menus && menus->m_secondScreen) {
        if (d.altX != -1)
            m_position.X = static_cast<float>(d.altX);
        if (d.altY != -1)
            m_position.Y = static_cast<float>(d.altY);
        if (d.altScaleX != -1)
            m_scale.X = static_cast<float>(d.altScaleX);
        if (d.altScaleY != -1)
            m_scale.Y = static_cast<float>(d.altScaleY);
    }
    // Taken after the alternatives are applied, so that Reset puts the control back at the place
    // chosen for this screen.
    m_homePosition = m_position;
    m_layoutScale = m_scale;
    m_layoutSize = m_size = Vector(static_cast<float>(d.width), static_cast<float>(d.height));
    m_layoutHitSize = m_hitSize = Vector(static_cast<float>(d.hitWidth), static_cast<float>(d.hitHeight));
    m_appearRequested = false;
    m_disappearRequested = false;
    if (d.automatonResource != -1) {
        m_automat = new StateAutomat(this, nullptr);
        m_automat->InitFromResource(d.automatonResource);
    }
    m_active = d.startActive && d.activatable;
    // A control shown while touched starts hidden whatever startVisible says; UpdateTouch shows it
    // when a finger lands and hides it again when the finger lifts.
    m_visible = d.startVisible && d.visibilityEnabled && !d.visibleWhileTouched;
    SetTouchable(d.startTouchable != 0);
    // The link arrays have a fixed size of kMaxLinks, so a record with 12 kinds yields 8 links and
    // a negative count yields 0. The ends stay null until Reset looks them up.
    if (d.HasLinkNames())
        m_linkCount = std::clamp(d.linkKinds.count, 0, kMaxLinks);
    m_childCount = 0;
}

// On success the control takes ownership of the child. On false the caller still owns it.
bool HUDControl::AddChild(HUDControl* child)
{
    if (m_childCount >= kMaxChildren)
        return false;
    if (!m_children)
        m_children = new HUDControl*[kMaxChildren]();
    m_children[m_childCount++] = child;
    return true;
}

HUDControl* HUDControl::GetChild(std::int32_t index) const
{
    return index >= 0 && index < m_childCount ? m_children[index] : nullptr;
}

// Removes the last child added and hands its ownership to the caller. The child's own parent
// pointer is left as it was.
HUDControl* HUDControl::PopChild()
{
    if (m_childCount <= 0)
        return nullptr;
    HUDControl* child = m_children[--m_childCount];
    m_children[m_childCount] = nullptr;
    return child;
}

HUDControl* HUDControl::GetRoot()
{
    HUDControl* control = this;
    while (control->m_parent)
        control = control->m_parent;
    return control;
}

bool HUDControl::IsSelfOrAncestor(const HUDControl* control) const
{
    for (const HUDControl* c = this; c && c->m_parent; c = c->m_parent)
        if (c == control)
            return true;
    return false;
}

// Searches depth first, the control itself before its children, so with several matches the
// earliest in tree order is returned.
HUDControl* HUDControl::FindByType(std::int32_t type)
{
    if (m_type == type)
        return this;
    for (std::int32_t i = 0; i < m_childCount; ++i)
        if (HUDControl* found = m_children[i]->FindByType(type))
            return found;
    return nullptr;
}

HUDControl* HUDControl::FindByName(const char* name)
{
    if (!name)
        return nullptr;
    if (m_descriptor->name && std::strcmp(m_descriptor->name, name) == 0)
        return this;
    for (std::int32_t i = 0; i < m_childCount; ++i)
        if (HUDControl* found = m_children[i]->FindByName(name))
            return found;
    return nullptr;
}

void HUDControl::Rebind()
{
    BindClip();
    UpdateSizes();
}

// Returns the control and its subtree to the start state of the records. Partner and links are
// looked up by name here, so the controls they name must already be known to the engine.
void HUDControl::Reset()
{
    const Structs::HUDControlBase& d = *m_descriptor;
    Rebind();
    // No alpha from 0 to 255 equals -1, so the start alpha differs from the stored one even if the
    // control already had it.
    m_alpha = -1;
    SetAlpha(d.resetAlpha);
    m_position = m_homePosition;
    SetClipState(d.startClipState, d.startClipFlag);
    const bool visible = d.startVisible && d.visibilityEnabled && !d.visibleWhileTouched;
    SetVisible(visible);
    RequestAppear(visible);
    if (d.startActive)
        Activate();
    m_partner = m_engine ? m_engine->FindControl(d.partnerName) : nullptr;
    for (std::int32_t i = 0; i < m_linkCount; ++i) {
        m_linkFirst[i] = m_engine ? m_engine->FindControl(d.LinkFirstName(i)) : nullptr;
        m_linkSecond[i] = m_engine ? m_engine->FindControl(d.LinkSecondName(i)) : nullptr;
        // One missing end drops all links of the control: if link 0 resolves and link 1 does not,
        // the count becomes 0. A later Reset does not raise the count again, because its loop then
        // has nothing to visit.
        if (!m_linkFirst[i] || !m_linkSecond[i]) {
            m_linkCount = 0;
            break;
        }
    }
    // Activate returns early for a control that is already active, so the automaton is restarted
    // here as well.
    if (m_automat)
        m_automat->Restart();
    if (m_childCount > 0) {
        // The children's origins are brought up to date before their own Reset runs.
        PropagateOrigin();
        for (std::int32_t i = 0; i < m_childCount; ++i)
            m_children[i]->Reset();
    }
}

void HUDControl::Activate()
{
    if (!m_descriptor->activatable || m_active)
        return;
    m_active = true;
    if (m_descriptor->animatedShowHide) {
        // RequestAppear refuses while the clip state is 4. Clearing the state first lets the
        // appearance be requested again.
        m_clipState = -1;
        RequestAppear(true);
    }
    RestartAutomat();
    StopPulse();
}

// Undoes Activate: touch state, automaton and pulse all end. Children are not touched;
// ReleaseChildren does that.
void HUDControl::Release()
{
    m_active = false;
    ClearTouch();
    StopAutomat();
    if (IsPulsing())
        StopPulse();
}

void HUDControl::RequestAppear(bool flag)
{
    m_appearRequested = flag && m_descriptor->animatedShowHide && m_clipState != 4;
    m_disappearRequested = !flag;
    SetTouchable(true);
}

void HUDControl::RequestDisappear(bool flag)
{
    m_disappearRequested = flag && m_descriptor->animatedShowHide && m_clipState != 5;
    m_appearRequested = !flag;
    SetTouchable(false);
}

void HUDControl::SetTouchable(bool flag)
{
    if (m_descriptor->touchEnabled)
        m_touchable = flag;
}

void HUDControl::SetVisible(bool visible)
{
    if (m_descriptor->visibilityEnabled)
        m_visible = visible;
}

// The points go to -1 because HasTouchPoints takes a negative coordinate as no touch. Clearing
// m_ignoreTouch lets a finger that is still down count as a new press.
void HUDControl::ClearTouch()
{
    m_ignoreTouch = false;
    m_heldTime = 0;
    m_pressed = false;
    m_justPressed = false;
    m_longPress = false;
    m_touchPosition = Vector(-1.0f, -1.0f);
    m_touchStart = Vector(-1.0f, -1.0f);
}

bool HUDControl::HasTouchPoints() const
{
    return m_pressed && m_touchPosition.X >= 0.0f && m_touchPosition.Y >= 0.0f && m_touchStart.X >= 0.0f &&
           m_touchStart.Y >= 0.0f;
}

bool HUDControl::IsTouchInside() const { return HasTouchPoints() && HitTestPoint(m_touchPosition); }

void HUDControl::ReleaseChildren(bool recursive)
{
    for (std::int32_t i = 0; i < m_childCount; ++i) {
        m_children[i]->Release();
        if (recursive)
            m_children[i]->ReleaseChildren(true);
    }
}

HUDControl::Vector HUDControl::DisplayFactor()
{
    const Application* app = Application::s_instance;
    return app ? app->m_displayFactor : Vector(1.0f, 1.0f);
}

bool HUDControl::IsTouchControl() const
{
    // Looks upward first: a touch-enabled ancestor settles the answer. Otherwise every child has
    // to qualify, and a control without children does not.
    for (const HUDControl* at = this; at != nullptr; at = at->m_parent)
        if (at->m_descriptor != nullptr && at->m_descriptor->touchEnabled)
            return true;
    if (m_childCount == 0)
        return false;
    for (std::int32_t i = 0; i < m_childCount; ++i)
        if (!m_children[i]->IsTouchControl())
            return false;
    return true;
}

bool HUDControl::TouchScreenPresent()
{
    const Application* app = Application::s_instance;
    return app == nullptr || app->m_hasTouchScreen;
}

TouchScreenBase* HUDControl::AppTouchScreen()
{
    const Application* app = Application::s_instance;
    return app ? app->m_touchScreen : nullptr;
}

Hud* HUDControl::GetHud() const { return m_engine ? m_engine->GetHud() : Gameplay::CurrentHud(); }

HUDControl::Vector HUDControl::GetHudScale() const
{
    const Hud* hud = GetHud();
    return hud ? hud->GetHudScale() : Vector(1.0f, 1.0f);
}

HUDControl::Vector HUDControl::GetScreenToDesign() const
{
    const Hud* hud = GetHud();
    return hud ? hud->GetScreenToDesign() : Vector(1.0f, 1.0f);
}

const World* HUDControl::PlayedWorld() { return Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr; }

bool HUDControl::BelongsToCurrentGameKind() const
{
    return Gameplay::IsMultiplayerGame(PlayedWorld()) ? m_descriptor->inMultiplayer != 0
                                                      : m_descriptor->inSinglePlayer != 0;
}

void HUDControl::SetEditMode(bool flag)
{
    // The flag goes to the whole tree, also to controls of the other game kind, but those do not
    // have their visibility refreshed.
    m_editMode = flag;
    if (BelongsToCurrentGameKind())
        RefreshVisibility();
    for (std::int32_t i = 0; i < m_childCount; ++i)
        m_children[i]->SetEditMode(flag);
}

void HUDControl::StopAutomat()
{
    if (m_automat)
        m_automat->Stop();
}

void HUDControl::RestartAutomat()
{
    if (!m_automat)
        return;
    m_automat->Stop();
    m_automat->Restart();
}

void HUDControl::SetClipStateFromDescriptor(std::int32_t flag) { SetClipState(m_descriptor->startClipState, flag); }

// Turns the engine's touch for this control, or for its partner outside edit mode, into press
// flags, design positions and dragging. It runs before Update, so the automaton sees the state of
// this frame.
const HUDControl::Touch* HUDControl::UpdateTouch()
{
    const Structs::HUDControlBase& d = *m_descriptor;
    const bool byPartner = m_partner && !m_editMode;
    const Touch* touch = m_engine ? m_engine->GetControlTouch(byPartner ? m_partner : this) : nullptr;
    if (byPartner && m_partner->IsTouchInside()) {
        m_touchStart = m_partner->m_touchStart;
        for (std::int32_t i = 0; i < m_childCount; ++i)
            m_children[i]->m_touchStart = m_touchStart;
    }
    m_touchDelta = Vector(0.0f, 0.0f);
    if (!touch || !touch->down) {
        m_heldTime = 0;
        // Copied before the clear, so m_wasPressed is true on the first frame after the finger
        // lifts and false on the next frame without a touch.
        m_wasPressed = m_pressed;
        m_pressed = false;
        m_justPressed = false;
        m_longPress = false;
        // An ignored touch stays ignored until the finger lifts; the next press counts again.
        m_ignoreTouch = false;
        if (d.visibleWhileTouched) {
            ReturnHome();
            SetVisible(false);
        }
    } else if (m_ignoreTouch) {
        m_justPressed = false;
        m_pressed = false;
        m_longPress = false;
    } else {
        // Screen pixels to design pixels, asked every frame so that a resized
        // window takes effect at once.
        const Vector factors = GetScreenToDesign();
        const Vector position = touch->position * factors;
        const Vector previous = touch->previous * factors;
        m_touchPosition = position;
        m_touchDelta = position - previous;
        // The start point and m_justPressed both depend on the old m_pressed, so they must be set
        // before it becomes true.
        if (!m_pressed)
            m_touchStart = m_touchPosition;
        m_justPressed = !m_pressed;
        m_pressed = true;
        // Update adds the time later in the frame, and not on the first one. With longPressTime
        // 500 and frames of 100 ms, held time is 500 after the sixth frame, which is not yet more
        // than 500; the flag turns true on the eighth.
        m_longPress = m_heldTime > d.longPressTime;
        if (d.visibleWhileTouched)
            SetVisible(true);
        if (m_justPressed)
            m_grabOffset = m_touchPosition - GetAbsolutePosition();
    }
    if (d.followFinger || (m_editMode && m_editable)) {
        if (!HasTouchPoints()) {
            if (d.returnHome && !(m_editable && m_editMode))
                ReturnHome();
        } else {
            const Rect r = GetRect();
            // Keeping the grab offset stops the control from jumping under the finger: one at 100
            // grabbed at 110 has offset 10, and a finger at 150 puts it at 140.
            Vector p = d.keepGrabOffset ? m_touchPosition - m_grabOffset : m_touchPosition;
            const Hud* hud = GetHud();
            // In edit mode a spot the Hud refuses leaves the control where it was. In play no such
            // test is made.
            if (!m_editMode || !hud || hud->IsPlacementFree(r, p, GetClipName())) {
                // The HUD's design size (the smaller one without a level).
                const Vector design = hud ? Vector(static_cast<float>(hud->m_designWidth),
                                                   static_cast<float>(hud->m_designHeight))
                                          : Vector(960.0f, 640.0f);
                // The corners are taken relative to the control's position. For a rectangle from
                // -40 to 40 on a design width of 960, X is held between 40 - 15 = 25 and 960 - 40
                // + 15 = 935.
                p.X = std::max(p.X, -r.UpperLeftCorner.X - kDragMargin);
                p.X = std::min(p.X, design.X - r.LowerRightCorner.X + kDragMargin);
                p.Y = std::max(p.Y, -r.UpperLeftCorner.Y - kDragMargin);
                p.Y = std::min(p.Y, design.Y - r.LowerRightCorner.Y + kDragMargin);
                SetAbsolutePosition(p + m_swayOffset);
            }
        }
    }
    m_touch = touch;
    return touch;
}

// Any hit among the children wins over the control itself, whatever its priority. An inactive
// control hides its whole subtree from the test, except in edit mode for the current game kind.
HUDControl* HUDControl::HitTest(const Vector& point, bool tracked, std::int32_t best)
{
    if (!m_active && !(m_editMode && BelongsToCurrentGameKind()))
        return nullptr;
    HUDControl* result = nullptr;
    for (std::int32_t i = 0; i < m_childCount; ++i) {
        if (HUDControl* hit = m_children[i]->HitTest(point, tracked, best)) {
            result = hit;
            // Later siblings must now exceed this priority, so of two overlapping controls with
            // priority 5 the first wins, while a 7 after a 3 takes over.
            best = hit->m_descriptor->priority;
        }
    }
    if (result)
        return result;
    const bool pickable = m_editMode ? m_editable : m_touchable;
    // A finger that is already tracked can be taken over by slideIn controls alone, and for them
    // priority is not compared.
    const bool beats = (!tracked && m_descriptor->priority > best) || m_descriptor->slideIn;
    return pickable && beats && HitTestPoint(point) ? this : nullptr;
}

bool HUDControl::HitTestPoint(const Vector& point) const
{
    if (m_hitSize.X == -1.0f || m_hitSize.Y == -1.0f)
        return false;
    const Vector centre = GetAbsolutePosition();
    const Vector d = point - centre;
    switch (m_descriptor->hitShape) {
    case 0:
        // A hit size of 80 by 40 accepts points up to 40 pixels to either side and 20 above or
        // below the centre.
        return std::abs(d.X) <= m_hitSize.X * 0.5f && std::abs(d.Y) <= m_hitSize.Y * 0.5f;
    case 1:
        return d.getLength() <= m_hitSize.X * 0.5f;
    default:
        return false;
    }
}

void HUDControl::UpdateTree(std::int32_t ms)
{
    m_frameFactor = ApplicationFrameFactor();
    if (!m_active && !(m_editMode && BelongsToCurrentGameKind())) {
        if (IsPulsing()) {
            // A control that went inactive in mid-pulse gets its size back by the inverse factor:
            // a pulse scale of 1.25 is undone with 0.8.
            float factor = 1.0f / m_pulseScale;
            ScaleBy(factor, true, true);
            m_pulseScale = 1.0f;
            m_pulseId = -1;
            SetAlpha(255);
        }
        return;
    }
    if (IsPulsing()) {
        // The timer runs below zero before it reloads. With a period of 100 and frames of 40 ms it
        // goes 100, 60, 20, -20 and then 100 again.
        if (m_pulseTimer < 0)
            m_pulseTimer = m_descriptor->pulsePeriod;
        else
            m_pulseTimer -= ms;
    }
    UpdateTouch();
    UpdateFade(ms);
    Update(ms);
    PostUpdate(ms);
    // Links run twice, phase 0 before the children are updated and phase 1 after, so the second
    // pass works with the children's new state.
    UpdateLinks(ms, 0);
    UpdateChildren(ms);
    UpdateLinks(ms, 1);
}

void HUDControl::Update(std::int32_t ms)
{
    if (m_automat && !m_editMode) {
        // Comparing before and after catches an automaton that stopped during this update. One
        // that was not running beforehand does not release the control.
        const bool ran = m_automat->IsRunning();
        m_automat->Update(ms);
        if (ran && !m_automat->IsRunning())
            Release();
    }
    // Release clears m_pressed, so a control released just above gathers no more held time.
    if (m_pressed && !m_justPressed)
        m_heldTime += ms;
}

void HUDControl::UpdateChildren(std::int32_t ms)
{
    for (std::int32_t i = 0; i < m_childCount; ++i)
        m_children[i]->UpdateTree(ms);
}

void HUDControl::UpdateChildrenVisual()
{
    for (std::int32_t i = 0; i < m_childCount; ++i)
        m_children[i]->UpdateVisual();
}

void HUDControl::SetScreenScale(Vector& scale, bool apply)
{
    for (std::int32_t i = 0; i < m_childCount; ++i)
        m_children[i]->SetScreenScale(scale, apply);
}

HUDControl::Vector HUDControl::GetStickContainerOutput(HUDControl* control)
{
    Vector out(0.0f, 0.0f);
    if (!control || !control->m_active)
        return out;
    for (std::int32_t i = 0; i < control->m_childCount; ++i) {
        HUDControl* child = control->m_children[i];
        if (auto* pad = dynamic_cast<TouchPad*>(child))
            out += pad->GetOutput();
        else if (dynamic_cast<ThumbstickBase*>(child))
            out += ThumbstickBase::GetOutput(child);
    }
    return out;
}
