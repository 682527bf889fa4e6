#pragma once

#include "menus/MenuBase.h"
#include "vantle/render/CharacterHandle.h"
#include "zanith/core/vector3d.h"

#include <cstdint>
#include <string>
#include <vector>

class Character;
class GameObject;
class Hud;
class Objective;
class World;

// The HUD movie's in-game state "ALLIESNAME": the names over the other
// characters (each with a health bar, and in a match a rank icon), the label
// of the clickable object the HUD offers, and the objective and lock-on
// markers that follow objects of the world. In single player one name shows
// at a time, that of the named character under the reticle, beside the
// reticle; in a match every visible ally and every enemy the player can make
// out gets a name over its head. Its update also tells the HUD whether the
// reticle is on a friend. The geometry shared by names and markers (screen
// to movie conversion, placement on screen, at a side, behind the camera,
// and the fade with distance) is here too.
class MenuDisplayName : public MenuBase
{
public:
    static constexpr std::int32_t kSelectPeriod = 75;
    static constexpr std::int32_t kSinglePlayerWidgets = 5;
    static constexpr std::int32_t kMultiplayerWidgets = 9;
    static constexpr std::int32_t kObjectiveMarkers = 5;
    static constexpr std::int32_t kLockOnMarkers = 3;
    static constexpr std::int32_t kMarkerCount = kObjectiveMarkers + kLockOnMarkers;
    // The most the clickable label holds while it shows its glyph texts.
    static constexpr std::size_t kClickableGlyphBytes = 1135;
    static constexpr std::int32_t kClickableGlyphKeys = 25;

    // Where a marker clip goes and its edge pose ("SetObjectiveFrame"'s
    // second argument): 0 no arrow, 1 to 10 a growing left arrow, 20 behind
    // (pointing down), 30 fully right, 31 to 40 a shrinking right arrow.
    struct MarkerPlacement
    {
        float m_movieX = 0.0f;
        float m_movieY = 0.0f;
        float m_screenX = 0.0f;
        float m_screenY = 0.0f;
        std::int32_t m_edgeFrame = 0;
    };
    // The band markers are kept in (pixels): the screen, and its safe
    // margins on a second screen.
    struct MarkerArea
    {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t marginX = 0;
        std::int32_t marginY = 0;
    };
    // Entries 0 to 4 objective markers, 5 to 7 lock-on markers. The text is
    // the marker's own copy, so a reloaded string table cannot take it away.
    struct MarkerEntry
    {
        GameObject* m_target = nullptr;
        bool m_shown = false;
        bool m_showDistance = false;
        bool m_fadeWithDistance = false;
        GameObject* m_linkObject = nullptr;
        bool m_actionShown = false;
        std::int32_t m_lastMetres = 0;
        std::int32_t m_kind = -1;
        vantle::CharacterHandle m_clip;
        MarkerPlacement m_placement;
        std::string m_text;
        bool m_hasText = false;
        std::int32_t m_carried = 0;
    };
    struct AllyName;
    // One name clip of the movie, lent to at most one record at a time.
    struct NameWidget
    {
        vantle::CharacterHandle m_clip;
        vantle::CharacterHandle m_healthBar;
        vantle::CharacterHandle m_healthMask;
        bool m_inUse = false;
        // The record whose texts the clip shows; null forces a new set-up.
        const AllyName* m_owner = nullptr;
    };
    // One named character of the world other than the player.
    struct AllyName
    {
        Character* m_character = nullptr;
        NameWidget* m_widget = nullptr;
        bool m_shown = false;
        bool m_wanted = false;
    };

    explicit MenuDisplayName(Hud* hud);
    ~MenuDisplayName() override;

    // Rebuilds the list of named characters of the world and binds the
    // movie's name clips of this kind of level (the others are hidden), the
    // clickable label and the lock-on marker clips.
    void Refresh(World* world);
    // Every shown name is set up again at the next display pass.
    void ResetNames();
    void UpdateHealthBar(Character* character);
    void SetupName(AllyName& ally);

    void Update(std::int32_t milliseconds) override;
    void Pause() override;
    void Resume() override;
    void SwapGlyphTexts(TextStore& store, bool save) override;

    // ---- Objective markers (index 0 to 4; any other index is ignored with a
    // log line) and lock-on markers.
    void SetTarget(std::int32_t index, GameObject* target, std::int32_t kind, const char* text, bool showDistance);
    // SetTarget with the objective's target and no distance, then from its
    // record: the distance text, the fade with distance and the object tied
    // to it that offers the action button beside the marker (by name, in
    // the world's objects).
    void SetTargetFromObjective(std::int32_t index, std::int32_t kind, const char* text, const Objective* objective);
    void ShowTarget(std::int32_t index);
    void HideTarget(std::int32_t index);
    void ShowAllTargets();
    void HideAllTargets();
    void ClearTarget(std::int32_t index);
    void ClearAllTargets();
    void AddLockOnTarget(GameObject* target);
    void ClearLockOnTargets();
    // Places the switched-on objective markers (their distance texts and
    // edge poses) and the held lock-on markers, once per frame.
    void UpdateTargets();
    void UpdateLockOnTargets();

    // ---- Placement. A screen point (pixels) into the HUD movie's
    // coordinates, in place.
    void ScreenToMovie(float& x, float& y) const;
    void PlaceOnScreen(MarkerPlacement& placement, float x, float y, std::int32_t xShift, std::int32_t yMargin) const;
    void PlaceAtSide(MarkerPlacement& placement, float x, float y) const;
    void PlaceBehind(MarkerPlacement& placement, const zanith::core::vector3df& point) const;
    // The placement for a known heading difference (degrees, -180 to 180
    // after the wrap), which PlaceBehind computes from the camera.
    void PlaceAtHeading(MarkerPlacement& placement, float diff) const;
    float GetDistanceAlpha(const GameObject* object) const;
    // The marker band of this frame.
    MarkerArea GetMarkerArea() const;
    // The heading of a ground vector in degrees (0 up to 360).
    static double Heading(float dx, float dz);

    const std::vector<AllyName>& GetAllies() const { return m_allies; }
    const NameWidget* GetWidgets() const { return m_widgets.empty() ? nullptr : m_widgets.data(); }
    const MarkerEntry& GetMarker(std::int32_t index) const;

    std::int32_t m_selectTimer = 0;
    std::int32_t m_selectPeriod = kSelectPeriod;
    std::int32_t m_widgetCount = 0;
    std::int32_t m_fadeNearSq = 1000000;
    std::int32_t m_fadeFarSq = 6250000;
    bool m_markersOnTurret = false;

private:
    bool InMatch() const;
    bool MultiplayerLayout() const;
    // The characters of the world that is current now; records of another
    // world or of characters that left it are dropped first.
    void DropDepartedCharacters();
    void DropDepartedTargets();
    AllyName* FindAlly(const Character* character);
    NameWidget* AllocWidget();
    void FreeWidget(NameWidget* widget);
    void Select(bool namesAllowed, bool multiplayer, Character* player);
    void Display(bool multiplayer, bool alive, const MarkerArea& area);
    vantle::CharacterHandle FindInMovie(const std::string& path) const;
    vantle::CharacterHandle FindBelowClip(const std::string& path) const;
    vantle::RenderFX* HudMovie() const;
    static bool ValidObjectiveIndex(std::int32_t index, const char* operation);

    Hud* m_hud = nullptr;
    World* m_world = nullptr;
    std::vector<NameWidget> m_widgets;
    std::vector<AllyName> m_allies;
    MarkerEntry m_markers[kMarkerCount];
    vantle::CharacterHandle m_clickableLabel;
};
