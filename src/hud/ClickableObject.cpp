/*
 * Places a tappable mark on the HUD and labels it for what it offers. ShowAt and the two setters
 * activate the control if needed and choose where its place comes from, and Update then moves the
 * clip. A target node takes precedence over a frozen point, and with neither the clip goes to the
 * control's own position. While a target object is set, Update leaves the clip where it is.
 */
#include "hud/ClickableObject.h"

#include <algorithm>
#include <cstdio>

#include "objects/GameObject.h"
#include "records/GrenadeRackZone.h"
#include "resources/StringTable.h"
#include "weapons/WeaponRack.h"

namespace {

// The frame that shows the object's kind; -1 for a kind without one.
std::int32_t ObjectFrame(GameObject* object)
{
    if (object->m_type == GameObject::kTypeWeaponRack || object->m_type == GameObject::kTypeWeaponRackAlt) {
        // The first slot stands for the whole rack; the cast covers an object whose type and class
        // disagree.
        const auto* rack = dynamic_cast<const WeaponRack*>(object);
        return rack ? rack->GetSlotWeapon(0) : -1;
    }
    if (object->m_type == 3) {
        const auto* record = dynamic_cast<const Structs::GrenadeRackZone*>(object->GetDescriptor());
        return record ? record->grenadeType : -1;
    }
    if (object->m_metatype == ClickableObject::kFramedMetatype)
        return ClickableObject::kFramedMetatypeFrame;
    return -1;
}

} // namespace

std::int32_t ClickableObject::GetConditionValue(StateAutomat::State* state, std::int32_t id)
{
    // A draggable answers 417 with whether its direction mask is empty; this control has no drag
    // directions, so the answer is fixed.
    if (id == 417)
        return 1;
    return HUDControlSWF::GetConditionValue(state, id);
}

void ClickableObject::ExecuteAction(std::int32_t id, std::int32_t argument, const char* text)
{
    if (id != 376) {
        HUDControlSWF::ExecuteAction(id, argument, text);
        return;
    }
    if (m_targetNode) {
        // The node must be projected before its pointer is cleared below; from then on Update uses
        // the stored point.
        m_frozenPosition = ProjectNode(m_targetNode);
        m_frozen = true;
    }
    m_targetNode = nullptr;
    m_targetObject = nullptr;
}

void ClickableObject::Update(std::int32_t ms)
{
    // The control's own place is its absolute position, so that moving the
    // clip there leaves the control where it was.
    Vector p = m_frozen ? m_frozenPosition : GetAbsolutePosition();
    if (m_targetNode) {
        const Vector display = DisplayFactor();
        const Vector hud = GetHudScale();
        const Vector screen = ProjectNode(m_targetNode);
        p = Vector(screen.X * display.X * hud.X, screen.Y * display.Y * hud.Y);
    }
    if (!m_targetObject)
        MoveClipTo(p.X, p.Y);
    // Derived from the current size on each update: a 60 by 200 clip gets a 110 by 200 hit area.
    SetHitSize(std::max(m_size.X, kMinHitSize), std::max(m_size.Y, kMinHitSize));
    HUDControlSWF::Update(ms);
}

void ClickableObject::ShowAt(const Vector& point)
{
    m_frozenPosition = point;
    m_frozen = true;
    if (!m_active)
        Activate();
    SetVisible(true);
    MoveClipTo(point.X, point.Y);
    StartPulse(0, false);
}

void ClickableObject::Drop()
{
    if (!m_descriptor->animatedShowHide) {
        SetVisible(false);
        Release();
    } else {
        RequestDisappear(true);
    }
    m_frozen = false;
}

void ClickableObject::SetTargetNode(zanith::scene::ISceneNode* node)
{
    if (!node) {
        Drop();
        StopPulse();
        return;
    }
    m_targetNode = node;
    if (!m_active)
        Activate();
    SetVisible(true);
    m_frozen = false;
    const Vector screen = ProjectNode(node);
    MoveClipTo(screen.X, screen.Y);
    StartPulse(0, false);
}

void ClickableObject::SetTargetObject(GameObject* object)
{
    if (!object) {
        Drop();
        return;
    }
    m_frozen = false;
    m_targetObject = object;
    if (!m_active)
        Activate();
    SetVisible(true);
    const std::int32_t frame = ObjectFrame(object);
    // An object without a frame still gets the mark, which keeps the frame and name it had before.
    if (frame == -1)
        return;
    SetFrame(frame);
    char name[32];
    // The key is one above the frame, so frame 24 looks up Clickable_25.
    std::snprintf(name, sizeof name, "Clickable_%0lli", static_cast<long long>(frame) + 1);
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings ? strings->GetStringByPackName("str_Menu", name) : nullptr;
    if (text && m_clipBound) {
        const vantle::ASValue argument(text);
        m_clip.invokeMethod(vantle::String("setTargetName"), &argument, 1);
    }
}
