/*
 * Carries the bar's visibility, text and percentage over to clips of a movie. Clip looks a stored
 * path up through the menu manager, and the other methods act on the handle it returns. The
 * inherited Update and SetValue end in UpdateDisplay, which writes the percentage into the bar
 * clip, while m_text holds the formatted text and serves as the fallback when there is no text
 * clip.
 */
#include "shell/ProgressBarSWF.h"

#include "menus/MenuManager.h"
#include "menus/MenuBase.h"
#include "vantle/script/ASValue.h"

// Null names become empty paths, since a std::string must not be built from a null pointer.
ProgressBarSWF::ProgressBarSWF(std::int32_t movieIndex, const char* barClip, const char* textClip)
    : m_movieIndex(movieIndex), m_barPath(barClip ? barClip : ""), m_textPath(textClip ? textClip : "")
{
}

ProgressBarSWF::~ProgressBarSWF() = default;

vantle::CharacterHandle ProgressBarSWF::Clip(const std::string& path) const
{
    return path.empty() ? vantle::CharacterHandle() : MenuManager::GetInstance()->FindClip(m_movieIndex, path);
}

void ProgressBarSWF::Show(std::uint32_t flags)
{
    if (flags & kBar) {
        vantle::CharacterHandle bar = Clip(m_barPath);
        bar.setVisible(true);
        bar.gotoAndPlay(MenuBase::s_isIpadRes ? "Show_Ipad" : "show");
    }
    if (flags & kText)
        Clip(m_textPath).setVisible(true);
}

void ProgressBarSWF::Hide(std::uint32_t flags)
{
    // Only the hide label is played; the bar clip's visible flag is not touched here, unlike the
    // text clip's below.
    if (flags & kBar)
        Clip(m_barPath).gotoAndPlay(MenuBase::s_isIpadRes ? "Hide_Ipad" : "hide");
    if (flags & kText)
        Clip(m_textPath).setVisible(false);
}

bool ProgressBarSWF::IsVisible(std::uint32_t flags) const
{
    const vantle::CharacterHandle text = (flags & kText) ? Clip(m_textPath) : vantle::CharacterHandle();
    if (flags & kBar) {
        bool visible = Clip(m_barPath).isVisible();
        if (text.isValid())
            visible = visible && text.isVisible();
        return visible;
    }
    if (text.isValid())
        return text.isVisible();
    return true;
}

void ProgressBarSWF::SetText(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatText(format, arguments);
    va_end(arguments);
    // The clip receives the text as already cut to the size of m_text.
    Clip(m_textPath).setText(vantle::String(m_text));
}

const char* ProgressBarSWF::GetText() const
{
    // The field's own text lives as long as the field.
    const vantle::CharacterHandle text = Clip(m_textPath);
    return text.isValid() ? text.getText().c_str() : m_text;
}

void ProgressBarSWF::UpdateDisplay(float percent)
{
    vantle::CharacterHandle bar = Clip(m_barPath);
    const vantle::String member("TimeBarValue");
    if (!bar.getMember(member).isNumber())
        return;
    vantle::ASValue value;
    // When reversed, 30 percent is written as 70.
    value.setNumber(m_reversed ? 100.0f - percent : percent);
    bar.setMember(member, value);
}
