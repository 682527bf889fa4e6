/*
 * Keeps the marker clips of the HUD movie in step with the world objects they point at. An
 * objective marker is filled by SetTarget, which looks up its clip, and is switched on by
 * ShowTarget; from then on UpdateTargets projects the object to the screen each frame, picks
 * on-screen, side or behind placement, and sends position, text and frame to the clip. Lock-on
 * markers share the same entry array but are handed out by first free slot and only get a
 * position. Entries hold bare object pointers, so DropDepartedTargets has to run before the
 * updates read them.
 */
#include "menus/MenuDisplayName.h"

#include <cmath>
#include <cstdio>

#include "characters/Character.h"
#include "hud/HUDControl.h"
#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "menus/MenuManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "records/ObjectivePure.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/video/IVideoDriver.h"
#include "vantle/script/ASValue.h"
#include "weapons/Objective.h"
#include "world/World.h"

namespace {

using zanith::core::vector3df;

// The format must take exactly one int. A name longer than 31 characters would be cut by snprintf,
// not overflow the buffer.
std::string MarkerClipName(const char* format, std::int32_t index)
{
    char name[32];
    std::snprintf(name, sizeof(name), format, static_cast<int>(index));
    return name;
}

// How high a marker floats over its anchor: flags and the raised kinds, and
// any object in a match; a carrier's marker over its eyes.
constexpr float kRaisedKindLift = 300.0f;
constexpr float kMatchLift = 100.0f;
constexpr float kCarrierLift = 30.0f;
// Undoes half of the 300 lift when the distance of kinds 2 and 3 is measured, so the metres refer
// to a point 150 above the object's position and not to the floating marker.
constexpr float kFlagDistanceLift = 150.0f;
// Vertical margins handed to PlaceOnScreen: the first for a marker over a humanoid carrier, the
// second for every other objective marker.
constexpr std::int32_t kCarriedMargin = 7;
constexpr std::int32_t kPlainMargin = -10;
// Close to invisible, yet the clip stays visible to the movie while the game is paused.
constexpr float kOverlayAlpha = 0.001f;
// The marker frame shown while the HUD's action button sits beside it, and
// the clip state that releases the button.
constexpr std::int32_t kActionFrame = 44;
constexpr std::int32_t kReleasedState = 5;

// The character flag that puts a lock-on marker on its marker node.
constexpr std::uint32_t kLockOnAtMarkerNode = 0x2000;

// Kinds 0, 1 and 4 to 7 are not raised, nor is 44, the frame number reserved for the action
// button.
bool RaisedKind(std::int32_t kind) { return kind == 2 || kind == 3 || (kind >= 8 && kind <= 43); }

void MenuDisplayNameMarkersInvoke(vantle::CharacterHandle& clip, const char* method, const vantle::ASValue* arguments,
                                  std::int32_t count)
{
    if (clip.isValid())
        clip.invokeMethod(vantle::String(method), arguments, count);
}

} // namespace

// Takes the whole array, lock-on entries included. A bad index yields a shared empty entry (null
// target, kind -1), so callers get a reference they can read without checking.
const MenuDisplayName::MarkerEntry& MenuDisplayName::GetMarker(std::int32_t index) const
{
    static const MarkerEntry none;
    return index >= 0 && index < kMarkerCount ? m_markers[index] : none;
}

// Also refuses 5 to 7: those entries exist in the array but belong to the lock-on markers, which
// have no public index.
bool MenuDisplayName::ValidObjectiveIndex(std::int32_t index, const char* operation)
{
    if (index >= 0 && index < kObjectiveMarkers)
        return true;
    AKLogger::Log(AKLP_MENU, 2, "MenuDisplayName::%s: no objective marker %d\n", operation, static_cast<int>(index));
    return false;
}

// Leaves the marker switched off even if it was on before; ShowTarget has to follow. Until then
// UpdateTargets keeps the clip hidden. A null text is stored as an empty string, with m_hasText
// telling the two apart.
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
    // With zero stored, the first update that measures another whole distance writes the text.
    entry.m_lastMetres = 0;
    vantle::ASValue label[2];
    label[0].setString(vantle::String(entry.m_text.c_str()));
    label[1].setString(vantle::String(""));
    MenuDisplayNameMarkersInvoke(entry.m_clip, "SetObjectiveString", label, 2);
    vantle::ASValue carried;
    carried.setNumber(entry.m_carried);
    MenuDisplayNameMarkersInvoke(entry.m_clip, "SetObjectiveType", &carried, 1);
    entry.m_shown = false;
}

void MenuDisplayName::SetTargetFromObjective(std::int32_t index, std::int32_t kind, const char* text,
                                             const Objective* objective)
{
    if (!ValidObjectiveIndex(index, "SetTargetFromObjective"))
        return;
    // Has to come first: SetTarget resets the distance flag and the linked object, which the
    // record then fills in. Without an objective the target is null, so ShowTarget will refuse the
    // marker.
    SetTarget(index, objective ? objective->m_target : nullptr, kind, text, false);
    const Structs::ObjectivePure* record = objective ? objective->GetRecord() : nullptr;
    if (record == nullptr)
        return;
    MarkerEntry& entry = m_markers[index];
    entry.m_showDistance = record->showDistance != 0;
    entry.m_fadeWithDistance = record->fadeWithDistance != 0;
    World* world = Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr;
    if (record->markerLinkName != nullptr && world != nullptr && world->m_objectManager != nullptr)
        entry.m_linkObject = world->m_objectManager->FindObjectByName(record->markerLinkName);
}

// Does nothing without a target or a valid clip, so m_shown turns true only for a marker that can
// be drawn.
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

// With the kind at -1 and no target, UpdateTargets skips the entry altogether and no longer hides
// its clip, so the clip must be hidden here.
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

// A slot is free when m_shown is false. With all three held, a further target is dropped silently;
// the same object added twice takes two slots.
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

// Entries without a target are skipped. When the projection fails, the marker keeps its last
// position, as it does off the screen's width.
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
        // A character that asks for it is locked on at its marker node;
        // any other object at its scene node, or its position while it has
        // none.
        vector3df point = target->GetPosition();
        const auto* character = dynamic_cast<const Character*>(target);
        if (character != nullptr && (character->m_flags & kLockOnAtMarkerNode) != 0 && character->markerNode != nullptr)
            point = character->markerNode->getAbsolutePosition();
        else if (target->m_sceneObject != nullptr && target->m_sceneObject->GetRootNode() != nullptr)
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

// Held pointers are only compared by address with the live object list, not followed, so this
// works even when their objects are already destroyed. Without a world or object manager nothing
// is found and every marker is released.
void MenuDisplayName::DropDepartedTargets()
{
    // The markers do not own their objects: one that left the level (or a
    // level that went) frees its marker before anything reads it.
    World* world = Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr;
    const GameObjectManager* objects = world ? world->m_objectManager : nullptr;
    bool found[kMarkerCount] = {};
    bool anyHeld = false;
    for (std::int32_t i = 0; i < kMarkerCount; ++i)
        anyHeld = anyHeld || m_markers[i].m_target != nullptr || m_markers[i].m_linkObject != nullptr;
    if (!anyHeld)
        return;
    bool linkFound[kMarkerCount] = {};
    for (const GameObject* object = objects ? objects->GetHead() : nullptr; object != nullptr; object = object->m_next)
        for (std::int32_t i = 0; i < kMarkerCount; ++i) {
            found[i] = found[i] || m_markers[i].m_target == object;
            linkFound[i] = linkFound[i] || m_markers[i].m_linkObject == object;
        }
    for (std::int32_t i = 0; i < kMarkerCount; ++i) {
        MarkerEntry& entry = m_markers[i];
        // The link is released independently of the target: a marker whose linked object left goes
        // on, just without the action button.
        if (entry.m_linkObject != nullptr && !linkFound[i])
            entry.m_linkObject = nullptr;
        if (entry.m_target == nullptr || found[i])
            continue;
        entry.m_target = nullptr;
        entry.m_shown = false;
        if (i < kObjectiveMarkers)
            entry.m_kind = -1;
        if (entry.m_clip.isValid())
            entry.m_clip.setVisible(false);
    }
}

// Works in order for each marker: anchor point, projection, placement, then texts, action button
// and frame. Targets are read directly, so departed ones must have been dropped beforehand.
void MenuDisplayName::UpdateTargets()
{
    Gameplay* gameplay = Gameplay::s_instance;
    World* world = gameplay ? gameplay->m_world : nullptr;
    CustomSceneManager* scene = world ? world->m_sceneManager : nullptr;
    auto* player = m_hud ? dynamic_cast<Character*>(m_hud->GetPlayer()) : nullptr;
    const bool alive = player != nullptr && player->health > 0.0f;
    const GameSettings* settings = GameSettings::GetInstance();
    const bool arrows = settings == nullptr || settings->objectiveArrow;
    const bool onTurret = player != nullptr && player->mountedOnTurret != 0;
    const bool overlay = gameplay != nullptr && gameplay->m_paused;

    // The band a marker counts as on screen in: the viewport, or the second
    // screen's mode inside its margins.
    const MenuManager* menus = MenuManager::GetInstance();
    const Application* application = Application::s_instance;
    const zanith::video::IVideoDriver* driver = application ? application->GetVideoDriver() : nullptr;
    const bool secondScreen = menus != nullptr && menus->m_secondScreen && driver != nullptr;
    std::int32_t width = 0;
    std::int32_t margin = 0;
    if (secondScreen) {
        width = static_cast<std::int32_t>(driver->getSecondaryScreenWidth());
        // Whole pixels, rounded down: a width of 1280 with 5 percent gives 64, so x counts as on
        // screen strictly between 64 and 1216.
        margin = menus->m_tvMarginPercent * width / 100;
    } else {
        width = GetMarkerArea().width;
    }

    for (std::int32_t i = 0; i < kObjectiveMarkers; ++i) {
        MarkerEntry& entry = m_markers[i];
        GameObject* target = entry.m_target;
        if (entry.m_kind == -1 || target == nullptr)
            continue;
        // Only the clip is hidden here. m_shown stays as it was, so a marker suppressed by a
        // cutscene, the setting or a turret comes back by itself.
        if (!entry.m_shown || Hud::IsPlayerInCutscene() || !arrows || (onTurret && !m_markersOnTurret)) {
            if (entry.m_clip.isValid())
                entry.m_clip.setVisible(false);
            continue;
        }
        vector3df p = target->GetPosition();
        GameObject* holder = target->m_owner;
        auto* carrier = holder != nullptr && holder->IsCharacterOrVehicle() ? dynamic_cast<Character*>(holder) : nullptr;
        // Covers an object picked up after SetTarget. The value goes only from 0 to 1 here;
        // SetTarget alone computes it afresh.
        if (entry.m_carried == 0 && carrier != nullptr)
            entry.m_carried = 1;
        const bool humanCarrier = entry.m_carried == 1 && carrier != nullptr && carrier->IsHumanoid();
        // The raised kinds win over a carrier. The moved point is used for the projection, for
        // PlaceBehind and for the distance below.
        if (RaisedKind(entry.m_kind))
            p.Y += kRaisedKindLift;
        else if (entry.m_carried == 1 && humanCarrier)
            p = carrier->GetEyePosition() + vector3df(0.0f, kCarrierLift, 0.0f);
        else if (entry.m_carried == 0 && InMatch())
            p.Y += kMatchLift;

        float s[2] = {-1.0f, -1.0f};
        // Both coordinates at -1 stand for "no projection". They are written again because the
        // failed call may have changed them.
        if (scene == nullptr || !scene->ProjectToScreen(p, s, true)) {
            s[0] = -1.0f;
            s[1] = -1.0f;
        }
        // The -1 mark must survive the scaling: at a scale of 1.5 it would become -1.5, and the
        // marker would be placed at a side instead of behind.
        if (secondScreen)
            for (float& coordinate : s)
                if (coordinate != -1.0f)
                    coordinate *= menus->m_secondScreenScale;
        const float alpha = entry.m_fadeWithDistance ? GetDistanceAlpha(target) : 1.0f;
        // A dead or absent player hides the clip while placement goes on, so the marker is in the
        // right spot once the player lives again.
        if (entry.m_clip.isValid())
            entry.m_clip.setVisible(alive);
        const std::int32_t yMargin = humanCarrier ? kCarriedMargin : kPlainMargin;
        // The action button sits only beside a marker on screen.
        bool showAction = false;
        if (s[0] == -1.0f && s[1] == -1.0f) {
            PlaceBehind(entry.m_placement, p);
        } else if (s[0] > static_cast<float>(margin) && s[0] < static_cast<float>(width - margin)) {
            PlaceOnScreen(entry.m_placement, s[0], s[1], 0, yMargin);
            showAction = entry.m_linkObject != nullptr;
        } else {
            PlaceAtSide(entry.m_placement, s[0], s[1]);
        }
        if (entry.m_clip.isValid()) {
            entry.m_clip.setPosition(entry.m_placement.m_movieX, entry.m_placement.m_movieY);
            entry.m_clip.setAlpha(overlay ? kOverlayAlpha : alpha);
        }

        // Sends both lines of the marker: its own text, then the distance, or an empty string to
        // make room for the button.
        const auto label = [&](const char* second) {
            vantle::ASValue strings[2];
            strings[0].setString(vantle::String(entry.m_text.c_str()));
            strings[1].setString(vantle::String(second));
            MenuDisplayNameMarkersInvoke(entry.m_clip, "SetObjectiveString", strings, 2);
        };
        HUDControl* action = m_hud != nullptr ? m_hud->GetActionControl(0) : nullptr;
        const bool linkActive =
            entry.m_linkObject != nullptr && (entry.m_linkObject->m_flags & GameObject::kFlagEnabled) != 0;
        const bool actionVisible = action != nullptr && action->m_visible;
        // Hands the shared action control back: its clip is put in the released state before it is
        // hidden, and the marker forgets it.
        const auto release = [&] {
            if (action != nullptr) {
                action->SetClipState(kReleasedState, 0);
                action->SetVisible(false);
            }
            entry.m_actionShown = false;
        };
        std::int32_t frameKind = entry.m_kind;
        if (entry.m_showDistance || showAction) {
            // Taken before release() can clear the flag. If the button goes while the distance is
            // still 12 metres, the blanked text has to be written again although the number did
            // not change.
            const bool before = entry.m_actionShown;
            // The distance in whole metres: it changes the text only when
            // the whole metres change.
            std::int32_t metres = entry.m_lastMetres;
            if (scene != nullptr) {
                const vector3df c = scene->GetActiveCameraPosition();
                float dy = c.Y - p.Y;
                // With the object at height 0 and the camera at 200, p.Y is 300 and dy is -100;
                // adding 150 gives 50, the height over the point at 150.
                if (entry.m_kind == 2 || entry.m_kind == 3)
                    dy += kFlagDistanceLift;
                const float dist = std::sqrt((c.X - p.X) * (c.X - p.X) + dy * dy + (c.Z - p.Z) * (c.Z - p.Z));
                // 100 world units make a metre, and the half rounds to the nearest: 1240 units
                // give 12.9 and so 12, 1260 give 13.1 and so 13.
                const float metresF = dist * 0.01f + 0.5f;
                // Converting a float beyond the int range is undefined, so the limit is tested
                // first. A NaN fails the comparison too and ends at the upper value.
                metres = metresF < 2.0e9f ? static_cast<std::int32_t>(metresF) : 2000000000;
            }
            // Set when the second line was blanked for the button this frame, which keeps the
            // distance from being written over it.
            bool labelled = false;
            if (showAction && linkActive && actionVisible) {
                // Without a button assigned (a negative value), a button already beside the marker
                // keeps the distance blank, while a marker that has none yet falls through to its
                // distance text.
                if (m_hud->GetActionButton(0) >= 0) {
                    // Beside the marker, in the layout's units.
                    action->SetPosition(HUDControl::Vector(m_hud->m_uiScaleX * entry.m_placement.m_screenX,
                                                           m_hud->m_uiScaleY * entry.m_placement.m_screenY));
                    action->Activate();
                    action->SetVisible(true);
                    entry.m_actionShown = true;
                    label("");
                    labelled = true;
                } else if (entry.m_actionShown) {
                    label("");
                    labelled = true;
                }
            } else if (entry.m_actionShown || (!showAction && linkActive && actionVisible)) {
                // Reached when the button was up and its conditions ended, or when the marker left
                // the screen while the linked object is enabled and the control is still visible.
                release();
            }
            if (!labelled && (metres != entry.m_lastMetres || before) && entry.m_showDistance) {
                entry.m_lastMetres = metres;
                // Room enough for the longest text, "2000000000 m", which takes 13 bytes with its
                // terminator.
                char distance[24];
                std::snprintf(distance, sizeof(distance), "%d m", static_cast<int>(metres));
                label(distance);
            }
            frameKind = entry.m_actionShown ? kActionFrame : entry.m_kind;
        } else if (entry.m_actionShown) {
            // The flag stays: the button comes back with the next placement.
            if (action != nullptr)
                action->SetVisible(false);
            frameKind = kActionFrame;
        }
        // Sent every frame, since the edge pose can change while the kind stays the same.
        vantle::ASValue frame[2];
        frame[0].setNumber(frameKind);
        frame[1].setNumber(entry.m_placement.m_edgeFrame);
        MenuDisplayNameMarkersInvoke(entry.m_clip, "SetObjectiveFrame", frame, 2);
    }
}
