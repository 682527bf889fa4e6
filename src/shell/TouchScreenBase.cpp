/*
 * Turns touch events into a table of fingers with smoothed positions and per-update movement.
 * OnEvent only puts events in a ring buffer; Update drops old released touches, applies the
 * waiting events through Apply, and then moves the smoothed positions. The getters therefore show
 * the state left by the latest Update. Rotation is done when an event is queued, but rescaling
 * waits until it is applied. Update stores m_time before applying events, because Apply stamps
 * touches with it.
 */
#include "shell/TouchScreenBase.h"

#include "brum/CoreEvent.h"
#include "shell/Application.h"
#include "hud/Hud.h"
#include "menus/MenuManager.h"

using zanith::core::vector2df;

TouchScreenBase::TouchScreenBase() = default;

TouchScreenBase::~TouchScreenBase() = default;

bool TouchScreenBase::OnEvent(const brum::CoreEvent& event)
{
    if (event.type != brum::IET_TOUCHPAD_BEGAN && event.type != brum::IET_TOUCHPAD_MOVED &&
        event.type != brum::IET_TOUCHPAD_ENDED)
        return false;
    // The type test above has to come first, since the cast is valid only for touch events.
    const auto& touch = static_cast<const brum::TouchEvent&>(event);
    const vector2df position(static_cast<float>(touch.position.x), static_cast<float>(touch.position.y));
    if (event.type == brum::IET_TOUCHPAD_BEGAN)
        OnTouchBegan(position, touch.touchId);
    else if (event.type == brum::IET_TOUCHPAD_MOVED)
        OnTouchMoved(position, touch.touchId);
    else
        OnTouchEnded(position, touch.touchId);
    // A touch event counts as handled even when the queue had no room for it.
    return true;
}

std::uint32_t TouchScreenBase::GetCounterA(bool) { return 0; }

std::uint32_t TouchScreenBase::GetCounterB(bool) { return 0; }

void TouchScreenBase::Trace(const char*) {}

bool TouchScreenBase::OnTouchBegan(const vector2df& position, std::int32_t id)
{
    Trace("Finger pressure detected");
    return Queue(TOUCH_BEGAN, position, id);
}

bool TouchScreenBase::OnTouchMoved(const vector2df& position, std::int32_t id)
{
    Trace("Finger movement detected");
    return Queue(TOUCH_MOVED, position, id);
}

bool TouchScreenBase::OnTouchEnded(const vector2df& position, std::int32_t id)
{
    Trace("Finger removal detected");
    return Queue(TOUCH_ENDED, position, id);
}

bool TouchScreenBase::OnTouchInterrupted(const vector2df& position, std::int32_t id)
{
    Trace("INTERRUPTED");
    return Queue(TOUCH_INTERRUPTED, position, id);
}

bool TouchScreenBase::Queue(std::int32_t type, const vector2df& position, std::int32_t id)
{
    vector2df at = position;
    const Application* application = Application::s_instance;
    // Rotation here is a half turn: on a 960 by 640 screen the point (100, 50) becomes (860, 590).
    if (m_rotated && application)
        at = vector2df(static_cast<float>(application->GetScreenWidth()) - at.X,
                       static_cast<float>(application->GetScreenHeight()) - at.Y);
    // A full queue refuses the new event and keeps the older ones in their order.
    if (m_queueCount >= kQueueSize)
        return false;
    // The free slot follows from head and count and wraps round: with the head on the last slot
    // and one event waiting, the new one goes to slot 0.
    m_queue[(m_queueHead + m_queueCount) % kQueueSize] = {type, id, at.X, at.Y};
    ++m_queueCount;
    return true;
}

const vector2df* TouchScreenBase::GetTouchPosition(std::int32_t id) const
{
    const Touch* touch = GetTouch(id);
    // The pointer leads into the touch table, so it must not be used after Update or ClearTouches
    // has erased the entry.
    return touch && touch->down ? &touch->position : nullptr;
}

const TouchScreenBase::Touch* TouchScreenBase::GetTouch(std::int32_t id) const
{
    auto found = m_touches.find(id);
    return found == m_touches.end() ? nullptr : &found->second;
}

TouchScreenBase::Touch* TouchScreenBase::GetTouch(std::int32_t id)
{
    auto found = m_touches.find(id);
    return found == m_touches.end() ? nullptr : &found->second;
}

vector2df TouchScreenBase::GetTouchDelta(std::int32_t id) const
{
    const Touch* touch = GetTouch(id);
    // Update sets previous before it moves anything, so the difference is the movement of the
    // latest Update. An unknown or lifted finger gives zero.
    return touch && touch->down ? touch->position - touch->previous : vector2df(0.0f, 0.0f);
}

void TouchScreenBase::Update(std::uint64_t time)
{
    OnUpdate();
    // Read as a signed number, the difference goes negative when the clock steps back: from 130 to
    // 100 gives -30.
    m_delta = static_cast<std::int32_t>(static_cast<std::uint32_t>(time - m_time));
    m_time = time;

    for (auto it = m_touches.begin(); it != m_touches.end();) {
        Touch& touch = it->second;
        touch.previous = touch.position;
        // A released touch stays readable through GetTouch until more than kKeepReleasedMs have
        // passed since its last event.
        if (!touch.down && time > touch.lastEventTime + kKeepReleasedMs)
            it = m_touches.erase(it);
        else
            ++it;
    }

    // A began and an ended met in one update: the second waits for the next
    // update, so that the finger is seen down once.
    std::int32_t stopType = -1;
    // Began, moved, ended applies the first two now and leaves the ended for the next Update. The
    // first began or ended sets the stop type, whichever finger it belongs to, and events behind
    // the stopping one wait too, which keeps their order.
    while (m_queueCount > 0) {
        const QueuedEvent& next = m_queue[m_queueHead];
        if (next.type == stopType)
            break;
        if (stopType < 0 && next.type == TOUCH_BEGAN)
            stopType = TOUCH_ENDED;
        else if (stopType < 0 && next.type == TOUCH_ENDED)
            stopType = TOUCH_BEGAN;
        // Copied out because next refers to a slot that is free for reuse once the count drops.
        const QueuedEvent event = next;
        m_queueHead = (m_queueHead + 1) % kQueueSize;
        --m_queueCount;
        Apply(event);
    }

    // Time running backwards moves nothing.
    const std::int32_t delta = m_delta > 0 ? m_delta : 0;
    for (auto& [id, touch] : m_touches) {
        if (!touch.down || touch.smoothingLeft <= 0)
            continue;
        // Covering delta out of the time left gives an even speed: with 40 ms left, 10 ms cover a
        // quarter of the way, and the next 10 ms cover a third of the remaining three quarters,
        // the same distance again.
        if (touch.smoothingLeft >= delta) {
            touch.position += (touch.smoothingTarget - touch.position) * static_cast<float>(delta) /
                              static_cast<float>(touch.smoothingLeft);
            touch.smoothingLeft -= delta;
        } else {
            touch.position = touch.smoothingTarget;
            touch.smoothingLeft = 0;
        }
    }
}

vector2df TouchScreenBase::Rescale(float x, float y) const
{
    const Application* application = Application::s_instance;
    if (!application)
        return vector2df(x, y);
    // Under the restriction, coordinates are scaled only while the movie has root content or the
    // player is in a cutscene; otherwise they are returned as they came.
    if (application->IsRescaleRestricted()) {
        MenuManager* menus = MenuManager::s_instance;
        const MenuManager::Movie* movie = menus ? menus->GetMovie(-1) : nullptr;
        if (!(movie && movie->RootContentCount() > 0) && !Hud::IsPlayerInCutscene())
            return vector2df(x, y);
    }
    // A viewport without width or height leaves that axis as it came.
    const zanith::core::recti& viewport = application->GetViewport();
    // With a screen width of 960 and a viewport width of 480, x = 100 becomes 200.
    if (viewport.getWidth() != 0)
        x = x * static_cast<float>(application->GetScreenWidth()) / static_cast<float>(viewport.getWidth());
    if (viewport.getHeight() != 0)
        y = y * static_cast<float>(application->GetScreenHeight()) / static_cast<float>(viewport.getHeight());
    return vector2df(x, y);
}

// Finds the lowest index that no touch in the table holds, counting released touches that are
// still kept. When those below kExtraIndex are all taken it returns kExtraIndex, which several
// touches may then share.
std::int32_t TouchScreenBase::FreeIndex() const
{
    for (std::int32_t index = 0; index < kExtraIndex; ++index) {
        bool used = false;
        for (const auto& [id, touch] : m_touches)
            used = used || touch.index == index;
        if (!used)
            return index;
    }
    return kExtraIndex;
}

void TouchScreenBase::Apply(const QueuedEvent& event)
{
    const vector2df at = Rescale(event.x, event.y);
    Touch* touch = GetTouch(event.id);
    if (event.type == TOUCH_BEGAN) {
        // Has to be worked out before the entry is inserted below. Another finger still kept after
        // its release also counts as company.
        const bool alone = m_touches.empty() || (m_touches.size() == 1 && touch);
        if (!touch) {
            // The index is chosen before the entry is created, so the new touch cannot count among
            // those already holding one.
            const std::int32_t index = FreeIndex();
            touch = &m_touches[event.id];
            touch->id = event.id;
            touch->index = index;
        }
        // With both points equal, landing on the screen is not taken for movement.
        touch->position = touch->previous = at;
        touch->firstFinger = alone;
        touch->marks[0] = touch->marks[1] = 0;
        touch->down = true;
        touch->smoothingLeft = 0;
        touch->lastEventTime = m_time;
        return;
    }
    // Only a began creates an entry; other events for an unknown finger are dropped.
    if (!touch)
        return;
    switch (event.type) {
    case TOUCH_ENDED:
        touch->previous = touch->position;
        // The release point is set at once, since Update smooths only fingers that are down.
        touch->position = at;
        touch->down = false;
        break;
    case TOUCH_MOVED: {
        const bool smoothing = touch->smoothingLeft >= 1;
        // While smoothing, the new point is compared with the target and not with the present
        // position, so a repeated move to the same point does not restart the smoothing time.
        const bool there = smoothing ? touch->smoothingTarget == at : touch->position == at;
        if (!there) {
            touch->smoothingLeft = kSmoothingMs;
            touch->smoothingTarget = at;
        }
        break;
    }
    case TOUCH_INTERRUPTED:
        touch->previous = touch->position;
        touch->position = vector2df(-100.0f, -100.0f);
        touch->down = false;
        break;
    default: break;
    }
    touch->lastEventTime = m_time;
}

void TouchScreenBase::ClearTouches()
{
    // Waiting events are discarded too, or the next Update would bring touches back into the
    // emptied table.
    m_queueHead = 0;
    m_queueCount = 0;
    m_touches.clear();
}
