/*
 * Runs a quick-time event from its start to its result. A start call hides both prompt controls,
 * settles on a kind the device can serve, shows the tap or the swipe control and sets the world's
 * result to pending. Tilts and shakes use the tap control as their prompt and are summed from
 * gyroscope readings by UpdateGyroQte, which does no more than raise an input flag. SucceedQte,
 * FinishQte, CancelQte and PrepareRestart end the event and set m_qteKind to -1.
 */
#include "hud/Hud.h"

#include <cmath>

#include "hud/ClickableObject.h"
#include "hud/DraggableSWF.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/GyroscopeAndroid.h"
#include "vantle/script/ASValue.h"
#include "world/World.h"

// Quick-time events: a tap on the clickable control (on an object or at a
// point), a swipe on the draggable control, or a tilt or shake of the
// device watched on the gyroscope. The world keeps the event's running flag
// and result; the input processing reports a success.

namespace {

// Kinds 1 to kLastSwipe are swipe directions and anything above needs the gyroscope, so the range
// tests in StartQte depend on this numbering.
constexpr std::int32_t kTap = 0;
constexpr std::int32_t kLastSwipe = 8;
constexpr std::int32_t kShake = 9;
constexpr std::int32_t kTiltFirstDown = 10;
constexpr std::int32_t kTiltFirstUp = 11;
constexpr std::int32_t kTiltSecondUp = 12;
constexpr std::int32_t kTiltSecondDown = 13;
constexpr float kShakeDegrees = 30.0f;
constexpr float kTiltDegrees = 3.5f;
constexpr float kDegreesPerRadian = 57.295776f;
constexpr std::int32_t kSwipeValue = 100;
// The input flag a gyroscope event raises on success (the use flag).
constexpr std::int32_t kUseFlag = 35;
// The clip state of the result animation.
constexpr std::int32_t kResultClipState = 7;
// The world's results of an event.
constexpr std::int32_t kPending = -1;
constexpr std::int32_t kSuccess = 1;

World* QteWorld()
{
    const Gameplay* gameplay = Gameplay::s_instance;
    return gameplay ? gameplay->m_world : nullptr;
}

const GyroscopeBase* Gyroscope()
{
    const Application* application = Application::s_instance;
    return application ? application->m_gyroscope : nullptr;
}

bool IsActive(const HUDControl* control) { return control && control->m_active; }

void StartWorldEvent()
{
    if (World* world = QteWorld()) {
        world->m_promptActive = true;
        world->m_promptResult = kPending;
    }
}

} // namespace

// Sets up the controls only. StartQteOnObject and StartQteAt call it first, then place whichever
// control it left active and raise the world's running flag.
void Hud::StartQte(std::int32_t kind)
{
    auto* tap = dynamic_cast<ClickableObject*>(m_ctlClickableQte);
    // A tap control still bound to an object is unbound here, so that the new event starts without
    // the old target.
    if (tap && tap->m_targetNode) {
        HideHudControl(tap, false);
        tap->m_targetNode = nullptr;
        tap->m_targetObject = nullptr;
    }
    HideHudControl(m_ctlDraggableQte, false);

    if (kind > kLastSwipe) {
        const Application* application = Application::s_instance;
        const GameSettings* settings = GameSettings::GetInstance();
        const bool gyroscope = application && application->m_gyroscope && application->m_gyroscopeAvailable &&
                               settings && settings->gyroscopicAiming;
        // Without a usable gyroscope, or with gyroscopic aiming turned off, a tilt or shake
        // becomes a plain tap: kind 12 is stored as 0.
        if (!gyroscope)
            kind = kTap;
    }
    m_qteKind = kind;
    m_aimState.gyroSumFirst = m_aimState.gyroSumSecond = 0.0f;
    // The current reading becomes the baseline. Without it the first update would count the whole
    // gap from an older reading as movement.
    if (kind > kTap)
        if (const GyroscopeBase* gyro = Gyroscope()) {
            m_gyroQte[2] = gyro->GetDelta1() * kDegreesPerRadian;
            m_gyroQte[3] = gyro->GetDelta2() * kDegreesPerRadian;
        }

    if (kind < 1 || kind > kLastSwipe) {
        ShowHudControl(m_ctlClickableQte, true);
    } else if (auto* swipe = dynamic_cast<DraggableSWF*>(m_ctlDraggableQte)) {
        // One bit per direction: kind 3 gives 1 << 2, which is 4.
        swipe->m_directionMask = 1 << (kind - 1);
        swipe->m_value = kSwipeValue;
        ShowHudControl(swipe, true);
    }
    if (World* world = QteWorld())
        world->m_promptResult = kPending;
}

void Hud::StartQteOnObject(zanith::scene::ISceneNode* node, std::int32_t kind)
{
    StartQte(kind);
    // The active control tells which prompt StartQte chose. The clip takes m_qteKind and not kind,
    // because the fallback may have turned the request into a tap.
    if (auto* tap = dynamic_cast<ClickableObject*>(m_ctlClickableQte); IsActive(tap)) {
        tap->SetClipState(m_qteKind, 0);
        tap->SetTargetNode(node);
    } else if (auto* swipe = dynamic_cast<DraggableSWF*>(m_ctlDraggableQte); IsActive(swipe)) {
        // The fallback leaves swipes alone, so the kind can be used as passed; kinds 1 to 8 give
        // icons 0 to 7.
        CallControlClip(swipe, "setIcon", vantle::ASValue(kind - 1));
        swipe->m_followNode = node;
    }
    StartWorldEvent();
}

void Hud::StartQteAt(const Vector2& point, std::int32_t kind)
{
    StartQte(kind);
    if (auto* tap = dynamic_cast<ClickableObject*>(m_ctlClickableQte); IsActive(tap)) {
        tap->SetFrame(m_qteKind);
        tap->ShowAt(point);
    } else if (auto* swipe = dynamic_cast<DraggableSWF*>(m_ctlDraggableQte); IsActive(swipe)) {
        CallControlClip(swipe, "setIcon", vantle::ASValue(kind - 1));
        // Drops a node left by an earlier swipe on an object, as this one stays at a point.
        swipe->m_followNode = nullptr;
        swipe->SetAbsolutePosition(point);
    }
    StartWorldEvent();
}

// Adds the movement since the last call to the running sums and compares them with the threshold
// of the current kind. The event stays open after a success until one of the ending methods is
// called.
void Hud::UpdateGyroQte()
{
    const GyroscopeBase* gyro = Gyroscope();
    if (!gyro)
        return;
    const float first = gyro->GetDelta1() * kDegreesPerRadian;
    const float second = gyro->GetDelta2() * kDegreesPerRadian;
    const float d1 = first - m_gyroQte[2];
    const float d2 = second - m_gyroQte[3];
    m_gyroQte[2] = first;
    m_gyroQte[3] = second;
    AimState& aim = m_aimState;
    if (m_qteKind == kShake) {
        // A shake counts movement either way on both axes: changes of 4 and -3 degrees add 7, and
        // the total never falls.
        aim.gyroSumFirst = aim.gyroSumSecond = aim.gyroSumSecond + std::fabs(d1) + std::fabs(d2);
    } else {
        aim.gyroSumFirst += d1;
        // The second axis counts with its sign turned: a reading that drops from 10 to 6 degrees
        // adds 4, enough for the 3.5 of kTiltSecondUp. Tilting back cancels what was gathered.
        aim.gyroSumSecond -= d2;
    }
    bool success = false;
    switch (m_qteKind) {
    case kShake: success = aim.gyroSumSecond > kShakeDegrees; break;
    case kTiltFirstDown: success = aim.gyroSumFirst < -kTiltDegrees; break;
    case kTiltFirstUp: success = aim.gyroSumFirst > kTiltDegrees; break;
    case kTiltSecondUp: success = aim.gyroSumSecond > kTiltDegrees; break;
    case kTiltSecondDown: success = aim.gyroSumSecond < -kTiltDegrees; break;
    default: break;
    }
    if (success)
        SetInputFlag(kUseFlag);
}

// The result has to be written before FinishQte runs, because that method picks its label from it.
void Hud::SucceedQte()
{
    if (World* world = QteWorld())
        world->m_promptResult = kSuccess;
    FinishQte();
}

// Called directly while the result is still pending, this plays "Fail"; a missing world gives the
// same label.
void Hud::FinishQte()
{
    World* world = QteWorld();
    if (world && world->m_promptActive)
        world->PlayResultSound();
    const char* label = world && world->m_promptResult == kSuccess ? "Success" : "Fail";
    for (HUDControl* control : {m_ctlClickableQte, m_ctlDraggableQte})
        if (auto* swf = dynamic_cast<HUDControlSWF*>(control); IsActive(swf))
            swf->PlayClipAnim(kResultClipState, label, 0);
    // No case in UpdateGyroQte matches -1, so later gyroscope readings raise no success.
    m_qteKind = -1;
}

void Hud::CancelQte()
{
    World* world = QteWorld();
    if (world && world->m_promptActive)
        world->PlayResultSound();
    // Active controls are released without a result animation, unlike in FinishQte.
    for (HUDControl* control : {m_ctlClickableQte, m_ctlDraggableQte})
        if (IsActive(control))
            control->Release();
    m_qteKind = -1;
}

void Hud::PrepareRestart()
{
    World* world = QteWorld();
    if (world && world->m_promptActive)
        world->PlayResultSound();
    HideHudControl(m_ctlClickableQte, false);
    HideHudControl(m_ctlDraggableQte, false);
    // The level's objects are about to be replaced: the tap control must not
    // go on following one of them.
    if (auto* tap = dynamic_cast<ClickableObject*>(m_ctlClickableQte)) {
        tap->m_targetNode = nullptr;
        tap->m_targetObject = nullptr;
    }
    m_qteKind = -1;
    m_aimState.gyroSumFirst = 0.0f;
    m_aimState.gyroSumSecond = 0.0f;
}
