#include "shell/ProgressBarSWF.h"

#include "standin/MenuStateRecords.h"

ProgressBarSWF::ProgressBarSWF(std::int32_t movieIndex, const char* barClip, const char* textClip)
    : m_movieIndex(movieIndex), m_barClip(movieIndex, barClip), m_textClip(movieIndex, textClip)
{
}

ProgressBarSWF::~ProgressBarSWF() = default;

void ProgressBarSWF::Show(std::uint32_t flags)
{
    if (flags & kBar) {
        m_barClip.setVisible(true);
        m_barClip.gotoAndPlay(MenuStateRecords::s_isIpadRes ? "Show_Ipad" : "show");
    }
    if ((flags & kText) && m_textClip.isValid())
        m_textClip.setVisible(true);
}

void ProgressBarSWF::Hide(std::uint32_t flags)
{
    if (flags & kBar)
        m_barClip.gotoAndPlay(MenuStateRecords::s_isIpadRes ? "Hide_Ipad" : "hide");
    if ((flags & kText) && m_textClip.isValid())
        m_textClip.setVisible(false);
}

bool ProgressBarSWF::IsVisible(std::uint32_t flags) const
{
    if (flags & kBar) {
        bool visible = m_barClip.isVisible();
        if ((flags & kText) && m_textClip.isValid())
            visible = visible && m_textClip.isVisible();
        return visible;
    }
    if ((flags & kText) && m_textClip.isValid())
        return m_textClip.isVisible();
    return true;
}

void ProgressBarSWF::SetText(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatText(format, arguments);
    va_end(arguments);
    if (m_textClip.isValid())
        m_textClip.setText(m_text);
}

const char* ProgressBarSWF::GetText() const { return m_textClip.isValid() ? m_textClip.getText() : m_text; }

void ProgressBarSWF::UpdateDisplay(float percent)
{
    if (m_barClip.getMember("TimeBarValue").isNumber())
        m_barClip.setMember("TimeBarValue", m_reversed ? 100.0f - percent : percent);
}
