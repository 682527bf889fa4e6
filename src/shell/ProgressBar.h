#pragma once

#include <cstdarg>
#include <cstdint>

// A value bar that can also run as a timer: while running, its value counts
// milliseconds from a start time on the engine clock (the device timer's
// real time), and its percentage drives the display. The base class keeps
// its visibility and text itself and draws nothing. Main thread only.
class ProgressBar
{
public:
    // Flags of Show, Hide and IsVisible.
    static constexpr std::uint32_t kBar = 1;
    static constexpr std::uint32_t kText = 2;
    static constexpr std::int32_t kTextSize = 66;

    // Total 1000, value 0, stopped, hidden, not reversed.
    ProgressBar();
    virtual ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    virtual void Show(std::uint32_t flags);
    virtual void Hide(std::uint32_t flags);
    virtual bool IsVisible(std::uint32_t flags) const;
    // printf-style into the bar's text (cut to 65 characters).
    virtual void SetText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual const char* GetText() const;
    // Shows a percentage; nothing in the base class.
    virtual void UpdateDisplay(float percent);

    // Sets the total and the value the timer starts from, and starts it now.
    void Start(std::int32_t total, std::int64_t offset, bool reversed);
    // While running: with the clock, value = offset + elapsed time; without,
    // value + dt.
    void Update(std::int32_t dt, bool useClock);
    void SetValue(std::int32_t value);
    // The value that fills the bar, the timer left as it is.
    void SetTotal(std::int32_t total) { m_total = total; }
    // value × 100 / total, within 0 to 100; values are taken as unsigned,
    // so a value above the total shows 100. With a total of 0 or less the
    // percentage is 100 while the timer runs and 0 otherwise.
    float GetPercent() const;
    // Stopped, not reversed, value 0, shown as 0.
    void Reset();
    // Stops or resumes the timer.
    void SetPaused(bool paused);

    std::int32_t GetTotal() const { return m_total; }
    std::int32_t GetValue() const { return m_value; }
    bool IsRunning() const { return m_running; }
    bool IsReversed() const { return m_reversed; }

protected:
    // The device timer's real time in ms; 0 without a device.
    static std::int64_t Now();
    // Formats into m_text; null empties it.
    void FormatText(const char* format, va_list arguments);

    std::int32_t m_total = 1000;
    std::int32_t m_value = 0;
    bool m_running = false;
    std::int64_t m_startTime = 0;
    std::int64_t m_offset = 0;
    bool m_visible = false;
    bool m_reversed = false;
    char m_text[kTextSize] = {};
};
