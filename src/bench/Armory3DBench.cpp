// One frame of the armory's 3D viewer (Armory3D::Update then Render) with a
// weapon shown and three attachments mounted, each with a model of its own,
// into the recording driver, beside the frame of the same scene manager and
// camera with nothing in it: the difference is the viewer's own cost per frame
// (its turntable seek, camera and depth set-up, the scene's animate and the
// frame's walk over the room, the weapon and its attachments).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "contentkit/FramedRecords.h"
#include "contentkit/GameTableWriter.h"
#include "contentkit/ObjectRecordWriter.h"
#include "level/CustomSceneManager.h"
#include "level/LevelSceneDriver.h"
#include "level/SceneObject.h"
#include "objects/GameObjectManager.h"
#include "menus/Armory3D.h"
#include "progression/AttachmentsMP.h"
#include "settings/GameSettings.h"
#include "support/LevelSceneFixture.h"
#include "support/ProgressionTables.h"
#include "support/SceneObjectModels.h"
#include "support/ShellServicesInstalled.h"
#include "zanith/collada/CCameraFreeSceneNode.h"
#include "zanith/scene/CCameraSceneNode.h"

namespace {

constexpr std::int32_t kRoomModel = 9000;
constexpr std::int32_t kWeaponModel = 9001;
constexpr std::int32_t kAttachmentModel = 9002;
constexpr std::int32_t kWeaponId = 0;
const char* const kSlots[] = {"slot_a", "slot_b", "slot_c"};

// A plain scene camera that reports the type of a COLLADA free camera, so code that goes by
// getType takes it for one. It stands at z -100 and looks at the origin.
class RoomCamera : public zanith::scene::CCameraSceneNode
{
public:
    RoomCamera() : CCameraSceneNode(-1, {0, 0, -100}, {0, 0, 0}, false) {}
    std::uint32_t getType() const override { return zanith::collada::ESNT_DAE_CAMERA_FREE; }
};

// Joins the basic part and the fields of the given type, in that order. The seat is a node name:
// empty for the weapon, the slot's name for an attachment.
contentkit::Bytes Record(std::int32_t type, std::int32_t metatype, std::int32_t model, const std::string& seat,
                         const contentkit::Bytes& fields)
{
    contentkit::BasicFields basic;
    basic.type = type;
    basic.metatype = metatype;
    basic.modelResourceId = model;
    basic.seatNodeName = seat;
    return contentkit::RecordWriter().Raw(contentkit::BuildBasicRecord(basic)).Raw(fields).Get();
}

// The constructor fills the resources, mounts them, and only then lets the viewer build its scene.
// The viewer is declared last and so destroyed first, while the models, tables, services and
// scenes it was set up with still exist.
struct Armoury
{
    Armoury()
    {
        // As in the program: nothing reads the call log here.
        using gametest::ModelNode;
        // The room's camera is the factory's.
        ModelNode view("room_view");
        view.camera = "room_camera";
        // The factory finds the camera by the name given in the node above, and each call makes a
        // new one.
        models.factory.cameras["room_camera"] = []() { return gametest::TreeFactory::NodePtr(new RoomCamera); };
        models.Add(kRoomModel, "armory3d_bsdb",
                   gametest::ModelFile({view, ModelNode("dummy_left"), ModelNode("dummy_center"),
                                        ModelNode("FreeCamLoop")}));
        std::vector<ModelNode> slots;
        // Each slot node gets a child of its own, so the weapon already has a part in place where
        // an attachment will go.
        for (const char* slot : kSlots)
            slots.push_back(ModelNode(slot, {ModelNode(std::string(slot) + "_builtin")}));
        models.Add(kWeaponModel, "weapon_bsdb", gametest::ModelFile({ModelNode("position_master", slots)}, true));
        models.Add(kAttachmentModel, "part_bsdb", gametest::ModelFile({ModelNode("part", {ModelNode("detail")})}));
        models.factory.animationLength = 181.0f * SceneObject::k_animExportDT;

        contentkit::WeaponRecordFields weapon;
        weapon.words = {{87, kWeaponId}};
        // These are the metatypes 1 to 3 that the attachment records get below and that
        // AddAttachment is called with. The three lists have to agree, or ViewerFrame finds fewer
        // than three mounted.
        weapon.permittedAttachments = {1, 2, 3};
        std::vector<contentkit::Bytes> records = {Record(11, 0, kWeaponModel, "", contentkit::BuildWeaponFields(weapon))};
        std::vector<contentkit::AttachmentSource> rows;
        for (std::int32_t i = 0; i < 3; ++i) {
            contentkit::WeaponAttachmentFields fields;
            fields.words = {{9, i}, {52, kAttachmentModel}};
            // The model id travels in the attachment's own fields, so the basic part carries -1.
            // For i = 1 the record has metatype 2 and seat "slot_b", and its row is titled
            // "part1".
            records.push_back(Record(21, 1 + i, -1, kSlots[i], contentkit::BuildWeaponAttachmentFields(fields)));
            contentkit::AttachmentSource row;
            row.metatype = 1 + i;
            row.profileTitle = "part" + std::to_string(i);
            rows.push_back(row);
        }
        models.resources.Set(GameObjectManager::kMetatypesResource, contentkit::BuildFramedRecords(records));
        models.resources.Set(Armory3D::kViewerResource, contentkit::BuildArmoryRecord({}, {0}));
        models.resources.Set(AttachmentsMP::kResource, contentkit::BuildAttachmentRecords(rows));
        models.Mount();
        // The tables get the same rows that were written to the attachment resource, so both
        // describe the same three parts.
        tables.SetAttachments(rows);

        // Set before CreateScene, so that the viewer works on this scene. Its frames are then
        // recorded by level.driver, whose log ViewerFrame clears.
        CustomSceneManager::s_instance = level.scene.get();
        viewer.CreateScene();
        // The weapon has to be shown first, because the attachments are mounted on its slots.
        viewer.ShowItem(kWeaponId, Armory3D::kSlotSecondary);
        for (std::int32_t m = 1; m <= 3; ++m)
            viewer.AddAttachment(m);
        viewer.EnableFreeMode(true);
        // Steps over a whole transition time here, so that the timed frames start from the settled
        // view.
        viewer.Update(Armory3D::kTransitionMs);

        // The reference scene has a driver of its own, and its camera stands where the room's
        // camera does, at z -100.
        empty.scene = new CustomSceneManager(empty.driver, nullptr);
        gametest::PlaceCamera(*empty.scene, {0, 0, -100});
    }

    gametest::ModelScope models;
    gametest::ProgressionTables tables;
    gametest::ShellServicesInstalled services;
    GameSettings settings;
    gametest::LevelScene level;
    gametest::LevelScene empty;
    Armory3D viewer;
};

Armoury& TheArmoury()
{
    static Armoury armoury;
    return armoury;
}

void ViewerFrame(benchmark::State& state)
{
    Armoury& armoury = TheArmoury();
    // With a part missing the figure would be for less work than the case's name says, so it is
    // reported as an error instead.
    if (armoury.viewer.GetShownMountedAttachmentCount() != 3) {
        state.SkipWithError("the three attachments are not mounted");
        return;
    }
    for (auto _ : state) {
        // A new turn each frame keeps the turntable moving; otherwise it could come to rest and
        // its share of the work would drop out of the measurement.
        armoury.viewer.RotateBy(1.0f, 0.0f);
        armoury.viewer.Update(16);
        benchmark::DoNotOptimize(armoury.viewer.Render());
        // The driver logs its calls, and the log would grow with each iteration. The reference
        // clears its own log too, so both times include this step.
        armoury.level.driver->calls.clear();
    }
}

void EmptySceneFrame(benchmark::State& state)
{
    Armoury& armoury = TheArmoury();
    for (auto _ : state) {
        // Animates and renders directly on the scene manager, without the viewer; the time stays
        // at 0 because nothing here moves.
        armoury.empty.scene->animate(0.0f, false);
        armoury.empty.scene->RenderFrame(nullptr);
        armoury.empty.driver->calls.clear();
    }
}

// Registers both cases when the flag is initialized at program start. The reference has an empty
// peer name, as it is compared with nothing itself.
const bool registered = [] {
    // The empty scene's frame leaves out the viewer's work (the weapon, its attachments, the turntable): a
    // self-check.
    benchsupport::RegisterCheck("Armory3D/Update_and_Render_weapon_with_3_attachments", ViewerFrame,
                                "Armory3D/empty_scene_frame", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Armory3D/empty_scene_frame", EmptySceneFrame, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
