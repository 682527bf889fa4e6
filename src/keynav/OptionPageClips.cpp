#include "keynav/OptionPageClips.h"

#include "keynav/KeyNavHost.h"
#include "keynav/MenuClipPort.h"

bool OptionPageClips::HasTop() { return m_host.GetTopMenu() != nullptr; }

bool OptionPageClips::IsVisible(const char* path)
{
    MenuClipPort* top = m_host.GetTopMenu();
    return top != nullptr && path != nullptr && top->IsVisible(path);
}

void OptionPageClips::Paint(const char* label, std::uint32_t color)
{
    if (MenuClipPort* top = m_host.GetTopMenu(); top != nullptr && label != nullptr)
        top->SetTextColor(label, color);
}

void OptionPageClips::MoveHighlight(std::int32_t& focus, std::int32_t to, const char* from, const char* onto)
{
    Paint(from, kRestingColor);
    focus = to;
    Paint(onto, kFocusedColor);
}

void OptionPageClips::Press(const char* button)
{
    if (MenuClipPort* top = m_host.GetTopMenu(); top != nullptr && button != nullptr)
        top->DispatchEvent(button, "press");
    Release(button);
}

void OptionPageClips::Release(const char* button)
{
    if (MenuClipPort* top = m_host.GetTopMenu(); top != nullptr && button != nullptr)
        top->DispatchEvent(button, "release");
}

void OptionPageClips::SetSwitch(const char* onOffSwitch, bool on)
{
    vantle::ASValue value;
    value.setBool(on);
    if (MenuClipPort* top = m_host.GetTopMenu(); top != nullptr && onOffSwitch != nullptr)
        top->SetMember(onOffSwitch, "value", value);
}

void OptionPageClips::Adjust(const char* onOffSwitch, const char* decrease, const char* increase, bool up)
{
    if (onOffSwitch != nullptr)
        SetSwitch(onOffSwitch, up);
    else
        Press(up ? increase : decrease);
}

void OptionPageClips::Call(const char* clip, const char* method)
{
    if (MenuClipPort* top = m_host.GetTopMenu(); top != nullptr && clip != nullptr)
        top->InvokeMethod(clip, method, nullptr, 0);
}

void OptionPageClips::GotoAndPlay(const char* clip, const char* label)
{
    if (MenuClipPort* top = m_host.GetTopMenu(); top != nullptr && clip != nullptr)
        top->GotoAndPlay(clip, label);
}

void OptionPageClips::GotoAndStop(const char* clip, const char* label)
{
    if (MenuClipPort* top = m_host.GetTopMenu(); top != nullptr && clip != nullptr)
        top->GotoAndStop(clip, label);
}
