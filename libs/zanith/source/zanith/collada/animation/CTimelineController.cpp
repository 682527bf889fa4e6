#include "zanith/collada/animation/CTimelineController.h"

#include "zanith/os/Printer.h"

#include <cmath>
#include <strings.h>

namespace zanith {
namespace collada {

CTimelineController::~CTimelineController() = default;

void CTimelineController::update(float frameTimeMs)
{
    // An event or the end may make the owner let go of the controller (an
    // animator removed when its clip ends): a step inside the range touches
    // nothing of it after its events, and a boundary holds it until the update
    // is over.
    boost::intrusive_ptr<CTimelineController> self;
    m_wrapped = false;
    // The frame time left for the second pass, in unscaled milliseconds.
    float pending = 0.0f;
    float delta = frameTimeMs;
    for (int pass = 0; pass < 2; ++pass) {
        const float step = (pending + delta) * m_speed;
        // A speed or frame time that is not a number moves nothing: the time
        // and the events stay where they are.
        if (std::isnan(step))
            return;
        pending = 0.0f;
        const float next = m_currentTime + step;
        const bool backward = step < 0.0f;
        const float bound = backward ? m_start : m_end;
        const float restart = backward ? m_end : m_start;
        const bool passed = backward ? next < m_start : next > m_end;
        m_lastStep = backward ? -step : step;

        if (!passed) {
            const float previous = m_currentTime;
            m_currentTime = next;
            fireEvents(previous, next, backward);
            return;
        }
        if (!self && (m_eventsManager || m_endCallback))
            self = this;
        if (m_loop) {
            m_wrapped = true;
            const float length = m_end - m_start;
            const float overshoot = length != 0.0f ? std::fmod(next - bound, length) : 0.0f;
            if (m_speed != 0.0f)
                pending = overshoot / m_speed;
            // Backwards the events run down to the start here and down from the
            // end in the second pass; forwards the manager reads a wrap from the
            // restart lying below the time.
            fireEvents(m_currentTime, backward ? bound : restart, backward);
            if (m_endCallback)
                m_endCallback(this, m_endCallbackUserData);
            m_currentTime = restart;
        } else {
            m_wrapped = true;
            if (m_speed != 0.0f)
                pending = (next - bound) / m_speed;
            // A time already beyond the end has passed no event on its way back
            // to it; the manager would take that move for a wrap and fire them all.
            if (backward || m_currentTime <= bound)
                fireEvents(m_currentTime, bound, backward);
            if (m_endReached) {
                pending = 0.0f;
            } else {
                m_endReached = true;
                if (m_endCallback)
                    m_endCallback(this, m_endCallbackUserData);
            }
            m_currentTime = bound;
        }
        if (!(pending > 0.0f))
            break;
        delta = 0.0f;
    }
}

bool CTimelineController::willPassEnd(float frameTimeMs) const
{
    const float step = frameTimeMs * m_speed;
    if (step < 0.0f)
        return m_currentTime + step < m_start;
    return m_currentTime + step > m_end;
}

void CTimelineController::setCurrentTime(float time)
{
    m_currentTime = time;
    m_endReached = false;
}

void CTimelineController::setCurrentClip(std::int32_t index)
{
    if (m_hasClipTable && !clip(index)) {
        os::Printer::logf(2, "Animation clip %d is outside the clip table (%u clips)", index, m_clipTable.size());
        return;
    }
    m_endReached = false;
    m_currentClip = m_hasClipTable ? index : 0;
    m_start = getCurrentClipStart();
    m_end = getCurrentClipEnd();
    m_currentTime = m_start;
}

std::int32_t CTimelineController::setCurrentClipByName(const char* name)
{
    const std::int32_t index = findClip(name);
    if (index >= 0)
        setCurrentClip(index);
    return index;
}

std::int32_t CTimelineController::findClip(const char* name)
{
    if (!m_hasClipTable)
        return 0;
    const char* wanted = name ? name : "";
    for (std::uint32_t i = 0; i < m_clipTable.size(); ++i) {
        const char* clipName = m_clipTable[i].string(0);
        if (clipName && strcasecmp(clipName, wanted) == 0)
            return static_cast<std::int32_t>(i);
    }
    os::Printer::logf(3, "Unknown animation clip: %s", wanted);
    return -1;
}

res::SRecord CTimelineController::clip(std::int32_t index) const
{
    return index >= 0 ? m_clipTable[static_cast<std::uint32_t>(index)] : res::SRecord();
}

float CTimelineController::getClipStart(std::int32_t index) const
{
    const res::SRecord entry = clip(index);
    return entry ? static_cast<float>(entry.i32(4)) : m_start;
}

float CTimelineController::getClipEnd(std::int32_t index) const
{
    const res::SRecord entry = clip(index);
    return entry ? static_cast<float>(entry.i32(8)) : m_end;
}

const char* CTimelineController::getClipName(std::int32_t index) const
{
    const char* name = clip(index).string(0);
    return name ? name : "";
}

void CTimelineController::setRange(float start, float end, bool moveToStart)
{
    if (!m_hasClipTable) {
        m_start = start;
        m_end = end;
    }
    if (moveToStart)
        setCurrentTime(m_start);
}

void CTimelineController::setClipTable(const res::SRecordTable* table)
{
    m_hasClipTable = table != nullptr;
    m_clipTable = table ? *table : res::SRecordTable();
    if (!m_clipTable.empty()) {
        setCurrentClip(0);
        return;
    }
    m_start = 0.0f;
    m_end = 1.0f;
}

void CTimelineController::setEventCallback(EventCallback callback, void* userData)
{
    m_eventCallback = callback;
    m_eventCallbackUserData = userData;
}

void CTimelineController::setEventsManager(const boost::intrusive_ptr<scene::IEventsManager>& manager)
{
    m_eventsManager = manager;
}

void CTimelineController::fireEvents(float from, float to, bool backward)
{
    if (m_eventsManager)
        m_eventsManager->update(from, to, m_start, m_end, backward);
}

} // namespace collada
} // namespace zanith
