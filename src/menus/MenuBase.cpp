#include "menus/MenuBase.h"

MenuBase::MenuBase(const char* stateName) : m_name(stateName != nullptr ? stateName : "") {}

MenuBase::~MenuBase() = default;

void MenuBase::SetAttached(bool attached)
{
    m_attached = attached;
    if (attached)
        name = vantle::String(m_name.c_str());
}

void MenuBase::SetVisible(bool visible)
{
    if (m_attached && clip.isValid())
        clip.setVisible(visible);
}

bool MenuBase::IsVisible() const { return clip.isValid() && clip.isVisible(); }

void MenuBase::OnShow()
{
    if (!m_attached)
        return;
    SetVisible(true);
    clip.gotoAndPlay("show");
    status = STATUS_OPENED;
}

void MenuBase::OnHide()
{
    if (!m_attached)
        return;
    status = STATUS_HIDING;
    // A clip without a hide animation goes at once.
    if (!clip.gotoAndPlay("hide"))
        SetVisible(false);
}
