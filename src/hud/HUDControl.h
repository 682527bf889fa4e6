#pragma once

#include <cstdint>

#include "automat/StateAutomat.h"
#include "shell/TouchScreenBase.h"
#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"

class HUDEngine;
class Hud;
class World;
namespace Structs {
class HUDControlBase;
}

// One element of the in-game HUD: a button, a stick, an icon or a container,
// in a tree (a layout) owned by the HUD engine and built from the layout's
// records. A control keeps its layout geometry, a per-frame touch state, a
// fade and a highlight pulse, links that tie it to other controls, and may
// run its own state automaton whose conditions ask about its touch state and
// whose actions change it, its children, the HUD input flags or the touch
// ownership. It draws nothing itself: the clip side (binding, clip states,
// frames, alpha, image form) belongs to the kinds. Positions are HUD design
// pixels; times are milliseconds. Main thread only.
class HUDControl : public StateAutomat::Interface
{
public:
    using Vector = zanith::core::vector2df;
    using Rect = zanith::core::rect<float>;
    using Touch = TouchScreenBase::Touch;

    static constexpr std::int32_t kMaxChildren = 64;
    static constexpr std::int32_t kMaxLinks = 8;
    // How deep action 254 may run entries of the action list from within the
    // list (a list that names itself would otherwise recurse for ever);
    // action 253 does not run the whole list from within it at all.
    static constexpr std::int32_t kMaxActionDepth = 8;

    // Takes the record; the engine and the parent are not owned.
    HUDControl(std::int32_t type, Structs::HUDControlBase* descriptor, HUDEngine* engine, HUDControl* parent);
    virtual ~HUDControl();
    HUDControl(const HUDControl&) = delete;
    HUDControl& operator=(const HUDControl&) = delete;

    // ---- The owner side of the control's automaton (state type 11).
    Structs::SA_State* CreateStateDescriptor(std::int32_t type, RecordReader& in) override;
    StateAutomat::State* CreateState(StateAutomat* machine, Structs::SA_State* record) override;
    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override;
    void OnEnterState(StateAutomat::State* state) override;
    void UpdateState(StateAutomat::State* state, std::int32_t dt) override;
    void OnExitState(StateAutomat::State* state) override;

    // ---- Virtual operations; those without a body here are the kinds'.
    virtual void Init() = 0;
    virtual void Reset();
    virtual Structs::HUDControlBase* GetDescriptor() const { return m_descriptor; }
    virtual void Rebind();
    virtual void BindClip() = 0;
    virtual void UpdateSizes() = 0;
    virtual bool HoldCountsAsPress() const { return false; }
    virtual const Touch* UpdateTouch();
    virtual void Update(std::int32_t ms);
    virtual void PostUpdate(std::int32_t ms) {}
    virtual void UpdateChildren(std::int32_t ms);
    virtual void UpdateLinks(std::int32_t ms, std::int32_t phase);
    virtual void ApplySwayOffset(std::int32_t ms, const Vector& vector);
    virtual void SetSwayEnabled(bool enabled);
    virtual void UpdateVisual();
    virtual void UpdateClipPosition() = 0;
    virtual void UpdateChildrenVisual();
    virtual void ExecuteAction(std::int32_t id, std::int32_t argument, const char* text);
    virtual void RunAllActions();
    virtual void RunAction(std::int32_t index);
    virtual void SetClipState(std::int32_t index, std::int32_t flag) = 0;
    virtual void SetFrame(std::int32_t frame) = 0;
    virtual std::int32_t GetFrame() const = 0;
    virtual std::int32_t GetClipState() const = 0;
    virtual void MoveClipTo(float x, float y) = 0;
    virtual void SetImageForm(bool atHome) = 0;
    // The hit area around the absolute position: hit shape 0 the hit
    // rectangle (edges included), 1 the circle of half the hit width; any
    // other shape, or a hit size of -1, hits nothing.
    virtual bool HitTestPoint(const Vector& point) const;
    virtual Rect GetRect() const;
    virtual const char* GetClipName() const { return ""; }
    virtual void SetScreenScale(Vector& scale, bool apply);
    virtual void ScaleBy(float& factor, bool apply, bool recurse);
    virtual void RestoreLayout(bool recurse);
    virtual void SetVisible(bool visible);
    virtual void RefreshVisibility() {}
    virtual void SetAlpha(std::int32_t alpha) = 0;
    virtual void ReapplyAlpha() = 0;
    virtual void Release();

    // ---- The tree.
    void InitFromDescriptor();
    // False (and nothing added) when the control already has 64 children.
    bool AddChild(HUDControl* child);
    HUDControl* GetChild(std::int32_t index) const;
    HUDControl* PopChild();
    HUDControl* GetParent() const { return m_parent; }
    HUDControl* GetRoot();
    bool IsSelfOrAncestor(const HUDControl* control) const;
    HUDControl* FindByType(std::int32_t type);
    HUDControl* FindByName(const char* name);
    std::int32_t GetChildCount() const { return m_childCount; }

    // ---- Activity, visibility and touch.
    void Activate();
    void RequestAppear(bool flag);
    void RequestDisappear(bool flag);
    void SetTouchable(bool flag);
    void ToggleVisible() { SetVisible(!m_visible); }
    void ClearTouch();
    bool HasTouchPoints() const;
    bool IsTouchInside() const;
    // A control the player touches (a button, a stick, a pad; touch
    // enabled), one under such a control (a stick's tip), or one whose
    // children all are (a pad's frame): an on-screen control, drawn only on
    // a touch screen.
    bool IsTouchControl() const;
    // Whether the application's platform has a touch screen; true without
    // an application.
    static bool TouchScreenPresent();
    void ResetTouchStart() { m_touchStart = m_touchPosition; }
    void ReleaseChildren(bool recursive);
    void SetEditMode(bool flag);
    void StopAutomat();
    void RestartAutomat();
    void SetClipStateFromDescriptor(std::int32_t flag);
    HUDControl* HitTest(const Vector& point, bool tracked, std::int32_t best);
    void UpdateTree(std::int32_t ms);
    bool ConsumeMessage(std::int32_t value, bool consume);
    // The control takes part while in edit mode when it belongs to the game
    // kind being played (multiplayer or single player).
    bool BelongsToCurrentGameKind() const;

    // ---- Geometry and effects.
    Vector GetAbsolutePosition() const { return m_parentOrigin + m_position + m_swayOffset; }
    void SetParentOrigin(const Vector& origin);
    void SetAbsolutePosition(const Vector& point);
    void SetPosition(const Vector& point);
    void ReturnHome();
    void ReturnHomeAndUnscale();
    void MoveChildrenTo(bool recursive, const Vector& point);
    void SetHitSize(float width, float height) { m_hitSize = Vector(width, height); }
    void SetSwayOffset(const Vector& vector);
    void PropagateOrigin();
    void StartPulse(std::int32_t id, bool hintCheck);
    void StopPulse();
    bool IsPulsing() const { return m_pulseId != -1; }
    void FadeIn(std::int32_t speed) { m_fadeSpeed = speed; }
    void FadeOut(std::int32_t speed) { m_fadeSpeed = -speed; }
    std::int32_t GetAlpha() const { return m_alpha; }
    bool IsOpaque() const { return m_alpha == 255; }
    bool IsTransparent() const { return m_alpha == 0; }
    void UpdateFade(std::int32_t ms);
    // The summed output of the stick bases and touch pads directly below a
    // container, each base's tip included; (0, 0) for an inactive control.
    static Vector GetStickContainerOutput(HUDControl* control);
    // The application's display factors (1 without the application) and its
    // touch tracker (null without it).
    static Vector DisplayFactor();
    static TouchScreenBase* AppTouchScreen();
    // The Hud of the control's engine (the game's current Hud for a control
    // without an engine); null outside a level.
    Hud* GetHud() const;
    // That Hud's scales and its factors from screen to design pixels; 1 x 1
    // without a Hud.
    Vector GetHudScale() const;
    Vector GetScreenToDesign() const;
    static void ApplyDistanceLink(HUDControl* x, HUDControl* y, float distance, float speed, bool pull);
    static void ApplyShapeLink(HUDControl* x, HUDControl* y, bool inside);

    float m_frameFactor = 0.0f;
    StateAutomat* m_automat = nullptr;
    std::int32_t m_message = -1;
    std::int32_t m_scriptValue = 0;
    std::int32_t m_clipState = -1;
    std::int32_t m_clipArg = 0;
    std::int32_t m_frame = 0;
    bool m_appearRequested = false;
    bool m_disappearRequested = false;
    bool m_linksSuspended = false;
    bool m_visible = false;
    std::int32_t m_pulseId = -1;
    std::int32_t m_pulseTimer = 0;
    float m_pulseScale = 1.0f;
    std::int32_t m_alpha = 255;
    std::int32_t m_fadeSpeed = 0;
    Vector m_scale;
    Vector m_layoutScale;
    Vector m_screenScale{1.0f, 1.0f};
    bool m_active = true;
    bool m_justPressed = false;
    bool m_wasPressed = false;
    bool m_pressed = false;
    bool m_longPress = false;
    bool m_touchable = false;
    std::int32_t m_heldTime = 0;
    HUDControl* m_parent;
    std::int32_t m_childCount = 0;
    HUDControl** m_children = nullptr;
    HUDControl* m_linkFirst[kMaxLinks] = {};
    HUDControl* m_linkSecond[kMaxLinks] = {};
    HUDControl* m_partner = nullptr;
    bool m_ignoreTouch = false;
    const Touch* m_touch = nullptr;
    HUDEngine* m_engine;
    Structs::HUDControlBase* m_descriptor;
    std::int32_t m_type;
    Vector m_position;
    Vector m_swayOffset;
    Vector m_homePosition;
    Vector m_touchPosition;
    Vector m_touchStart;
    Vector m_touchDelta;
    Vector m_grabOffset;
    bool m_swayEnabled = true;
    Vector m_parentOrigin;
    Vector m_layoutSize;
    Vector m_layoutHitSize;
    Vector m_size{-1.0f, -1.0f};
    Vector m_hitSize{-1.0f, -1.0f};
    std::int32_t m_linkCount = 0;
    bool m_editable = false;
    bool m_editMode = false;

private:
    // The world being played (time scale, quick-time result), null outside a level.
    static const World* PlayedWorld();
    // The position rule shared by SetPosition and SetAbsolutePosition: the
    // away look past 3 pixels from home, then the children follow.
    void PlacedAt();
    std::int32_t m_actionDepth = 0;
};
