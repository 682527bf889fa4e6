/*
 * Keeps a value, a total and a text, and turns the value into a percentage for display. Start
 * fixes the start time and the offset, Update computes a new value from them or from dt, and
 * SetValue passes the resulting percentage to the virtual UpdateDisplay, where a derived bar does
 * its drawing. Update does nothing while m_running is false.
 */
#include "shell/ProgressBar.h"

#include <climits>
#include <cstdio>

#include "shell/Application.h"
#include "zanith/IDevice.h"
#include "zanith/ITimer.h"

// A virtual call made during construction stays in this class, so this reaches the empty
// UpdateDisplay here and not a derived one.
ProgressBar::ProgressBar() { SetValue(0); }

ProgressBar::~ProgressBar() = default;

void ProgressBar::Show(std::uint32_t) { m_visible = true; }

void ProgressBar::Hide(std::uint32_t) { m_visible = false; }

bool ProgressBar::IsVisible(std::uint32_t) const { return m_visible; }

void ProgressBar::FormatText(const char* format, va_list arguments)
{
    m_text[0] = 0;
    if (format)
        std::vsnprintf(m_text, sizeof m_text, format, arguments);
}

void ProgressBar::SetText(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatText(format, arguments);
    va_end(arguments);
}

const char* ProgressBar::GetText() const { return m_text; }

void ProgressBar::UpdateDisplay(float) {}

std::int64_t ProgressBar::Now()
{
    const Application* application = Application::s_instance;
    const zanith::IDevice* device = application ? application->GetDevice() : nullptr;
    const zanith::ITimer* timer = device ? device->getTimer() : nullptr;
    return timer ? static_cast<std::int64_t>(timer->getRealTime()) : 0;
}

void ProgressBar::Start(std::int32_t total, std::int64_t offset, bool reversed)
{
    m_total = total;
    m_offset = offset;
    m_reversed = reversed;
    m_running = true;
    m_startTime = Now();
    // m_running has to be set by now, or this call would return at once and the offset would not
    // be shown.
    Update(0, true);
}

void ProgressBar::Update(std::int32_t dt, bool useClock)
{
    if (!m_running)
        return;
    // The clock form is recomputed from the start time, so skipped updates lose nothing: offset
    // 200, started at 5000 and now 5750 gives 950.
    std::int64_t value = useClock ? m_offset + (Now() - m_startTime) : std::int64_t{m_value} + dt;
    // The value is 32-bit: a timer that runs for weeks stops at the limit.
    value = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value;
    SetValue(static_cast<std::int32_t>(value));
}

void ProgressBar::SetValue(std::int32_t value)
{
    m_value = value;
    UpdateDisplay(GetPercent());
}

float ProgressBar::GetPercent() const
{
    if (m_total <= 0)
        return m_running ? 100.0f : 0.0f;
    // The unsigned cast turns a negative value into a huge one, which shows as 100; 250 of 1000
    // gives 25.
    const float percent = static_cast<float>(static_cast<std::uint32_t>(m_value)) * 100.0f / static_cast<float>(m_total);
    return percent > 100.0f ? 100.0f : percent;
}

void ProgressBar::Reset()
{
    // The total, the text and the visibility survive a reset.
    m_reversed = false;
    m_running = false;
    m_startTime = 0;
    m_offset = 0;
    m_value = 0;
    UpdateDisplay(0.0f);
}

void ProgressBar::SetPaused(bool paused) { m_running = !paused; }
