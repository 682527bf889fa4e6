#include "menus/MenuDisplayName.h"

#include <cstdio>

#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "vantle/script/ASValue.h"
#include "world/World.h"

namespace {

using zanith::core::vector3df;

std::string MarkerClipName(const char* format, std::int32_t index)
{
    char name[32];
    std::snprintf(name, sizeof(name), format, static_cast<int>(index));
    return name;
}

void Invoke(vantle::CharacterHandle& clip, const char* method, const vantle::ASValue* arguments, std::int32_t count)
{
    if (clip.isValid())
        clip.invokeMethod(vantle::String(method), arguments, count);
}

} // namespace

const MenuDisplayName::MarkerEntry& MenuDisplayName::GetMarker(std::int32_t index) const
{
    static const MarkerEntry none;
    return index >= 0 && index < kMarkerCount ? m_markers[index] : none;
}

bool MenuDisplayName::ValidObjectiveIndex(std::int32_t index, const char* operation)
{
    if (index >= 0 && index < kObjectiveMarkers)
        return true;
    AKLogger::Log(AKLP_MENU, 2, "MenuDisplayName::%s: no objective marker %d\n", operation, static_cast<int>(index));
    return false;
}

void MenuDisplayName::SetTarget(std::int32_t index, GameObject* target, std::int32_t kind, const char* text,
                                bool showDistance)
{
    if (!ValidObjectiveIndex(index, "SetTarget"))
        return;
    MarkerEntry& entry = m_markers[index];
    entry.m_kind = kind;
    entry.m_hasText = text != nullptr;
    entry.m_text = text ? text : "";
    entry.m_showDistance = showDistance;
    entry.m_target = target;
    entry.m_actionShown = false;
    entry.m_linkObject = nullptr;
    const GameObject* holder = target ? target->m_owner : nullptr;
    entry.m_carried = holder != nullptr && holder->IsCharacterOrVehicle() ? 1 : 0;
    entry.m_clip = FindBelowClip(MarkerClipName("displayTarget%d", index));
    entry.m_lastMetres = 0;
    vantle::ASValue label[2];
    label[0].setString(vantle::String(entry.m_text.c_str()));
    label[1].setString(vantle::String(""));
    Invoke(entry.m_clip, "SetObjectiveString", label, 2);
    vantle::ASValue carried;
    carried.setNumber(entry.m_carried);
    Invoke(entry.m_clip, "SetObjectiveType", &carried, 1);
    entry.m_shown = false;
}

void MenuDisplayName::ShowTarget(std::int32_t index)
{
    if (!ValidObjectiveIndex(index, "ShowTarget"))
        return;
    MarkerEntry& entry = m_markers[index];
    if (entry.m_shown || !entry.m_clip.isValid() || entry.m_target == nullptr)
        return;
    entry.m_clip.setVisible(true);
    entry.m_shown = true;
}

void MenuDisplayName::HideTarget(std::int32_t index)
{
    if (!ValidObjectiveIndex(index, "HideTarget"))
        return;
    MarkerEntry& entry = m_markers[index];
    if (!entry.m_shown || !entry.m_clip.isValid())
        return;
    entry.m_clip.setVisible(false);
    entry.m_shown = false;
}

void MenuDisplayName::ShowAllTargets()
{
    for (std::int32_t i = 0; i < kObjectiveMarkers; ++i)
        ShowTarget(i);
}

void MenuDisplayName::HideAllTargets()
{
    for (std::int32_t i = 0; i < kObjectiveMarkers; ++i)
        HideTarget(i);
}

void MenuDisplayName::ClearTarget(std::int32_t index)
{
    if (!ValidObjectiveIndex(index, "ClearTarget"))
        return;
    MarkerEntry& entry = m_markers[index];
    entry.m_target = nullptr;
    entry.m_kind = -1;
    entry.m_shown = false;
    entry.m_text.clear();
    entry.m_hasText = false;
    // The clip is looked up afresh: the entry's handle may be from before
    // the movie took the state.
    vantle::CharacterHandle found = FindBelowClip(MarkerClipName("displayTarget%d", index));
    if (found.isValid())
        found.setVisible(false);
}

void MenuDisplayName::ClearAllTargets()
{
    for (std::int32_t i = 0; i < kObjectiveMarkers; ++i)
        ClearTarget(i);
}

void MenuDisplayName::AddLockOnTarget(GameObject* target)
{
    for (std::int32_t i = kObjectiveMarkers; i < kMarkerCount; ++i) {
        MarkerEntry& entry = m_markers[i];
        if (entry.m_shown)
            continue;
        entry.m_target = target;
        entry.m_shown = true;
        if (entry.m_clip.isValid())
            entry.m_clip.setVisible(true);
        return;
    }
}

void MenuDisplayName::ClearLockOnTargets()
{
    for (std::int32_t i = kObjectiveMarkers; i < kMarkerCount; ++i) {
        MarkerEntry& entry = m_markers[i];
        if (!entry.m_shown)
            continue;
        entry.m_target = nullptr;
        entry.m_shown = false;
        if (entry.m_clip.isValid())
            entry.m_clip.setVisible(false);
    }
}

void MenuDisplayName::UpdateLockOnTargets()
{
    World* world = Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr;
    CustomSceneManager* scene = world ? world->m_sceneManager : nullptr;
    if (scene == nullptr)
        return;
    MarkerArea area = GetMarkerArea();
    for (std::int32_t i = kObjectiveMarkers; i < kMarkerCount; ++i) {
        MarkerEntry& entry = m_markers[i];
        GameObject* target = entry.m_target;
        if (!entry.m_shown || target == nullptr)
            continue;
        // The object's scene node, or its position while it has none.
        vector3df point = target->GetPosition();
        if (target->m_sceneObject != nullptr && target->m_sceneObject->GetRootNode() != nullptr)
            point = target->m_sceneObject->GetRootNode()->getAbsolutePosition();
        float s[2] = {-1.0f, -1.0f};
        if (!scene->ProjectToScreen(point, s, true))
            continue;
        // Off the screen's width the marker stays where it was last seen.
        if (s[0] > 0.0f && s[0] < static_cast<float>(area.width)) {
            PlaceOnScreen(entry.m_placement, s[0], s[1], 0, 0);
            if (entry.m_clip.isValid())
                entry.m_clip.setPosition(entry.m_placement.m_movieX, entry.m_placement.m_movieY);
        }
    }
}

