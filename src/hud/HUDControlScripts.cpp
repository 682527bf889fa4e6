// The control as the owner of its automaton: state records of type 11, the
// condition ids it answers and the script actions it runs.
#include <cmath>
#include <limits>

#include "hud/HUDControl.h"
#include "hud/HUDControlBase.h"
#include "hud/HUDControlState.h"
#include "hud/HUDEngine.h"
#include "hud/Hud.h"
#include "hud/StructsHUDControlState.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "world/World.h"

namespace {

// Conditions 405 and 406 count a wait this long in a state as a press under aim assist.
constexpr std::int32_t kAimAssistHoldMs = 500;

// Without settings aim assist is off, so conditions 405 and 406 need a real press.
bool AimAssist()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings && settings->IsAimAssistEnabled();
}

// The state's own record, when it is one of this kind. Checked by class, not
// by type alone: the automaton's records are shared by resource id, so a
// resource that other owners loaded first holds their record classes.
const Structs::HUDControlState* StateRecord(const StateAutomat::State* state)
{
    return state ? dynamic_cast<const Structs::HUDControlState*>(state->m_record) : nullptr;
}

// Milliseconds in world time: divided by the world's time scale, unscaled
// when the scale is 0 or not finite; saturated to 32 bits.
std::int32_t WorldTime(const World* world, std::int32_t ms)
{
    // Without a world, time runs at scale 1.
    const float scale = world ? world->m_timeScale : 1.0f;
    if (scale == 0.0f || !std::isfinite(scale))
        return ms;
    // Slowed time gives a larger count: 1000 ms at scale 0.5 become 2000.
    const double scaled = static_cast<double>(ms) / static_cast<double>(scale);
    // Checked before the cast, because converting a double outside the 32-bit range is undefined.
    if (!(scaled < static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        return std::numeric_limits<std::int32_t>::max();
    if (!(scaled > static_cast<double>(std::numeric_limits<std::int32_t>::min())))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}

} // namespace

// Builds the shared record of a state, while CreateState below builds the live state around it.
// The two classes have the same name in different namespaces. Other types get null, and the new
// record passes to the caller.
Structs::SA_State* HUDControl::CreateStateDescriptor(std::int32_t type, RecordReader& in)
{
    if (type != Structs::HUDControlState::kStateType)
        return nullptr;
    auto* record = new Structs::HUDControlState;
    record->Read(in);
    return record;
}

StateAutomat::State* HUDControl::CreateState(StateAutomat*, Structs::SA_State* record)
{
    if (!record || record->type != Structs::HUDControlState::kStateType)
        return nullptr;
    return new HUDControlState(record);
}

void HUDControl::OnEnterState(StateAutomat::State* state)
{
    const Structs::HUDControlState* record = StateRecord(state);
    if (!record)
        return;
    // The clip state changes before the enter action runs, so an action that shows or hides the
    // control acts on the new animation.
    SetClipState(record->clipState, record->clipFlag);
    if (record->enterAction != -1)
        ExecuteAction(record->enterAction, record->enterArg, record->text);
}

void HUDControl::UpdateState(StateAutomat::State* state, std::int32_t)
{
    const Structs::HUDControlState* record = StateRecord(state);
    // The action runs again at every update while the state lasts; -1 means none.
    if (record && record->updateAction != -1)
        ExecuteAction(record->updateAction, record->updateArg, record->text);
}

void HUDControl::OnExitState(StateAutomat::State* state)
{
    const Structs::HUDControlState* record = StateRecord(state);
    if (record && record->exitAction != -1)
        ExecuteAction(record->exitAction, record->exitArg, record->text);
}

// One message waits at a time, and a newer one from action 237 replaces it. Consuming sets it to
// -1, so a given message is seen once.
bool HUDControl::ConsumeMessage(std::int32_t value, bool consume)
{
    if (m_message != value)
        return false;
    if (consume)
        m_message = -1;
    return true;
}

std::int32_t HUDControl::GetConditionValue(StateAutomat::State* state, std::int32_t id)
{
    const Structs::HUDControlBase& d = *m_descriptor;
    const std::int32_t timeInState = m_automat ? m_automat->GetTimeInCurrentState() : 0;
    switch (id) {
    case -1:
        // An alias of condition 22. The call is virtual, so a derived control can answer it; this
        // class itself gives 0.
        return GetConditionValue(state, 22);
    case 30:
        return m_active;
    case 308:
    case 310: {
        const World* world = PlayedWorld();
        // Without a world the result is -1, which makes both conditions false instead of taking
        // one for the other's opposite.
        const std::int32_t result = world ? world->m_promptResult : -1;
        return id == 308 ? result == 1 : result == 0;
    }
    case 405:
        // Holding counts here only for controls that allow it, while condition 406 accepts the
        // wait for any control.
        return m_pressed || (AimAssist() && HoldCountsAsPress() && timeInState >= kAimAssistHoldMs);
    case 406:
        return m_pressed || (AimAssist() && timeInState >= kAimAssistHoldMs);
    case 407:
        // True while the finger is down and still over the control, so sliding off ends it.
        return m_pressed && HitTestPoint(m_touchPosition);
    case 408: {
        const Structs::HUDControlState* record = StateRecord(state);
        // Testing this condition uses up the message: a second test finds it gone.
        return record && ConsumeMessage(record->message, true);
    }
    case 410: {
        const Structs::HUDControlState* record = StateRecord(state);
        Hud* hud = GetHud();
        return record && hud && hud->TestInputFlag(record->hudFlag, false);
    }
    case 411:
        return d.longPressTime;
    case 412:
        return d.scriptParamC;
    case 413:
        return d.scriptParamB;
    case 414:
        return d.scriptParamA;
    case 415:
        return m_scriptValue;
    case 416:
        // The straight distance from the start of the touch must exceed the threshold; one equal
        // to it is not yet a drag.
        return HasTouchPoints() && m_touchStart.getDistanceFrom(m_touchPosition) > static_cast<float>(d.dragThreshold);
    case 418:
        return m_appearRequested;
    case 419:
        return m_disappearRequested;
    case 420:
        // Unlike the hold tests above, this measures the time in the state against the world's
        // time scale.
        return WorldTime(PlayedWorld(), timeInState);
    case 421:
        // Looks at the first child only.
        return m_childCount > 0 && m_children[0]->m_active;
    case 424:
    case 425:
    case 426:
        if (const Hud* hud = GetHud())
            return hud->HasThrowbackGrenades();
        return 0;
    default:
        return 0;
    }
}

void HUDControl::RunAllActions()
{
    for (std::int32_t i = 0; i < m_descriptor->actionIds.count; ++i)
        RunAction(i);
}

void HUDControl::RunAction(std::int32_t index)
{
    const Structs::HUDControlBase& d = *m_descriptor;
    // The index can come from a script through action 254, so one outside the list is ignored.
    if (index < 0 || index >= d.actionIds.count || !d.actionIds.data)
        return;
    // An entry can run itself again through action 254; the limit ends such a loop before the
    // stack runs out.
    if (m_actionDepth >= kMaxActionDepth) {
        AKLogger::Log(AKLP_HUD, 3, "ERROR: HUD control '%s': action list runs itself deeper than %d, entry %d skipped\n",
                      d.name ? d.name : "", kMaxActionDepth, index);
        return;
    }
    // Also tells action 253 that the list is already running, so it must go up and down in pairs
    // around the call.
    ++m_actionDepth;
    ExecuteAction(d.actionIds.data[index], d.actionArgs.At(index), nullptr);
    --m_actionDepth;
}

void HUDControl::ExecuteAction(std::int32_t id, std::int32_t argument, const char*)
{
    // Looked up for every action, although the argument is a message, a flag or an index for some
    // of them. The cases that use the child test it for null.
    HUDControl* child = GetChild(argument);
    switch (id) {
    case 144:
        SetVisible(true);
        break;
    case 145:
        SetVisible(false);
        break;
    case 237:
        m_message = argument;
        break;
    case 238:
        // The layout editor sets no input flags, so handling a control there does not act on the
        // game.
        if (Hud* hud = GetHud(); hud && !m_editMode)
            hud->SetInputFlag(argument);
        break;
    case 239:
        if (child && m_engine && m_engine->HandOverControlTouch(this, child)) {
            // The child takes in the touch at once, and this control drops its own copy only after
            // the handover has succeeded.
            child->UpdateTouch();
            ClearTouch();
        }
        break;
    case 240:
        if (m_partner && m_engine && m_engine->HandOverControlTouch(this, m_partner))
            m_partner->UpdateTouch();
        break;
    case 241: {
        const Touch* touch = m_engine && HasTouchPoints() ? m_engine->GetControlTouch(this) : nullptr;
        if (!touch)
            break;
        const bool touchable = m_touchable;
        // Made untouchable for the hit test so that it finds the control underneath instead of
        // this one. The earlier setting is restored below whether or not a target was found.
        SetTouchable(false);
        HUDControl* target = m_engine->HitTest(m_touchPosition.X, m_touchPosition.Y, false);
        if (target && m_engine->HandOverTouch(touch->id, target)) {
            target->UpdateTouch();
            // The drag distance of condition 416 then counts from the handover, not from where the
            // finger first came down.
            target->ResetTouchStart();
        }
        m_touchable = touchable;
        break;
    }
    case 242:
        if (m_engine)
            m_engine->ReleaseControlTouches(this);
        break;
    case 243:
        if (child)
            child->SetAbsolutePosition(m_touchPosition);
        break;
    case 244:
        MoveChildrenTo(argument == 1, m_touchPosition);
        // Argument 1 moves all descendants to the touch, any other value only the direct children.
        break;
    case 245:
        // A child that is already active is left alone here, whereas action 247 calls Activate on
        // every child.
        if (child && !child->m_active)
            child->Activate();
        break;
    case 246:
        if (child)
            child->Release();
        break;
    case 247:
        for (std::int32_t i = 0; i < m_childCount; ++i)
            m_children[i]->Activate();
        break;
    case 248:
        for (std::int32_t i = 0; i < m_childCount; ++i)
            m_children[i]->Release();
        break;
    case 249:
    case 250:
        if (child)
            child->SetVisible(id == 249);
        break;
    case 251:
    case 252:
        for (std::int32_t i = 0; i < m_childCount; ++i)
            m_children[i]->SetVisible(id == 251);
        break;
    case 253:
        // From inside the list, running the whole list again never ends.
        if (m_actionDepth > 0)
            AKLogger::Log(AKLP_HUD, 3, "ERROR: HUD control '%s': action 253 inside its own action list skipped\n",
                          m_descriptor->name ? m_descriptor->name : "");
        else
            RunAllActions();
        break;
    case 254:
        RunAction(argument);
        break;
    case 306:
        Activate();
        break;
    case 307:
        Release();
        break;
    default:
        break;
    }
}
