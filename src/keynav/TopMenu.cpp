#include "keynav/TopMenu.h"

#include "keynav/KeyNavHost.h"
#include "keynav/MenuClipPort.h"

bool TopMenu::IsShown() { return m_host.GetTopMenu() != nullptr; }

bool TopMenu::IsVisible(const char* path)
{
    MenuClipPort* top = path != nullptr ? m_host.GetTopMenu() : nullptr;
    return top != nullptr && top->IsVisible(path);
}

std::int32_t TopMenu::GetCurrentFrame(const char* path)
{
    MenuClipPort* top = path != nullptr ? m_host.GetTopMenu() : nullptr;
    return top != nullptr ? top->GetCurrentFrame(path) : 0;
}

vantle::ASValue TopMenu::GetMember(const char* path, const char* name)
{
    MenuClipPort* top = path != nullptr ? m_host.GetTopMenu() : nullptr;
    return top != nullptr ? top->GetMember(path, name) : vantle::ASValue();
}

void TopMenu::SetMember(const char* path, const char* name, const vantle::ASValue& value)
{
    if (MenuClipPort* top = path != nullptr ? m_host.GetTopMenu() : nullptr)
        top->SetMember(path, name, value);
}

void TopMenu::SetTextColor(const char* path, std::uint32_t color)
{
    if (MenuClipPort* top = path != nullptr ? m_host.GetTopMenu() : nullptr)
        top->SetTextColor(path, color);
}

void TopMenu::GotoAndStop(const char* path, const char* label)
{
    if (MenuClipPort* top = path != nullptr ? m_host.GetTopMenu() : nullptr)
        top->GotoAndStop(path, label);
}

void TopMenu::GotoAndPlay(const char* path, const char* label)
{
    if (MenuClipPort* top = path != nullptr ? m_host.GetTopMenu() : nullptr)
        top->GotoAndPlay(path, label);
}

void TopMenu::DispatchEvent(const char* path, const char* type)
{
    if (MenuClipPort* top = path != nullptr ? m_host.GetTopMenu() : nullptr)
        top->DispatchEvent(path, type);
}

void TopMenu::Call(const char* path, const char* method)
{
    if (MenuClipPort* top = path != nullptr ? m_host.GetTopMenu() : nullptr)
        top->InvokeMethod(path, method, nullptr, 0);
}

void TopMenu::PressBackButton()
{
    DispatchEvent(kBackButton, "release");
    GotoAndStop(kBackButton, kResting);
}

void TopMenu::RestBackButtonUnlessFocused(bool focused)
{
    if (!focused && GetCurrentFrame(kBackButtonText) != kUntouchedFrame)
        GotoAndStop(kBackButton, kResting);
}

void TopMenu::RestFirstUnfocused(const char* const* buttons, std::int32_t count, std::int32_t focus,
                                 std::int32_t restFrame, const char* label)
{
    for (std::int32_t button = 0; button < count; ++button) {
        if (button == focus || GetCurrentFrame(buttons[button]) == restFrame)
            continue;
        GotoAndStop(buttons[button], label);
        return;
    }
}
