#pragma once

#include "menus/MenuBase.h"
#include "standin/CallLog.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class GameObject;

// Stand-in for the in-game menu states (the HUD's name state, and the
// states the HUD and the in-game state find by name) until they are built
// on the menu state base: the large-tablet
// resolution switch, and a state as the in-game state reaches it: its name,
// its clip path in its movie, whether it is visible and whether it is
// shown; showing and hiding it are recorded and change both; its texts kept
// aside and redrawn around a glyph-cache rebuild. The movie host finds these
// by name in a registry of their own (MenuManager::FindStateRecords).
class MenuStateRecords : public MenuBase
{
public:
    // Clips then play "Show_Ipad" and "Hide_Ipad" in place of "show" and
    // "hide".
    static bool s_isIpadRes;

    MenuStateRecords() : MenuBase("") {}
    explicit MenuStateRecords(std::string name) : MenuBase(name.c_str()), m_name(std::move(name)), m_clip(m_name) {}

    void OnShow() override
    {
        CallLog::Record("MenuBase::OnShow " + m_name);
        m_visible = true;
        m_shown = true;
    }
    void OnHide() override
    {
        CallLog::Record("MenuBase::OnHide " + m_name);
        m_visible = false;
        m_shown = false;
    }
    // The post-load hook, run when every state of the movies was added:
    // the base state has nothing to prepare but notes that it ran.
    void OnLoaded() { m_loaded = true; }
    // Stops the state's clip (recorded).
    void Freeze() { CallLog::Record("MenuBase::Freeze " + m_name); }
    // Lets the state's clip run again after a pause (recorded).
    void Resume() override { CallLog::Record("MenuBase::Resume " + m_name); }
    // A method of the state's clip called without arguments, and the
    // state's command operation (both recorded).
    void InvokeClipMethod(const std::string& method)
    {
        CallLog::Record("MenuBase::InvokeClipMethod " + m_name + " " + method);
    }
    // A method of the state's clip with its arguments as text, separated by
    // spaces (recorded).
    void InvokeClipMethod(const std::string& method, const std::string& arguments)
    {
        CallLog::Record("MenuBase::InvokeClipMethod " + m_name + " " + method + " " + arguments);
    }
    // The five world-marker slots of the display-name state: target, icon,
    // label string id and whether each shows; out-of-range slots are
    // ignored. Every change is recorded.
    static constexpr std::int32_t kMarkerCount = 5;
    struct Marker
    {
        const GameObject* target = nullptr;
        std::int32_t icon = -1;
        std::int32_t label = -1;
        bool visible = false;
    };
    void SetMarker(std::int32_t slot, const GameObject* target, std::int32_t icon, std::int32_t label, bool visible)
    {
        CallLog::Record("MenuDisplayName::SetMarker " + std::to_string(slot) + " " + std::to_string(icon) + " " +
                        std::to_string(label) + (visible ? " shown" : " hidden"));
        if (slot >= 0 && slot < kMarkerCount)
            m_markers[slot] = Marker{target, icon, label, visible};
    }
    void ShowMarker(std::int32_t slot) { SetMarkerVisible(slot, true); }
    void HideMarker(std::int32_t slot) { SetMarkerVisible(slot, false); }
    void ShowAllMarkers()
    {
        CallLog::Record("MenuDisplayName::ShowAllMarkers");
        for (Marker& marker : m_markers)
            marker.visible = true;
    }
    void HideAllMarkers()
    {
        CallLog::Record("MenuDisplayName::HideAllMarkers");
        for (Marker& marker : m_markers)
            marker.visible = false;
    }
    void ResetMarkers()
    {
        CallLog::Record("MenuDisplayName::ResetMarkers");
        for (Marker& marker : m_markers)
            marker = Marker();
    }
    const Marker& GetMarker(std::int32_t slot) const { return m_markers[slot >= 0 && slot < kMarkerCount ? slot : 0]; }
    // The lock mark over the names: up to three highlighted objects, the
    // reticle's lockable targets of this frame; the reticle clears them at
    // the start of its step. A fourth mark is not kept. Every change is
    // recorded.
    static constexpr std::int32_t kHighlightCount = 3;
    void MarkLocked(const GameObject* object)
    {
        CallLog::Record("MenuDisplayName::MarkLocked");
        if (!object || IsMarkedLocked(object))
            return;
        for (const GameObject*& entry : m_highlights)
            if (!entry) {
                entry = object;
                return;
            }
    }
    void ClearHighlights()
    {
        CallLog::Record("MenuDisplayName::ClearHighlights");
        for (const GameObject*& entry : m_highlights)
            entry = nullptr;
    }
    bool IsMarkedLocked(const GameObject* object) const
    {
        return object && std::find(std::begin(m_highlights), std::end(m_highlights), object) != std::end(m_highlights);
    }
    void Command(const std::string& command, const std::string& argument)
    {
        CallLog::Record("MenuBase::Command " + m_name + " " + command + " \"" + argument + "\"");
    }
    // The state's glyph texts swapped in (save) or its texts taken back,
    // and its text fields laid out again (both recorded).
    void SwapGlyphTexts(TextStore&, bool save) override
    {
        CallLog::Record("MenuBase::SwapGlyphTexts " + m_name + (save ? " true" : " false"));
    }
    void RefreshTexts() override { CallLog::Record("MenuBase::RefreshTexts " + m_name); }
    // A state's per-frame step: the stand-in's states have no timeline to run.
    void Update(std::int32_t) override {}
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsShown() const { return m_shown; }

    // ---- What the HUD asks of its name state (each call recorded as
    // "MenuBase::<operation> <state>" and its arguments).
    // The name state: its set-up for a world's characters (by the world's
    // address being there or not), a character's health bar, every name
    // hidden, the objective marker on an object with its text, or cleared.
    void SetupNames(const void* world) { Note("SetupNames", world ? "world" : "none"); }
    void UpdateHealthBar(const std::string& character) { Note("UpdateHealthBar", character); }
    void HideAllNames() { Note("HideAllNames", ""); }
    void SetObjectiveMarker(const std::string& object, const std::string& text)
    {
        Note("SetObjectiveMarker", object + " \"" + text + "\"");
    }
    void ClearObjectiveMarker() { Note("ClearObjectiveMarker", ""); }
    const std::string& GetName() const { return m_name; }
    const std::string& GetClip() const { return m_clip; }

    std::string m_name;
    std::string m_clip;
    bool m_visible = false;
    bool m_shown = false;
    // Whether the post-load hook ran.
    bool m_loaded = false;

private:
    void SetMarkerVisible(std::int32_t slot, bool visible)
    {
        CallLog::Record(std::string(visible ? "MenuDisplayName::ShowMarker " : "MenuDisplayName::HideMarker ") +
                        std::to_string(slot));
        if (slot >= 0 && slot < kMarkerCount)
            m_markers[slot].visible = visible;
    }
    Marker m_markers[kMarkerCount];
    const GameObject* m_highlights[kHighlightCount] = {};
    void Note(const char* operation, const std::string& detail)
    {
        CallLog::Record(std::string("MenuBase::") + operation + " " + m_name + (detail.empty() ? "" : " " + detail));
    }
};
