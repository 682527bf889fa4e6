#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "level/CustomSceneManager.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/core/quaternion.h"
#include "zanith/core/vector3d.h"

class ArmoryPreset;
class AttachmentsMP;
class SceneObject;

namespace Structs {
class Grenade;
class MPAttachment;
class MPWeapon;
class Weapon;
class WeaponAttachment;
} // namespace Structs

namespace zanith::scene {
class ICameraSceneNode;
class ISceneNode;
} // namespace zanith::scene
namespace zanith::video {
class IVideoDriver;
} // namespace zanith::video

// The armory menu's 3D weapon viewer: a small scene of its own inside the
// engine's scene manager (the armory room, the shown weapon or grenade with
// its attachments mounted), the cameras it flies between, turning, spinning
// and zooming in free mode, and the per-weapon lists the armory's menu
// natives ask about. The main menu owns one for its whole life; the menu
// movie drives it through natives. Operations that find no scene, no shown
// item or the wrong mode do nothing (or answer false, 0, -1 or null) and log
// nothing. Main thread only.
class Armory3D
{
public:
    // Weapon slots of ShowItem and EquipItem.
    static constexpr std::int32_t kSlotPrimary = 0;
    static constexpr std::int32_t kSlotSecondary = 1;
    static constexpr std::int32_t kSlotGrenade = 2;
    // Attachment categories tracked by the screen marks.
    static constexpr std::int32_t kCategories = 16;
    // Seven ratings and the fire-rate text.
    static constexpr std::int32_t kStatCount = 8;
    static constexpr std::int32_t kViewerResource = 6330;
    static constexpr std::int32_t kTransitionMs = 500;
    static constexpr std::int32_t kSpinMs = 1000;
    static constexpr float kMaxSpin = 0.01f;
    static constexpr float kMaxPitch = 0.7853982f;

    // One step of the turntable for a yaw: the angle d (0 to 360 degrees),
    // the frame (2 degrees each) and the milliseconds past the frame.
    struct TurntableStep
    {
        float degrees;
        std::int32_t frame;
        std::int32_t extraMs;
    };
    struct ScreenPosition
    {
        float x;
        float y;
    };

    Armory3D();
    ~Armory3D();
    Armory3D(const Armory3D&) = delete;
    Armory3D& operator=(const Armory3D&) = delete;

    // ---- Scene and items.
    void CreateScene();
    void ClearScene();
    bool HasScene() const { return m_sceneManager != nullptr; }
    void ShowItem(std::int32_t id, std::int32_t slot);
    void EquipItem(std::int32_t id, std::int32_t slot);
    void ShowEquippedItem();
    void RemoveItem();
    void AddAttachment(std::int32_t attachmentMetatype);
    void RemoveAttachment(std::int32_t attachmentMetatype);

    // ---- View.
    void RotateBy(float dxDegrees, float dyDegrees);
    void Zoom(float factor);
    bool EnableFreeMode(bool enable);
    bool ZoomToAttachment(std::int32_t category);
    void ResetZoomToAttachment();
    // map[category] = the slot's mark on screen (0 to 1 across the viewport);
    // answers how many were stored.
    std::int32_t GetAttachmentScreenPositions(std::map<std::int32_t, ScreenPosition>& out) const;
    zanith::core::aabbox3df GetItemBounds() const;
    void Update(std::int32_t dtMs);
    bool Render();

    // ---- Queries of the armory's lists.
    std::int32_t GetShownItemId() const;
    const std::int32_t* GetCompatibleAttachments(std::int32_t& count) const;
    // Appends to out, at most capacity entries, the shown weapon's
    // compatible attachments of the category; count is the number written.
    void GetCompatibleAttachmentsForCategory(std::int32_t category, std::int32_t* out, std::int32_t capacity,
                                             std::int32_t& count) const;
    bool IsAttachmentMounted(std::int32_t metatype) const;
    const Structs::MPAttachment* GetAttachmentRecord(std::int32_t metatype) const;
    std::int32_t GetMountedAttachmentCount(std::int32_t weaponId) const;
    std::int32_t GetShownMountedAttachmentCount() const;
    std::int32_t GetMountedAttachment(std::int32_t weaponId, std::int32_t i) const;
    std::int32_t GetShownMountedAttachment(std::int32_t i) const;
    std::int32_t GetItemCountForSlot(std::int32_t slot) const;
    std::int32_t GetItemIdForSlot(std::int32_t n, std::int32_t slot) const;
    std::int32_t GetWeaponCountForClass(std::int32_t weaponClass) const;
    std::int32_t GetWeaponIdForClass(std::int32_t weaponClass, std::int32_t n) const;
    const Structs::Weapon* GetWeaponRecord(std::int32_t weaponId) const;
    std::int32_t GetWeaponSlotKind(std::int32_t weaponId) const;
    const Structs::Grenade* GetGrenadeRecord(std::int32_t grenadeId) const;
    // Ratings 1 to 7 clamped to 1..10, then the fire-rate text; all 0 when
    // the weapon or its record is unknown.
    void GetWeaponStats(std::int32_t n, std::int32_t slot, std::int32_t out[kStatCount]) const;
    void GetStatsWithAttachment(std::int32_t metatype, std::int32_t out[kStatCount]) const;
    // The armory's save: the equipped item shown again, then written into
    // the current profile's current loadout. False without a shown item or
    // a loadout.
    bool SaveShownItemToLoadout();

    // ---- What the menus and the light read.
    float GetYaw() const { return m_yaw; }
    // The armory light turns with the weapon: the yaw as 0 to 2 pi.
    float GetLightAngle() const;
    float GetPitch() const { return m_pitch; }
    bool IsFreeMode() const { return m_freeMode; }
    bool IsTransitionRunning() const { return m_transitionRunning != 0; }
    // The camera is on a zone's close-up: neither the base (or default)
    // camera nor the free camera is the active one.
    bool IsAttachmentZoomActive() const;
    // The movie's request for the attachments' marks: the first frame of the
    // fixed view at rest, with an item shown and no close-up, hands the
    // viewer to the answer, once (the menus send the marks to their movie).
    using PositionsAnswer = std::function<void(Armory3D&)>;
    void RequestAttachmentPositions(PositionsAnswer answer) { m_positionsAnswer = std::move(answer); }
    float GetTransitionProgress() const { return m_transitionProgress; }
    std::int32_t GetSpinTime() const { return m_spinTime; }
    float GetSpinVelocityYaw() const { return m_spinYaw; }
    float GetSpinVelocityPitch() const { return m_spinPitch; }
    zanith::scene::ICameraSceneNode* GetActiveCamera() const { return m_activeCamera; }
    zanith::scene::ICameraSceneNode* GetFreeCamera() const { return m_freeCamera; }
    SceneObject* GetShownModel() const;
    // The driver the viewer draws with: the scene manager's, else the
    // application's; null without either.
    zanith::video::IVideoDriver* GetVideoDriver() const;
    float GetShownBaseFov() const;

    // The turntable arithmetic of a yaw in -pi..pi, in single precision.
    static TurntableStep TurntableFor(float yaw);
    // The slot of a native's slot name: 0 "primary", 1 "secondary",
    // 2 "grenade", -1 for any other name (or none).
    static std::int32_t SlotFromName(const char* name);
    // The rating arithmetic: below 2 becomes 1, above 9 becomes 10.
    static std::int32_t ClampRating(std::int32_t value);

private:
    struct AttachmentItem
    {
        std::unique_ptr<Structs::WeaponAttachment> record;
        std::unique_ptr<SceneObject> model;
        zanith::scene::ISceneNode* node = nullptr;
    };
    struct Entry
    {
        Entry();
        ~Entry();
        Entry(Entry&&) noexcept;
        Entry& operator=(Entry&&) noexcept;
        std::unique_ptr<Structs::Weapon> weapon;
        std::unique_ptr<Structs::Grenade> grenade;
        std::unique_ptr<SceneObject> model;
        float baseFov = 1.0f;
        std::int32_t slotKind = 0;
        std::vector<std::int32_t> compatible;
        std::vector<AttachmentItem> mounted;
    };

    static std::unique_ptr<Structs::WeaponAttachment> ReadAttachment(std::int32_t metatype);
    void ReadWeapons(const std::vector<std::int32_t>& metatypes, const ArmoryPreset* loadout);
    void ReadGrenades(const std::vector<std::int32_t>& metatypes, const ArmoryPreset* loadout);
    static void AddDefaultAttachments(Entry& entry);
    Entry* FindWeapon(std::int32_t weaponId) const;
    Entry* ShownWeapon() const;
    void UnloadShownModel();
    void LoadAttachmentModels();
    void UnloadAttachments(bool removeItems);
    void RemoveMountedOnNode(zanith::scene::ISceneNode* node);
    zanith::scene::ISceneNode* CentringNode() const;
    void CentreModel();
    void ApplyRotation();
    void RunSpin(std::int32_t dt);
    void StartTransition(zanith::scene::ICameraSceneNode* target, bool recentre);
    void StepTransition(std::int32_t dt);
    void FollowFreeCamera();
    zanith::scene::ICameraSceneNode* BaseOrDefaultCamera() const;
    void MakeActive(zanith::scene::ICameraSceneNode* camera);
    void AddModifiers(const Structs::WeaponAttachment& attachment, std::int32_t out[kStatCount]) const;
    static void StartStats(const Structs::MPWeapon* weapon, std::int32_t out[kStatCount]);
    static void ClampStats(std::int32_t out[kStatCount]);
    void DropUnusedResources() const;

    std::unique_ptr<AttachmentsMP> m_attachments;
    // Held while the scene exists, so that a scene torn down late (by the
    // destructor at exit) still has its scene manager.
    boost::intrusive_ptr<CustomSceneManager> m_sceneManager;
    std::unique_ptr<SceneObject> m_room;
    Entry* m_current = nullptr;
    std::int32_t m_equippedPrimary = -1;
    std::int32_t m_equippedSecondary = -1;
    std::int32_t m_equippedGrenade = -1;
    zanith::scene::ISceneNode* m_loopNode = nullptr;
    zanith::scene::ISceneNode* m_freeCameraTarget = nullptr;
    zanith::scene::ISceneNode* m_boundsNode = nullptr;
    zanith::scene::ISceneNode* m_anchorLeft = nullptr;
    zanith::scene::ISceneNode* m_anchorCentre = nullptr;
    zanith::scene::ISceneNode* m_anchor = nullptr;
    zanith::scene::ISceneNode* m_previousAnchor = nullptr;
    zanith::scene::ICameraSceneNode* m_defaultCamera = nullptr;
    zanith::scene::ICameraSceneNode* m_baseCamera = nullptr;
    zanith::scene::ICameraSceneNode* m_freeCamera = nullptr;
    zanith::scene::ICameraSceneNode* m_activeCamera = nullptr;
    zanith::scene::ICameraSceneNode* m_transitionTarget = nullptr;
    zanith::core::CMatrix4 m_startMatrix;
    zanith::core::CMatrix4 m_targetMatrix;
    zanith::core::vector3df m_startPosition;
    zanith::core::vector3df m_targetPosition;
    float m_startPitchLift = 0.0f;
    float m_startFov = 0.0f;
    float m_targetFov = 0.0f;
    zanith::core::CMatrix4 m_freeCameraMatrix;
    float m_startYaw = 0.0f;
    float m_startPitch = 0.0f;
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    float m_lastYawStep = 0.0f;
    float m_lastPitchStep = 0.0f;
    float m_spinYaw = 0.0f;
    float m_spinPitch = 0.0f;
    std::int32_t m_spinTime = 0;
    float m_loopHeight = 0.0f;
    float m_pitchLift = 0.0f;
    bool m_freeMode = false;
    float m_transitionProgress = 0.0f;
    std::map<std::int32_t, Entry> m_weapons;
    std::map<std::int32_t, Entry> m_grenades;
    std::int32_t m_transitionRunning = 0;
    zanith::core::quaternion m_freeCameraBaseRotation;
    std::int32_t m_transitionRanLastFrame = 0;
    PositionsAnswer m_positionsAnswer;
};
