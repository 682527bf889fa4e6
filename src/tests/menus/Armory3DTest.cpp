// The armory's 3D viewer over a small armoury: a room and weapon models
// written with the scene-database builder (their cameras added as the
// database's factory would make them), the viewer's weapons and grenades
// from its list resource and the metatypes file, the loadout's mounted
// attachments, the turntable arithmetic, spin, zoom, the camera flights, the
// queries and ratings the armory lists, the save into the loadout, and the
// natives the armory movie drives the viewer with.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "level/AnimatorTreeSelector.h"
#include "contentkit/FramedRecords.h"
#include "contentkit/GameTableWriter.h"
#include "contentkit/ObjectRecordWriter.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "menus/ASEvents.h"
#include "objects/GameObjectManager.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/PlayerProfileOnline.h"
#include "menus/Armory3D.h"
#include "progression/ArmoryPreset.h"
#include "progression/AttachmentsMP.h"
#include "progression/GrenadeMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "records/Armory.h"
#include "records/Grenade.h"
#include "records/Weapon.h"
#include "records/WeaponAttachment.h"
#include "settings/GameSettings.h"
#include "menus/Armory3DNatives.h"
#include "menus/MenuManager.h"
#include "shell/FlashMenu.h"
#include "support/CurrentOnlineProfile.h"
#include "support/ApplicationFixture.h"
#include "support/ArmouryViewerModels.h"
#include "support/ComponentTestMovie.h"
#include "support/LevelSceneFixture.h"
#include "support/LocalProfileKit.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "support/ProgressionTables.h"
#include "support/SceneObjectModels.h"
#include "zanith/collada/CCameraFreeSceneNode.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"
#include "zanith/video/CNullDriver.h"

namespace armory3d {

using contentkit::Bytes;
using zanith::core::vector3df;

// Models.
constexpr std::int32_t kRoomModel = 9000;
constexpr std::int32_t kRifleModel = 9001;
constexpr std::int32_t kPistolModel = 9002;
constexpr std::int32_t kGrenadeModel = 9003;
constexpr std::int32_t kScopeModel = 9004;
// Metatypes: three weapons, four attachments, two grenades.
constexpr std::int32_t kRifle = 0;
constexpr std::int32_t kCarbine = 1;
constexpr std::int32_t kPistol = 2;
constexpr std::int32_t kIronSight = 3;
constexpr std::int32_t kScope = 4;
constexpr std::int32_t kGrip = 5;
constexpr std::int32_t kMag = 6;
constexpr std::int32_t kFrag = 7;
constexpr std::int32_t kFlash = 8;
// Multiplayer ids.
constexpr std::int32_t kRifleId = 0;
constexpr std::int32_t kCarbineId = 1;
constexpr std::int32_t kPistolId = 4;
constexpr std::int32_t kFragId = 3;
constexpr std::int32_t kFlashId = 1;
// The rifle's turntable: 181 frames.
constexpr float kTurntableMs = 181.0f * SceneObject::k_animExportDT;
// Fields of view of the room's cameras and the rifle's close-up.
constexpr float kDefaultFov = 1.0f;
constexpr float kBaseFov = 0.9f;
constexpr float kFreeFov = 0.8f;
constexpr float kZoomFov = 0.5f;

using gametest::CameraNode;

contentkit::AttachmentSource AttachmentRow(std::int32_t metatype, std::int32_t damage, std::int32_t rateOfFire,
                                           std::int32_t item)
{
    contentkit::AttachmentSource row;
    row.metatype = metatype;
    row.damage = damage;
    row.rateOfFire = rateOfFire;
    row.storeItemId = item;
    row.profileTitle = "attachment" + std::to_string(metatype);
    return row;
}

contentkit::WeaponSource WeaponRow(std::int32_t id, std::int32_t metatype, bool primary, std::int32_t damage)
{
    contentkit::WeaponSource row;
    row.weaponId = id;
    row.metatype = metatype;
    row.isPrimary = primary ? 1 : 0;
    // accuracy, damage, fireRateText, handling, portability, rateOfFire, range, stealth
    const std::int32_t stats[8] = {4, damage, 77, 6, 7, 5, 3, 2};
    for (int i = 0; i < 8; ++i)
        row.stats[i] = stats[i];
    row.storeItemId = 700 + id;
    row.profileTitle = "weapon" + std::to_string(id);
    return row;
}

// The room: its first camera (the default), the anchors, the base and free
// cameras, the free camera's target straight above the camera's track (so
// the pitch cannot be told from it), the loop node at height 50 and the
// bounds node. The rifle: a turntable, its centring node with the scope and
// grip slots (each with a built-in part), the scope's mark and close-up.
// The pistol has no slot at all.
class Armory3DTest : public ::testing::Test
{
protected:
    Armory3DTest()
    {
        using gametest::ModelNode;
        ModelNode loop("FreeCamLoop");
        loop.position[2] = 50.0f;
        ModelNode target("free_camera_Target");
        target.position[1] = 10.0f;
        target.position[2] = 50.0f;
        gametest::TreeFactory& factory = models.factory;
        models.Add(kRoomModel, "armory3d_bsdb",
                   gametest::ModelFile({CameraNode(factory, "room_view", {0, 0, -100}, kDefaultFov),
                                        ModelNode("dummy_left"), ModelNode("dummy_center"),
                                        CameraNode(factory, "base_camera", {0, 20, -80}, kBaseFov),
                                        CameraNode(factory, "free_camera", {0, 0, 0}, kFreeFov), target, loop,
                                        ModelNode("bbox")}));
        ModelNode mark("scope_nodeArmory");
        mark.position[1] = 2.0f;
        ModelNode grip("grip_node", {ModelNode("grip_builtin")});
        grip.position[0] = 4.0f;
        ModelNode master("position_master", {ModelNode("scope_node", {ModelNode("scope_builtin")}), mark,
                                             CameraNode(factory, "scope_nodeZoom", {0, 5, -10}, kZoomFov), grip});
        models.Add(kRifleModel, "rifle_bsdb", gametest::ModelFile({ModelNode("rifle", {master})}, true));
        models.Add(kPistolModel, "pistol_bsdb", gametest::ModelFile({ModelNode("pistol")}, true));
        models.Add(kGrenadeModel, "grenade_bsdb", gametest::ModelFile({ModelNode("frag")}, true));
        models.Add(kScopeModel, "scope_bsdb", gametest::ModelFile({ModelNode("scope_body")}));
        models.factory.animationLength = kTurntableMs;

        models.resources.Set(
            GameObjectManager::kMetatypesResource,
            contentkit::BuildFramedRecords(
                {gametest::ViewerWeaponRecord(kRifle, kRifleId, 2, kRifleModel,
                                              {kIronSight, kScope, kGrip, kIronSight, kMag}, {kGrip}),
                 gametest::ViewerWeaponRecord(kCarbine, kCarbineId, 2, kPistolModel, {kScope}, {}),
                 gametest::ViewerWeaponRecord(kPistol, kPistolId, 1, kPistolModel, {}, {}),
                 gametest::ViewerAttachmentRecord(kIronSight, 0, "scope_node", -1),
                 gametest::ViewerAttachmentRecord(kScope, 0, "scope_node", kScopeModel),
                 gametest::ViewerAttachmentRecord(kGrip, 1, "grip_node", -1),
                 gametest::ViewerAttachmentRecord(kMag, 2, "mag_node", -1),
                 gametest::ViewerGrenadeRecord(kFrag, kFragId, kGrenadeModel),
                 gametest::ViewerGrenadeRecord(kFlash, kFlashId, kGrenadeModel)}));
        models.resources.Set(Armory3D::kViewerResource,
                             contentkit::BuildArmoryRecord({kFrag, kFlash}, {kRifle, kCarbine, kPistol}));
        // The attachment table lists the grip first: the compatible lists
        // follow the table's order, not the weapon's.
        const std::vector<contentkit::AttachmentSource> attachments = {
            AttachmentRow(kGrip, 2, 1, 800), AttachmentRow(kIronSight, 3, 2, 801), AttachmentRow(kScope, -5, -1, 802),
            AttachmentRow(kMag, -4, 4, -1)};
        models.resources.Set(AttachmentsMP::kResource, contentkit::BuildAttachmentRecords(attachments));
        models.Mount();

        tables.SetAttachments(attachments);
        tables.SetWeapons({WeaponRow(kRifleId, kRifle, true, 8), WeaponRow(kCarbineId, kCarbine, true, 5),
                           WeaponRow(kPistolId, kPistol, false, 3)});
        contentkit::GrenadeSource frag;
        frag.grenadeId = kFragId;
        frag.unlockRank = 1;
        frag.profileTitle = "frag";
        contentkit::GrenadeSource flash = frag;
        flash.grenadeId = kFlashId;
        flash.unlockRank = 2;
        flash.profileTitle = "flash";
        tables.SetGrenades({frag, flash});
        tables.SetLoadouts(*Profile().GetMultiplayerGameSettings(), 2);

        // The loadout: the rifle with the scope in slot 0, the pistol, the
        // frag grenade (table index 0).
        ArmoryPreset& loadout = Loadout();
        loadout.SetPrimaryWeapon(kRifleId);
        loadout.SetPrimaryAttachment(0, 2);
        loadout.SetSecondaryWeapon(kPistolId);
        loadout.SetGrenade(0);

        CustomSceneManager::s_instance = scene.get();
    }
    ~Armory3DTest() override
    {
        viewer.reset();
        CustomSceneManager::s_instance = m_previousScene;
        GameObjectManager::CloseMetatypesFile(true);
    }

    PlayerProfileLocal& Profile() { return *settings.GetLocalProfile(); }
    ArmoryPreset& Loadout() { return *Profile().GetMultiplayerGameSettings()->GetPreset(-1); }

    // The scene built and the rifle shown.
    Armory3D& ShowRifle()
    {
        viewer->CreateScene();
        viewer->ShowItem(kRifleId, Armory3D::kSlotPrimary);
        return *viewer;
    }
    // The rifle shown in free mode, its flight to the free camera over.
    Armory3D& FreeRifle()
    {
        ShowRifle();
        EXPECT_TRUE(viewer->EnableFreeMode(true));
        viewer->Update(Armory3D::kTransitionMs);
        EXPECT_FALSE(viewer->IsTransitionRunning());
        return *viewer;
    }
    // The viewer the helpers look at: the fixture's, or the one a test names.
    const Armory3D& Looked() const { return looked ? *looked : *viewer; }
    std::vector<std::int32_t> Mounted(std::int32_t weaponId) const
    {
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < Looked().GetMountedAttachmentCount(weaponId); ++i)
            out.push_back(Looked().GetMountedAttachment(weaponId, i));
        return out;
    }
    std::vector<std::int32_t> Compatible() const
    {
        std::int32_t count = 0;
        const std::int32_t* list = viewer->GetCompatibleAttachments(count);
        return list ? std::vector<std::int32_t>(list, list + count) : std::vector<std::int32_t>{};
    }
    zanith::scene::ISceneNode* RifleNode(const char* name) const
    {
        return Looked().GetShownModel() ? Looked().GetShownModel()->FindNode(name) : nullptr;
    }
    std::size_t Children(const char* name) const
    {
        const zanith::scene::ISceneNode* node = RifleNode(name);
        return node ? node->getChildren().size() : 0u;
    }
    float TurntableTime() const
    {
        return viewer->GetShownModel()->m_animatorTreeSelector.GetStoredTime(g_slotDefault);
    }

    gametest::LogFilterScope filters{false, 0};
    gametest::ModelScope models;
    gametest::ProgressionTables tables;
    GameSettings settings;
    CustomSceneManager* m_previousScene = CustomSceneManager::s_instance;
    boost::intrusive_ptr<gametest::ProjectingSceneManager> scene{new gametest::ProjectingSceneManager()};
    std::unique_ptr<Armory3D> viewer = std::make_unique<Armory3D>();
    const Armory3D* looked = nullptr;
};

TEST_F(Armory3DTest, CreateSceneBuildsTheWeaponsWithTheLoadoutsAttachmentsAndTheDefaults)
{
    EXPECT_FALSE(viewer->HasScene());
    viewer->CreateScene();
    ASSERT_TRUE(viewer->HasScene());

    EXPECT_EQ(viewer->GetItemCountForSlot(Armory3D::kSlotPrimary), 2);
    EXPECT_EQ(viewer->GetItemCountForSlot(Armory3D::kSlotSecondary), 1);
    EXPECT_EQ(viewer->GetItemCountForSlot(Armory3D::kSlotGrenade), 2);
    EXPECT_EQ(viewer->GetItemCountForSlot(3), 0);
    EXPECT_EQ(viewer->GetItemIdForSlot(0, Armory3D::kSlotPrimary), kRifleId) << "the lowest primary id";
    EXPECT_EQ(viewer->GetItemIdForSlot(1, Armory3D::kSlotPrimary), kCarbineId);
    EXPECT_EQ(viewer->GetItemIdForSlot(2, Armory3D::kSlotPrimary), -1);
    EXPECT_EQ(viewer->GetItemIdForSlot(0, Armory3D::kSlotSecondary), kPistolId);
    EXPECT_EQ(viewer->GetItemIdForSlot(0, Armory3D::kSlotGrenade), kFlashId) << "grenades in ascending id order";
    EXPECT_EQ(viewer->GetItemIdForSlot(0, 3), -1);
    EXPECT_EQ(viewer->GetItemIdForSlot(-1, Armory3D::kSlotPrimary), -1);
    EXPECT_EQ(viewer->GetWeaponCountForClass(2), 2);
    EXPECT_EQ(viewer->GetWeaponIdForClass(2, 1), kCarbineId);
    EXPECT_EQ(viewer->GetWeaponIdForClass(1, 1), -1);
    EXPECT_EQ(viewer->GetWeaponSlotKind(kPistolId), Armory3D::kSlotSecondary);
    EXPECT_EQ(viewer->GetWeaponSlotKind(17), -1);
    ASSERT_NE(viewer->GetWeaponRecord(kRifleId), nullptr);
    EXPECT_EQ(viewer->GetWeaponRecord(kRifleId)->metatype, kRifle);
    EXPECT_EQ(viewer->GetWeaponRecord(17), nullptr);
    ASSERT_NE(viewer->GetGrenadeRecord(kFragId), nullptr);
    EXPECT_EQ(viewer->GetGrenadeRecord(kFragId)->metatype, kFrag);
    EXPECT_EQ(viewer->GetGrenadeRecord(5), nullptr);
    ASSERT_NE(viewer->GetAttachmentRecord(kMag), nullptr);
    EXPECT_EQ(viewer->GetAttachmentRecord(kMag)->damage, -4);

    // The loadout's scope, then the default grip on the free grip node;
    // the carbine is not in the loadout and has no defaults.
    EXPECT_EQ(Mounted(kRifleId), (std::vector<std::int32_t>{kScope, kGrip}));
    EXPECT_EQ(Mounted(kCarbineId), std::vector<std::int32_t>{});
    EXPECT_EQ(viewer->GetMountedAttachmentCount(17), -1);
    EXPECT_EQ(viewer->GetMountedAttachment(kRifleId, 2), -1);
    EXPECT_EQ(viewer->GetMountedAttachment(kRifleId, -1), -1);
    EXPECT_EQ(viewer->GetShownItemId(), -1);

    // Asking about ids the viewer does not hold adds nothing.
    EXPECT_EQ(viewer->GetItemCountForSlot(Armory3D::kSlotPrimary), 2);

    // A second creation keeps the scene and only resets the mode.
    viewer->ShowItem(kRifleId, Armory3D::kSlotPrimary);
    ASSERT_TRUE(viewer->EnableFreeMode(true));
    viewer->CreateScene();
    EXPECT_FALSE(viewer->IsFreeMode());
    EXPECT_FALSE(viewer->IsTransitionRunning());
    EXPECT_EQ(viewer->GetShownItemId(), kRifleId);
}

TEST_F(Armory3DTest, ShowingMountsTheModelsAndFallsBackWhereTheRoomOrModelLacksANode)
{
    Armory3D& armory = ShowRifle();
    EXPECT_EQ(armory.GetShownItemId(), kRifleId);
    EXPECT_EQ(Compatible(), (std::vector<std::int32_t>{kGrip, kIronSight, kIronSight, kScope, kMag}))
        << "the table's order, a value listed twice taken twice";
    EXPECT_TRUE(armory.IsAttachmentMounted(kScope));
    EXPECT_FALSE(armory.IsAttachmentMounted(kIronSight));
    // The scope has its own model: the built-in part is hidden; the grip
    // has none: the built-in grip stays.
    EXPECT_FALSE(RifleNode("scope_builtin")->isTrulyVisible());
    EXPECT_EQ(Children("scope_node"), 2u) << "the built-in part and the scope's model";
    EXPECT_TRUE(RifleNode("grip_builtin")->isTrulyVisible());
    EXPECT_EQ(Children("grip_node"), 1u);
    ASSERT_NE(armory.GetActiveCamera(), nullptr);
    EXPECT_STREQ(armory.GetActiveCamera()->getName(), "base_camera_cam");
    EXPECT_FLOAT_EQ(armory.GetShownBaseFov(), kFreeFov);
    EXPECT_TRUE(armory.Render()) << "a shown item is drawn";

    // Mounting on an occupied node replaces; removing brings back the
    // built-in part.
    armory.AddAttachment(kIronSight);
    EXPECT_EQ(Mounted(kRifleId), (std::vector<std::int32_t>{kGrip, kIronSight}));
    EXPECT_TRUE(RifleNode("scope_builtin")->isTrulyVisible());
    EXPECT_EQ(Children("scope_node"), 1u) << "the scope's model went";
    armory.AddAttachment(kScope);
    EXPECT_FALSE(RifleNode("scope_builtin")->isTrulyVisible());
    armory.RemoveAttachment(kIronSight);
    EXPECT_EQ(Mounted(kRifleId), std::vector<std::int32_t>{kGrip});
    EXPECT_TRUE(RifleNode("scope_builtin")->isTrulyVisible());
    EXPECT_EQ(Children("scope_node"), 1u);
    armory.AddAttachment(kMag);
    EXPECT_EQ(Mounted(kRifleId), std::vector<std::int32_t>{kGrip}) << "no mag node: nothing is mounted";

    // Showing what is shown changes nothing; a grenade id in a weapon slot
    // and an unknown id neither.
    armory.ShowItem(kRifleId, Armory3D::kSlotPrimary);
    armory.ShowItem(kFragId, Armory3D::kSlotPrimary);
    armory.ShowItem(17, Armory3D::kSlotSecondary);
    armory.ShowItem(kRifleId, 7);
    EXPECT_EQ(armory.GetShownItemId(), kRifleId);
    EXPECT_EQ(Mounted(kRifleId), std::vector<std::int32_t>{kGrip});

    // Another item: the rifle's models go, its items stay.
    armory.ShowItem(kFragId, Armory3D::kSlotGrenade);
    EXPECT_EQ(armory.GetShownItemId(), kFragId);
    EXPECT_EQ(Mounted(kRifleId), std::vector<std::int32_t>{kGrip});
    EXPECT_EQ(Compatible(), std::vector<std::int32_t>{});
    EXPECT_FALSE(armory.IsAttachmentMounted(kGrip)) << "a grenade mounts nothing";
    EXPECT_EQ(armory.GetShownMountedAttachmentCount(), -1);

    armory.RemoveItem();
    EXPECT_EQ(armory.GetShownItemId(), -1);
    EXPECT_FALSE(armory.Render()) << "nothing shown, nothing drawn";
}

TEST_F(Armory3DTest, EquippingAndShowingTheEquippedItemUndoAPreview)
{
    Armory3D& armory = ShowRifle();
    armory.ShowItem(kCarbineId, Armory3D::kSlotPrimary);
    armory.ShowEquippedItem();
    EXPECT_EQ(armory.GetShownItemId(), kRifleId);
    armory.EquipItem(kCarbineId, Armory3D::kSlotPrimary);
    armory.ShowItem(kRifleId, Armory3D::kSlotPrimary);
    armory.ShowEquippedItem();
    EXPECT_EQ(armory.GetShownItemId(), kCarbineId);
    armory.ShowItem(kFlashId, Armory3D::kSlotGrenade);
    armory.ShowEquippedItem();
    EXPECT_EQ(armory.GetShownItemId(), kFragId) << "the loadout's grenade";
}

TEST(Armory3DArithmetic, TurntableFramesOfAYaw)
{
    struct Case
    {
        float yaw;
        float degrees;
        std::int32_t frame;
        std::int32_t extraMs;
    };
    for (const Case& c : {Case{0.0f, 360.0f, 180, 0}, Case{-1.5707964f, 90.0f, 45, 0},
                          Case{0.01f, 359.427f, 179, 23}, Case{3.1415927f, 180.0f, 90, 0}}) {
        const Armory3D::TurntableStep step = Armory3D::TurntableFor(c.yaw);
        EXPECT_NEAR(step.degrees, c.degrees, 0.001f) << c.yaw;
        EXPECT_EQ(step.frame, c.frame) << c.yaw;
        EXPECT_EQ(step.extraMs, c.extraMs) << c.yaw;
    }
}

TEST(Armory3DArithmetic, RatingsAndSlotNames)
{
    for (const auto& [value, rating] : std::map<std::int32_t, std::int32_t>{
             {-9, 1}, {1, 1}, {2, 2}, {9, 9}, {10, 10}, {13, 10}})
        EXPECT_EQ(Armory3D::ClampRating(value), rating) << value;
    EXPECT_EQ(Armory3D::SlotFromName("primary"), 0);
    EXPECT_EQ(Armory3D::SlotFromName("secondary"), 1);
    EXPECT_EQ(Armory3D::SlotFromName("grenade"), 2);
    for (const char* other : {"Primary", "", "knife"})
        EXPECT_EQ(Armory3D::SlotFromName(other), -1) << other;
    EXPECT_EQ(Armory3D::SlotFromName(nullptr), -1);
}

TEST_F(Armory3DTest, RotationSeeksTheTurntableAndKeepsItsAnglesInRange)
{
    Armory3D& armory = ShowRifle();
    armory.RotateBy(30.0f, 0.0f);
    EXPECT_EQ(armory.GetYaw(), 0.0f) << "turning needs free mode";

    FreeRifle();
    // A quarter turn back: frame 45 of the turntable.
    armory.RotateBy(-90.0f, 0.0f);
    EXPECT_NEAR(armory.GetYaw(), -1.5707964f, 1e-6f);
    EXPECT_NEAR(armory.GetLightAngle(), 4.712389f, 1e-6f) << "the light's angle wraps into 0 to 2 pi";
    EXPECT_NEAR(TurntableTime(), 45.0f * SceneObject::k_animExportDT, 0.01f);

    armory.RotateBy(0.0f, 57.29578f);
    EXPECT_EQ(armory.GetPitch(), 0.7853982f) << "pitch held to a quarter of pi";

    // A swipe of exactly 7 radians from yaw 0 wraps by one whole turn.
    armory.RotateBy(90.0f, 0.0f);
    float degrees = 7.0f / 0.017453292f;
    for (int i = 0; i < 64 && degrees * 0.017453292f != 7.0f; ++i)
        degrees = std::nextafter(degrees, degrees * 0.017453292f < 7.0f ? 1000.0f : 0.0f);
    ASSERT_EQ(degrees * 0.017453292f, 7.0f);
    const float before = armory.GetYaw();
    armory.RotateBy(degrees, 0.0f);
    EXPECT_FLOAT_EQ(armory.GetYaw(), before + 0.7168145f);

    // Numbers a script can send never leave the range.
    for (float hostile : {1e30f, -1e30f, INFINITY, NAN}) {
        armory.RotateBy(hostile, hostile);
        EXPECT_TRUE(std::isfinite(armory.GetYaw())) << hostile;
        EXPECT_LE(std::fabs(armory.GetYaw()), 3.1415927f) << hostile;
        EXPECT_LE(std::fabs(armory.GetPitch()), 0.7853982f) << hostile;
    }
}

TEST_F(Armory3DTest, ASwipeSpinsOnForOneSecondWithFallingSpeed)
{
    Armory3D& armory = FreeRifle();
    armory.RotateBy(10.0f, 0.0f);
    armory.Update(16);
    EXPECT_EQ(armory.GetSpinTime(), Armory3D::kSpinMs);
    EXPECT_FLOAT_EQ(armory.GetSpinVelocityYaw(), 10.0f * 0.017453292f / 16.0f / 2.0f);

    // 300 ms steps: 700, 400 and 100 ms left turn by 0.7, 0.4 and 0.1 of
    // the velocity's 300 ms; then the spin is over.
    const float v = armory.GetSpinVelocityYaw();
    std::vector<float> turns;
    for (int i = 0; i < 4; ++i) {
        const float before = armory.GetYaw();
        armory.Update(300);
        turns.push_back(armory.GetYaw() - before);
    }
    EXPECT_NEAR(turns[0], 300.0f * v * 0.7f, 1e-5f);
    EXPECT_NEAR(turns[1], 300.0f * v * 0.4f, 1e-5f);
    EXPECT_NEAR(turns[2], 300.0f * v * 0.1f, 1e-5f);
    EXPECT_EQ(turns[3], 0.0f);
    EXPECT_EQ(armory.GetSpinTime(), 0);
    EXPECT_EQ(armory.GetSpinVelocityYaw(), 0.0f);

    // A wild swipe spins no faster than 0.01 rad/ms, both ways.
    armory.RotateBy(-3000.0f, 3000.0f);
    armory.Update(1);
    EXPECT_EQ(armory.GetSpinVelocityYaw(), -Armory3D::kMaxSpin);
    EXPECT_EQ(armory.GetSpinVelocityPitch(), Armory3D::kMaxSpin);
}

TEST_F(Armory3DTest, ZoomChangesTheFreeCamerasViewWithinHalfAndTwiceTheBase)
{
    Armory3D& armory = ShowRifle();
    armory.Zoom(2.0f);
    ASSERT_NE(armory.GetFreeCamera(), nullptr);
    EXPECT_EQ(armory.GetFreeCamera()->getFOV(), kFreeFov) << "zoom needs free mode";

    FreeRifle();
    zanith::scene::ICameraSceneNode* camera = armory.GetFreeCamera();
    ASSERT_EQ(armory.GetActiveCamera(), camera);
    const float base = armory.GetShownBaseFov();
    struct Step
    {
        std::vector<float> factors;
        float fov;
    };
    for (const Step& s : {Step{{0.1f}, base * 2.0f}, Step{{100.0f}, base * 0.5f}, Step{{1.5f}, base / 1.5f},
                          Step{{1.5f, 1.5f}, base * 0.5f}, Step{{0.5f * 1.0f + 0.5f}, base},
                          Step{{0.0f}, base * 2.0f}, Step{{-3.0f}, base * 2.0f}, Step{{NAN}, base}}) {
        camera->setFOV(base);
        for (float factor : s.factors)
            armory.Zoom(factor);
        EXPECT_FLOAT_EQ(camera->getFOV(), s.fov) << s.factors[0] << " x" << s.factors.size();
    }
}

TEST_F(Armory3DTest, CameraFlightsTakeHalfASecondAndTurnBackWhereTheyHadGot)
{
    Armory3D& armory = ShowRifle();
    zanith::scene::ICameraSceneNode* base = armory.GetActiveCamera();
    ASSERT_NE(base, nullptr);
    EXPECT_FALSE(armory.IsTransitionRunning()) << "the shown item's camera is already active";

    // To the scope's close-up: (1 - p)^2 of the way left at progress p.
    ASSERT_TRUE(armory.ZoomToAttachment(0));
    EXPECT_FALSE(armory.ZoomToAttachment(2)) << "the mag has no close-up node";
    EXPECT_FALSE(armory.ZoomToAttachment(5)) << "no attachment of the category";
    ASSERT_TRUE(armory.IsTransitionRunning());
    armory.Update(250);
    EXPECT_FLOAT_EQ(armory.GetTransitionProgress(), 0.5f);
    EXPECT_FLOAT_EQ(armory.GetActiveCamera()->getFOV(), 0.25f * kBaseFov + 0.75f * kZoomFov);
    EXPECT_FALSE(armory.EnableFreeMode(true)) << "no mode change during a flight";
    std::map<std::int32_t, Armory3D::ScreenPosition> marks;
    EXPECT_EQ(armory.GetAttachmentScreenPositions(marks), 0) << "no marks during a flight";

    // Turned back half-way: the way back starts at 1 - sqrt(0.75), from the
    // close-up's camera, with the base camera its target.
    armory.ResetZoomToAttachment();
    EXPECT_TRUE(armory.IsTransitionRunning());
    EXPECT_FLOAT_EQ(armory.GetTransitionProgress(), 1.0f - std::sqrt(0.75f));
    EXPECT_STREQ(armory.GetActiveCamera()->getName(), "scope_nodeZoom_cam");
    armory.Update(Armory3D::kTransitionMs);
    EXPECT_FALSE(armory.IsTransitionRunning());
    EXPECT_EQ(armory.GetActiveCamera(), base);
    EXPECT_FLOAT_EQ(base->getFOV(), kBaseFov);

    // Free mode flies to the free camera and centres the model there.
    ASSERT_TRUE(armory.EnableFreeMode(true));
    EXPECT_FALSE(armory.EnableFreeMode(true));
    armory.Update(Armory3D::kTransitionMs);
    EXPECT_EQ(armory.GetActiveCamera(), armory.GetFreeCamera());
    EXPECT_FALSE(armory.ZoomToAttachment(0)) << "no close-ups in free mode";
    // The free camera stands under its target: the pitch toward it is
    // zero, not a division by zero.
    armory.Update(16);
    armory.Update(16);
    const zanith::core::quaternion rotation = armory.GetFreeCamera()->getRotation();
    for (float part : {rotation.X, rotation.Y, rotation.Z, rotation.W})
        EXPECT_TRUE(std::isfinite(part));
    ASSERT_TRUE(armory.EnableFreeMode(false));
    armory.Update(Armory3D::kTransitionMs);
    EXPECT_EQ(armory.GetActiveCamera(), base);
}

TEST_F(Armory3DTest, AttachmentMarksAreProjectedPerCategoryAndNormalisedByTheViewport)
{
    const boost::intrusive_ptr<zanith::video::IVideoDriver> driver = zanith::video::createNullDriver(nullptr);
    driver->onResize(800, 400);
    scene = new gametest::ProjectingSceneManager(driver);
    CustomSceneManager::s_instance = scene.get();
    Armory3D& armory = ShowRifle();
    // The scope's mark node projects to (200, 100); the grip (no mark node)
    // lies behind the camera.
    const zanith::scene::ISceneNode* grip = RifleNode("grip_node");
    ASSERT_NE(grip, nullptr);
    scene->m_projection = [grip](const vector3df& point, std::int32_t& x, std::int32_t& y) {
        if (point == grip->getAbsolutePosition())
            return false;
        x = 200;
        y = 100;
        return true;
    };
    std::map<std::int32_t, Armory3D::ScreenPosition> marks;
    EXPECT_EQ(armory.GetAttachmentScreenPositions(marks), 2) << "the scope's and the grip's categories";
    ASSERT_EQ(marks.count(0), 1u);
    EXPECT_FLOAT_EQ(marks[0].x, 0.25f);
    EXPECT_FLOAT_EQ(marks[0].y, 0.25f);
    ASSERT_EQ(marks.count(1), 1u);

    // A viewport of no size gives 0 rather than a division by zero.
    driver->onResize(0, 0);
    marks.clear();
    armory.GetAttachmentScreenPositions(marks);
    EXPECT_EQ(marks[0].x, 0.0f);
    EXPECT_EQ(marks[0].y, 0.0f);
    viewer.reset();
}

TEST_F(Armory3DTest, CategoryListsStopAtTheCallersCapacity)
{
    Armory3D& armory = ShowRifle();
    std::int32_t list[3] = {-7, -7, -7};
    std::int32_t count = -1;
    armory.GetCompatibleAttachmentsForCategory(0, list, 3, count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ((std::vector<std::int32_t>(list, list + 3)), (std::vector<std::int32_t>{kIronSight, kIronSight, kScope}));
    std::int32_t small[2] = {-7, -7};
    armory.GetCompatibleAttachmentsForCategory(0, small, 1, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(small[1], -7) << "nothing past the capacity";
    armory.GetCompatibleAttachmentsForCategory(9, list, 3, count);
    EXPECT_EQ(count, 0);
    armory.RemoveItem();
    armory.GetCompatibleAttachmentsForCategory(0, list, 3, count);
    EXPECT_EQ(count, 0);
}

TEST_F(Armory3DTest, RatingsAddTheMountedAttachmentsAndAPreviewReplacesWhatSitsOnItsNode)
{
    Armory3D& armory = ShowRifle();
    std::int32_t stats[Armory3D::kStatCount] = {};
    // Mounted: the scope (damage -5, rate +1 ... -1) and the grip (+2, +1).
    armory.GetWeaponStats(0, Armory3D::kSlotPrimary, stats);
    EXPECT_EQ(stats[0], 8 - 5 + 2);
    EXPECT_EQ(stats[1], 5 - 1 + 1);
    EXPECT_EQ(stats[7], 77) << "the fire-rate text as read";

    // With the scope and the grip mounted (rate 5 - 1 + 1): previewing the
    // iron sight replaces the scope on its node; the mag, on a free node,
    // adds to both.
    armory.GetStatsWithAttachment(kIronSight, stats);
    EXPECT_EQ(stats[1], 5 + 1 + 2);
    EXPECT_EQ(stats[0], 10) << "8 + 2 + 3";
    armory.GetStatsWithAttachment(kMag, stats);
    EXPECT_EQ(stats[1], 5 - 1 + 1 + 4);
    EXPECT_EQ(stats[0], 1) << "8 - 5 + 2 - 4";

    // Unknown weapons and grenades rate nothing.
    armory.GetWeaponStats(5, Armory3D::kSlotPrimary, stats);
    EXPECT_EQ(stats[0], 0);
    armory.ShowItem(kFragId, Armory3D::kSlotGrenade);
    armory.GetStatsWithAttachment(kIronSight, stats);
    EXPECT_EQ(stats[0], 0);
}

TEST_F(Armory3DTest, RatingsClampBelowTwoAndAboveNine)
{
    Armory3D& armory = ShowRifle();
    std::int32_t stats[Armory3D::kStatCount] = {};
    armory.RemoveAttachment(kScope);
    armory.RemoveAttachment(kGrip);
    armory.AddAttachment(kGrip);
    armory.AddAttachment(kIronSight);
    armory.GetWeaponStats(0, Armory3D::kSlotPrimary, stats);
    EXPECT_EQ(stats[0], 10) << "8 + 2 + 3";
    armory.RemoveAttachment(kIronSight);
    armory.RemoveAttachment(kGrip);
    armory.AddAttachment(kScope);
    armory.GetStatsWithAttachment(kMag, stats);
    EXPECT_EQ(stats[0], 1) << "8 - 5 - 4";
}

TEST_F(Armory3DTest, SavingWritesTheEquippedWeaponAndItsOwnedAttachmentsIntoTheLoadout)
{
    Armory3D& armory = ShowRifle();
    // The carbine equipped (its model has no slot, so nothing is mounted);
    // the rifle shown last.
    armory.EquipItem(kCarbineId, Armory3D::kSlotPrimary);
    armory.AddAttachment(kScope);
    armory.ShowItem(kRifleId, Armory3D::kSlotPrimary);
    Profile().SetItemBought(802);

    ASSERT_TRUE(armory.SaveShownItemToLoadout());
    EXPECT_EQ(armory.GetShownItemId(), kCarbineId) << "the equipped item is what is saved";
    EXPECT_EQ(Loadout().GetPrimaryWeapon(), kCarbineId);
    for (std::int32_t slot = 0; slot < ArmoryPreset::kAttachmentSlots; ++slot)
        EXPECT_EQ(Loadout().GetPrimaryAttachment(slot), -1) << slot;

    // The rifle: the scope (table index 2) is owned, the grip (item 800)
    // is not.
    armory.EquipItem(kRifleId, Armory3D::kSlotPrimary);
    ASSERT_TRUE(armory.SaveShownItemToLoadout());
    EXPECT_EQ(Loadout().GetPrimaryWeapon(), kRifleId);
    EXPECT_EQ(Loadout().GetPrimaryAttachment(0), 2);
    EXPECT_EQ(Loadout().GetPrimaryAttachment(1), -1) << "not owned";

    // A grenade: its table index.
    armory.EquipItem(kFlashId, Armory3D::kSlotGrenade);
    ASSERT_TRUE(armory.SaveShownItemToLoadout());
    EXPECT_EQ(Loadout().GetGrenade(), 1);

    armory.RemoveItem();
    EXPECT_FALSE(armory.SaveShownItemToLoadout()) << "nothing shown, nothing saved";
}

TEST_F(Armory3DTest, ClearingTearsTheSceneDownAndTheMetatypesReopenForTheNextReader)
{
    Armory3D& armory = ShowRifle();
    armory.ClearScene();
    EXPECT_FALSE(armory.HasScene());
    EXPECT_EQ(armory.GetShownItemId(), -1);
    EXPECT_EQ(armory.GetItemCountForSlot(Armory3D::kSlotPrimary), 0);
    EXPECT_EQ(armory.GetAttachmentRecord(kScope), nullptr);
    EXPECT_FALSE(armory.Render());
    armory.Update(16);
    armory.ShowItem(kRifleId, Armory3D::kSlotPrimary);
    EXPECT_EQ(armory.GetShownItemId(), -1) << "no scene, nothing shown";

    // The shared metatypes file was closed; the next reader opens it.
    Structs::Weapon weapon;
    ASSERT_TRUE(GameObjectManager::ReadMetatypeRecord(kCarbine, weapon));
    EXPECT_EQ(weapon.weaponId, kCarbineId);

    // And the viewer builds again.
    ShowRifle();
    EXPECT_EQ(armory.GetShownItemId(), kRifleId);
    EXPECT_EQ(Mounted(kRifleId), (std::vector<std::int32_t>{kScope, kGrip}));
}

// The main menu's viewer is torn down by its destructor when the menu never
// left: the scene manager's owner may have let go of it by then.
TEST_F(Armory3DTest, AViewerDestroyedAfterTheSceneManagersOwnerLetGoClearsSafely)
{
    ShowRifle();
    ASSERT_TRUE(viewer->HasScene());
    CustomSceneManager::s_instance = nullptr;
    scene.reset();
    viewer.reset();
}

// A native called with movie values, as the movie player calls it: the
// arguments on the environment's stack, the first on top.
vantle::ASValue CallNative(void (*native)(const vantle::FunctionCall&), std::vector<vantle::ASValue> args)
{
    vantle::ASEnvironment env(nullptr);
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        env.push(*it);
    vantle::ASValue result;
    vantle::FunctionCall fn;
    fn.result = &result;
    fn.env = &env;
    fn.nargs = static_cast<std::int32_t>(args.size());
    fn.firstArgBottomIndex = env.getTopIndex();
    native(fn);
    return result;
}

double Member(const vantle::ASValue& object, const char* name)
{
    vantle::ASValue value;
    object.getMember(vantle::String(name), &value);
    return value.toNumber();
}

// The natives reach the main menu's viewer; numbers, names and flags come
// from the movie and are checked before the viewer sees them.
TEST_F(Armory3DTest, NativesDriveTheMainMenusViewer)
{
    const boost::intrusive_ptr<zanith::video::IVideoDriver> driver = zanith::video::createNullDriver(nullptr);
    driver->onResize(400, 200);
    scene = new gametest::ProjectingSceneManager(driver);
    CustomSceneManager::s_instance = scene.get();
    FlashMenu menu(nullptr, nullptr);
    Armory3D& armory = *menu.m_armory;
    looked = &armory;

    CallNative(NativeCreateArmory3DScene, {});
    ASSERT_TRUE(armory.HasScene());
    for (const char* name : {"knife", "Primary", ""}) {
        CallNative(NativeSetArmory3DWeapon, {vantle::ASValue(name), vantle::ASValue(kRifleId)});
        EXPECT_EQ(armory.GetShownItemId(), -1) << name;
    }
    CallNative(NativeSetArmory3DWeapon, {vantle::ASValue(), vantle::ASValue(kRifleId)});
    EXPECT_EQ(armory.GetShownItemId(), -1) << "no name";
    CallNative(NativeSetArmory3DWeapon, {vantle::ASValue("Grenade"), vantle::ASValue(kFragId)});
    EXPECT_EQ(armory.GetShownItemId(), -1) << "names are exact";
    CallNative(NativeSetArmory3DWeapon, {vantle::ASValue("grenade"), vantle::ASValue(kFragId)});
    EXPECT_EQ(armory.GetShownItemId(), kFragId);
    CallNative(NativeSetArmory3DWeapon, {vantle::ASValue("primary"), vantle::ASValue(kRifleId)});
    EXPECT_EQ(armory.GetShownItemId(), kRifleId);
    CallNative(NativeSetArmory3DWeapon, {vantle::ASValue("primary"), vantle::ASValue(1e12)});
    EXPECT_EQ(armory.GetShownItemId(), kRifleId) << "an id out of every range shows nothing new";
    // Equipping shows the item too; an unknown slot name does nothing.
    CallNative(NativeSetArmory3DWeapon, {vantle::ASValue("grenade"), vantle::ASValue(kFragId)});
    CallNative(NativeEquipArmory3DWeapon, {vantle::ASValue("knife"), vantle::ASValue(kRifleId)});
    EXPECT_EQ(armory.GetShownItemId(), kFragId);
    CallNative(NativeEquipArmory3DWeapon, {vantle::ASValue("primary"), vantle::ASValue(kCarbineId)});
    EXPECT_EQ(armory.GetShownItemId(), kCarbineId);
    CallNative(NativeSetArmory3DWeapon, {vantle::ASValue("primary"), vantle::ASValue(kRifleId)});
    armory.ShowEquippedItem();
    EXPECT_EQ(armory.GetShownItemId(), kCarbineId) << "the primary slot's equipped item";
    CallNative(NativeSetArmory3DWeapon, {vantle::ASValue("primary"), vantle::ASValue(kRifleId)});

    CallNative(NativeArmory3DAddAttachment, {vantle::ASValue(kIronSight)});
    EXPECT_TRUE(armory.IsAttachmentMounted(kIronSight));
    CallNative(NativeArmory3DRemoveAttachment, {vantle::ASValue(kIronSight)});
    EXPECT_FALSE(armory.IsAttachmentMounted(kIronSight));
    CallNative(NativeArmory3DAddAttachment, {vantle::ASValue(-40.0)});
    CallNative(NativeArmory3DAddAttachment, {vantle::ASValue("scope")});
    EXPECT_EQ(Mounted(kRifleId), std::vector<std::int32_t>{kGrip}) << "no such metatypes";

    // The marks: the scope's at (100, 50) of 400 x 200; the grip behind.
    const zanith::scene::ISceneNode* grip = RifleNode("grip_node");
    scene->m_projection = [grip](const vector3df& point, std::int32_t& x, std::int32_t& y) {
        if (point == grip->getAbsolutePosition())
            return false;
        x = 100;
        y = 50;
        return true;
    };
    CallNative(NativeArmory3DAddAttachment, {vantle::ASValue(kScope)});
    const vantle::ASValue marks = CallNative(NativeArmory3DGetAttachmentPositions, {});
    auto* array = dynamic_cast<vantle::ASArray*>(marks.toObject());
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->size(), 2) << "the scope's and the grip's categories";
    vantle::ASValue first;
    ASSERT_TRUE(array->getAt(0, &first));
    EXPECT_EQ(Member(first, "id"), 0.0);
    EXPECT_FLOAT_EQ(static_cast<float>(Member(first, "x")), 0.25f);
    EXPECT_FLOAT_EQ(static_cast<float>(Member(first, "y")), 0.25f);
    vantle::ASValue second;
    ASSERT_TRUE(array->getAt(1, &second));
    EXPECT_EQ(Member(second, "id"), 1.0);

    // The close-up and back.
    CallNative(NativeArmory3DZoomToAttachment, {vantle::ASValue(0)});
    EXPECT_TRUE(armory.IsTransitionRunning());
    CallNative(NativeArmory3DResetZoomToAttachment, {});
    armory.Update(Armory3D::kTransitionMs);
    EXPECT_FALSE(armory.IsTransitionRunning());

    // Free mode answers whether it changed.
    EXPECT_TRUE(CallNative(NativeArmory3DEnableFreeMode, {vantle::ASValue(1)}).toBool());
    EXPECT_FALSE(CallNative(NativeArmory3DEnableFreeMode, {vantle::ASValue(true)}).toBool()) << "in flight";
    armory.Update(Armory3D::kTransitionMs);
    ASSERT_TRUE(armory.IsFreeMode());

    // A swipe across the whole width turns by 200 degrees (wrapped), one
    // down the whole height by -200 (held to a quarter turn).
    CallNative(NativeRotateArmory3DWeapon, {vantle::ASValue(400.0), vantle::ASValue(0.0)});
    EXPECT_NEAR(armory.GetYaw(), (200.0f - 360.0f) * 0.017453292f, 1e-5f);
    CallNative(NativeRotateArmory3DWeapon, {vantle::ASValue(0.0), vantle::ASValue(20.0)});
    EXPECT_NEAR(armory.GetPitch(), -20.0f * 0.017453292f, 1e-5f);
    // A viewport of no size turns nothing.
    driver->onResize(0, 0);
    const float yaw = armory.GetYaw();
    CallNative(NativeRotateArmory3DWeapon, {vantle::ASValue(400.0), vantle::ASValue(400.0)});
    EXPECT_EQ(armory.GetYaw(), yaw);
    armory.Update(Armory3D::kSpinMs * 2);

    // Zoom n: 0.5 n + 0.5.
    zanith::scene::ICameraSceneNode* camera = armory.GetFreeCamera();
    const float base = armory.GetShownBaseFov();
    CallNative(NativeZoomArmory3DWeapon, {vantle::ASValue(1)});
    EXPECT_FLOAT_EQ(camera->getFOV(), base) << "n = 1 keeps the view";
    CallNative(NativeZoomArmory3DWeapon, {vantle::ASValue(3)});
    EXPECT_FLOAT_EQ(camera->getFOV(), base / 2.0f);
    CallNative(NativeZoomArmory3DWeapon, {vantle::ASValue(0)});
    EXPECT_FLOAT_EQ(camera->getFOV(), base) << "n = 0 doubles it";

    CallNative(NativeRemoveArmory3DWeapon, {});
    EXPECT_EQ(armory.GetShownItemId(), -1);
    CallNative(NativeClearArmory3DScene, {});
    EXPECT_FALSE(armory.HasScene());
}

// The armory movie's save request, heard through the event table: what the
// movie is answered, what the loadout and the settings file get.
struct SaveAnswer
{
    std::int32_t heard = 0;
    bool data = false;
    bool success = false;

    static void Listen(const vantle::ASNativeEventState& state)
    {
        auto* into = static_cast<SaveAnswer*>(state.userData);
        ++into->heard;
        vantle::ASValue value;
        into->data = state.event.getMember(vantle::String("data"), &value) && value.isBool() && value.toBool();
        into->success = state.event.getMember(vantle::String("success"), &value) && value.isBool() && value.toBool();
    }
};

class Armory3DSaveEvent : public Armory3DTest
{
protected:
    Armory3DSaveEvent()
    {
        ASEvents::AddStageListeners(movie.fx);
        movie.fx.getStageHandle().addEventListener(vantle::String(kConfirmed), &SaveAnswer::Listen, &answer, false, 0);
    }
    ~Armory3DSaveEvent() override
    {
        movie.fx.getStageHandle().removeEventListener(vantle::String(kConfirmed), &SaveAnswer::Listen, false);
    }
    void RaiseSave() { gametest::Raise(movie.fx, "ARMORY_ON_SAVE_WEAPON_SETTINGS"); }

    static constexpr const char* kConfirmed = "ARMORY_ON_SAVE_WEAPON_SETTINGS_CONFIRMED";
    gametest::SettingsSaveWatch saves;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    SaveAnswer answer;
};

TEST_F(Armory3DSaveEvent, WritesTheEquippedWeaponAndOnlyOwnedSoldAttachmentsThenSavesAndConfirms)
{
    ArmoryPreset& loadout = Loadout();

    // The iron sight is sold nowhere (store id -1), even though an item of
    // that number reads as owned; the scope is bought, the grip is not.
    std::vector<contentkit::AttachmentSource> attachments = {
        AttachmentRow(kGrip, 2, 1, 800), AttachmentRow(kIronSight, 3, 2, -1), AttachmentRow(kScope, -5, -1, 802),
        AttachmentRow(kMag, -4, 4, -1)};
    tables.SetAttachments(attachments);
    Profile().SetItemBought(802);
    Profile().SetItemBought(static_cast<std::uint32_t>(-1));

    FlashMenu menu(nullptr, nullptr);
    Armory3D& armory = *menu.m_armory;
    looked = &armory;
    armory.CreateScene();
    // The rifle equipped with the scope and the grip; the carbine shown last.
    armory.ShowItem(kRifleId, Armory3D::kSlotPrimary);
    armory.EquipItem(kRifleId, Armory3D::kSlotPrimary);
    ASSERT_EQ(Mounted(kRifleId), (std::vector<std::int32_t>{kScope, kGrip}));
    armory.ShowItem(kCarbineId, Armory3D::kSlotPrimary);
    loadout.SetPrimaryAttachment(1, 0);

    RaiseSave();
    EXPECT_EQ(answer.heard, 1);
    EXPECT_TRUE(answer.data);
    EXPECT_TRUE(answer.success);
    EXPECT_EQ(armory.GetShownItemId(), kRifleId) << "the equipped item is shown again and saved";
    EXPECT_EQ(loadout.GetPrimaryWeapon(), kRifleId);
    EXPECT_EQ(loadout.GetPrimaryAttachment(0), 2) << "the owned scope's table index";
    EXPECT_EQ(loadout.GetPrimaryAttachment(1), -1) << "the grip is not owned";
    for (std::int32_t slot = 2; slot < ArmoryPreset::kAttachmentSlots; ++slot)
        EXPECT_EQ(loadout.GetPrimaryAttachment(slot), -1) << slot;
    EXPECT_EQ(loadout.GetSecondaryWeapon(), kPistolId) << "the other weapon slot is left alone";
    EXPECT_TRUE(saves.Saved());

    // The iron sight in the scope's place: not sold, so not written. (Once
    // saved, the local profile owns every multiplayer item, the grip too.)
    ASSERT_TRUE(Profile().HasItem(800));
    armory.AddAttachment(kIronSight);
    RaiseSave();
    EXPECT_EQ(answer.heard, 2);
    ASSERT_EQ(Mounted(kRifleId), (std::vector<std::int32_t>{kGrip, kIronSight}));
    EXPECT_EQ(loadout.GetPrimaryAttachment(0), 0) << "the grip's table index";
    for (std::int32_t slot = 1; slot < ArmoryPreset::kAttachmentSlots; ++slot)
        EXPECT_EQ(loadout.GetPrimaryAttachment(slot), -1) << slot;

    // A grenade equipped: its grenade-table index.
    armory.EquipItem(kFlashId, Armory3D::kSlotGrenade);
    RaiseSave();
    EXPECT_EQ(loadout.GetGrenade(), 1);
    EXPECT_EQ(loadout.GetPrimaryWeapon(), kRifleId);
}

// Online, the online profile's current preset is marked changed so that it
// is sent to the server; a preset index the mask has no bit for marks
// nothing.
TEST_F(Armory3DSaveEvent, OnlineTheCurrentPresetIsMarkedChanged)
{
    gametest::TestApplication app;
    app.m_onlineServices.online = true;
    gametest::CurrentOnlineProfile current("credential");
    PlayerProfileOnline& online = current.profile;
    struct Case
    {
        std::int32_t preset;
        std::uint32_t marked;
    };
    for (const Case c : {Case{1, 1u << 1}, Case{31, 1u << 31}, Case{-1, 0u}, Case{40, 0u}}) {
        SCOPED_TRACE(c.preset);
        app.m_onlineServices.m_dirtyPresets = 0;
        online.GetMultiplayerGameSettings()->SetCurrentPreset(c.preset);
        answer = SaveAnswer();
        RaiseSave();
        EXPECT_EQ(answer.heard, 1);
        EXPECT_EQ(app.m_onlineServices.m_dirtyPresets, c.marked);
        EXPECT_TRUE(saves.Saved());
    }
    app.m_onlineServices.online = false;
    app.m_onlineServices.m_dirtyPresets = 0;
    RaiseSave();
    EXPECT_EQ(app.m_onlineServices.m_dirtyPresets, 0u) << "offline nothing is marked";
}

// Without the main menu's viewer, or with a viewer that has no scene, the
// loadout keeps what it holds; the settings are still saved and the movie
// still hears its confirmation.
TEST_F(Armory3DSaveEvent, WithoutAViewerOrASceneTheLoadoutStaysAndTheSaveIsStillConfirmed)
{
    for (const bool withMenu : {false, true}) {
        SCOPED_TRACE(withMenu ? "a viewer with no scene" : "no main menu");
        answer = SaveAnswer();
        std::unique_ptr<FlashMenu> menu = withMenu ? std::make_unique<FlashMenu>(nullptr, nullptr) : nullptr;
        ASSERT_EQ(FlashMenu::s_instance, menu.get());
        RaiseSave();
        EXPECT_EQ(answer.heard, 1);
        EXPECT_TRUE(answer.data && answer.success);
        EXPECT_TRUE(saves.Saved());
        EXPECT_EQ(Loadout().GetPrimaryWeapon(), kRifleId);
        EXPECT_EQ(Loadout().GetPrimaryAttachment(0), 2);
        EXPECT_EQ(Loadout().GetSecondaryWeapon(), kPistolId);
        EXPECT_EQ(Loadout().GetGrenade(), 0);
    }
}

// The movie's request for the marks is answered by the viewer's first frame
// of the fixed view at rest with an item shown, once: not before the scene,
// not while the camera flies or rests on a close-up, not in free mode.
TEST_F(Armory3DSaveEvent, TheMarksAskedForComeWithTheFirstFrameOfTheViewAtRest)
{
    FlashMenu menu(nullptr, nullptr);
    Armory3D& armory = *menu.m_armory;
    looked = &armory;
    MenuManager& menus = *MenuManager::GetInstance();
    constexpr std::int32_t kKey = 40;
    movie.HandTo(menus, kKey);
    menus.m_currentMovie = kKey;
    gametest::AnswerRecorder heard(&movie.fx, {"ATTACHMENTS_POSITION_READY"}, {"success"});
    const std::vector<std::string> once = {"ATTACHMENTS_POSITION_READY success=true"};
    const auto ask = [this] { gametest::Raise(movie.fx, "ASK_FOR_GUN_ATTACHMENTS"); };

    ask();
    armory.Update(16);
    EXPECT_TRUE(heard.Lines().empty()) << "no scene";
    armory.CreateScene();
    armory.ShowItem(kRifleId, Armory3D::kSlotPrimary);
    armory.AddAttachment(kScope);
    armory.ZoomToAttachment(0);
    ASSERT_TRUE(armory.IsTransitionRunning());
    armory.Update(16);
    EXPECT_TRUE(heard.Lines().empty()) << "in flight";
    armory.Update(Armory3D::kTransitionMs);
    armory.Update(16);
    EXPECT_TRUE(heard.Lines().empty()) << "on the close-up";
    armory.ResetZoomToAttachment();
    armory.Update(Armory3D::kTransitionMs);
    EXPECT_EQ(once, heard.Lines()) << "the frame the flight back ends";
    armory.Update(16);
    EXPECT_EQ(once, heard.Lines()) << "once";

    ASSERT_TRUE(armory.EnableFreeMode(true));
    armory.Update(Armory3D::kTransitionMs);
    ask();
    armory.Update(16);
    EXPECT_EQ(once, heard.Lines()) << "free mode";
    ASSERT_TRUE(armory.EnableFreeMode(false));
    armory.Update(Armory3D::kTransitionMs);
    EXPECT_EQ(2u, heard.Lines().size()) << "back in the fixed view";
    menus.m_movies.erase(kKey);
}

} // namespace armory3d
