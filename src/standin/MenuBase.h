#pragma once

#include "standin/CallLog.h"

#include <string>

// Stand-in for the menus' base class until the menu system is built: the
// large-tablet resolution switch, and a menu state as the in-game state
// reaches it: its name, its clip path in its movie, whether it is visible and
// whether it is shown; showing and hiding it are recorded and change both.
class MenuBase
{
public:
    // Clips then play "Show_Ipad" and "Hide_Ipad" in place of "show" and
    // "hide".
    static bool s_isIpadRes;

    MenuBase() = default;
    explicit MenuBase(std::string name) : m_name(std::move(name)), m_clip(m_name) {}

    void OnShow()
    {
        CallLog::Record("MenuBase::OnShow " + m_name);
        m_visible = true;
        m_shown = true;
    }
    void OnHide()
    {
        CallLog::Record("MenuBase::OnHide " + m_name);
        m_visible = false;
        m_shown = false;
    }
    // Stops the state's clip (recorded).
    void Freeze() { CallLog::Record("MenuBase::Freeze " + m_name); }
    // A method of the state's clip called without arguments, and the
    // state's command operation (both recorded).
    void InvokeClipMethod(const std::string& method)
    {
        CallLog::Record("MenuBase::InvokeClipMethod " + m_name + " " + method);
    }
    void Command(const std::string& command, const std::string& argument)
    {
        CallLog::Record("MenuBase::Command " + m_name + " " + command + " \"" + argument + "\"");
    }
    bool IsVisible() const { return m_visible; }
    bool IsShown() const { return m_shown; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetClip() const { return m_clip; }

    std::string m_name;
    std::string m_clip;
    bool m_visible = false;
    bool m_shown = false;
};
