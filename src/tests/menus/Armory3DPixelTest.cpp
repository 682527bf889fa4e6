// The armory viewer drawn on the OpenGL ES 2.0 driver over Mesa's pbuffer and
// read back: the room (its camera at the origin looking along +z with a
// quarter-turn view) and a weapon whose model holds one flat quad 200 units
// ahead, spanning a quarter of the view each way. With the weapon shown the
// frame has the quad's colour inside its projected box and the clear colour
// outside it; with nothing shown the viewer draws nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GLTestDriver.h"
#include "PixelProbe.h"
#include "contentkit/FramedRecords.h"
#include "contentkit/GameTableWriter.h"
#include "contentkit/ObjectRecordWriter.h"
#include "level/BatchMeshFixture.h"
#include "level/CustomSceneManager.h"
#include "level/LevelSceneDriver.h"
#include "level/SceneObject.h"
#include "objects/GameObjectManager.h"
#include "menus/Armory3D.h"
#include "progression/AttachmentsMP.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "support/LogFilterScope.h"
#include "support/ProgressionTables.h"
#include "support/SceneObjectModels.h"
#include "support/ApplicationFixture.h"
#include "zanith/collada/CCameraFreeSceneNode.h"
#include "zanith/scene/CCameraSceneNode.h"

namespace armory3dpixels {

using namespace zanith;
using RenderState = video::detail::renderpass::SRenderState;

constexpr std::int32_t kRoomModel = 9100;
constexpr std::int32_t kWeaponModel = 9101;
constexpr std::int32_t kWeaponId = 2;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFF0000FFu;
// How far ahead of the weapon's centre its quad stands.
constexpr float kQuadDistance = 200.0f;

// The room's camera, as the scene database's factory types it.
class RoomCamera : public scene::CCameraSceneNode
{
public:
    RoomCamera() : CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 100}, false) { setFOV(1.5707964f); }
    std::uint32_t getType() const override { return collada::ESNT_DAE_CAMERA_FREE; }
};

class Armory3DPixelTest : public test::GLDriverFixture
{
protected:
    void SetUp() override
    {
        GLDriverFixture::SetUp();
        if (HasFatalFailure())
            return;
        gametest::LoadFrameTechniqueMaps(*driver);
        shader = gametest::AddPixelTestProgram(driver.get(), "flat", gametest::kTintedVertex,
                                               gametest::kTintedFragment);
        ASSERT_TRUE(shader);

        using gametest::ModelNode;
        // The room's camera and the weapon's quad, a batch source 200 ahead,
        // are the factory's.
        ModelNode view("room_view");
        view.camera = "room_camera";
        models.Add(kRoomModel, "armory3d_bsdb",
                   gametest::ModelFile({view, ModelNode("dummy_left"), ModelNode("dummy_center")}));
        ModelNode quad("quad");
        quad.geometry = "quad";
        quad.position[2] = kQuadDistance;
        models.Add(kWeaponModel, "weapon_bsdb", gametest::ModelFile({ModelNode("position_master", {quad})}));
        contentkit::BasicFields basic;
        basic.type = 11;
        basic.metatype = 0;
        basic.modelResourceId = kWeaponModel;
        contentkit::WeaponRecordFields fields;
        fields.words = {{87, kWeaponId}};
        models.resources.Set(GameObjectManager::kMetatypesResource,
                             contentkit::BuildFramedRecords({contentkit::RecordWriter()
                                                                 .Raw(contentkit::BuildBasicRecord(basic))
                                                                 .Raw(contentkit::BuildWeaponFields(fields))
                                                                 .Get()}));
        models.resources.Set(Armory3D::kViewerResource, contentkit::BuildArmoryRecord({}, {0}));
        models.resources.Set(AttachmentsMP::kResource, contentkit::BuildAttachmentRecords({}));
        models.Mount();

        const boost::intrusive_ptr<video::CMaterial> red = Material();
        ASSERT_TRUE(red);
        video::IVideoDriver* raw = driver.get();
        models.factory.cameras["room_camera"] = []() { return gametest::TreeFactory::NodePtr(new RoomCamera); };
        models.factory.meshes["quad"] = [raw, red]() {
            // Looking down +z with y up, screen right is world -x.
            const float h = 0.5f * kQuadDistance;
            const std::vector<float> corners{h, -h, 0, -h, -h, 0, -h, h, 0, h, h, 0};
            boost::intrusive_ptr<gametest::BatchSourceNode> node(new gametest::BatchSourceNode(
                "quad", gametest::TriangleBuffer(raw, corners, {0, 1, 2, 0, 2, 3}), red, {0, 0, 0}));
            node->setUserData(new SceneObject::UserData(1));
            return gametest::TreeFactory::NodePtr(node);
        };
        scene = new CustomSceneManager(driver, nullptr);
        CustomSceneManager::s_instance = scene.get();
    }
    void TearDown() override
    {
        viewer.reset();
        CustomSceneManager::s_instance = nullptr;
        GameObjectManager::CloseMetatypesFile(true);
        scene.reset();
        // The quad's builder holds the material, which goes before the driver.
        models.factory.meshes.clear();
        gametest::StandinScope::ResetRenderSettings();
        shader.reset();
        GLDriverFixture::TearDown();
    }

    boost::intrusive_ptr<video::CMaterial> Material()
    {
        using namespace video;
        const std::vector<SShaderParameterDef> defs{materialtest::param("Tint", ESPT_CONSTANT, ESPVT_FLOAT4)};
        std::vector<std::uint16_t> map;
        for (std::uint32_t stage = 0; stage < 2; ++stage)
            for (std::uint16_t i = shader->getAutomaticParameterCount(stage); i < shader->getParameterCount(stage);
                 ++i)
                map.push_back(std::string(shader->getParameters(stage)[i].getName()) == "Tint" ? 0 : 0xFFFF);
        RenderState states;
        states.set(RenderState::CullFaceEnable, 0);
        const auto renderer = materialtest::buildRenderer(driver.get(), "red", defs, {{"main", {{shader, map, true, states}}}});
        if (!renderer)
            return nullptr;
        boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(renderer, "red", 0);
        material->setParameter(0, 0u, core::vector4df(1, 0, 0, 1));
        return material;
    }

    // One frame as the main menu draws it: cleared, the viewer stepped and
    // asked to draw. Answers what the viewer answered.
    bool DrawFrame()
    {
        driver->setClearColor(kBlack);
        driver->setClearDepth(1.0f);
        driver->clearBuffers(video::ECF_COLOR | video::ECF_DEPTH);
        viewer->Update(16);
        return viewer->Render();
    }
    std::uint32_t At(std::int32_t x, std::int32_t y)
    {
        driver->applyRenderTarget(0);
        return test::probePixel(*driver, x, y);
    }
    // Pixels of the 64 x 64 frame that are not the clear colour, inside and
    // outside the quad's projected box (16 to 47 on both axes).
    void Count(std::int32_t& inside, std::int32_t& outside)
    {
        inside = outside = 0;
        for (std::int32_t y = 2; y < 64; y += 4)
            for (std::int32_t x = 2; x < 64; x += 4) {
                const bool in = x > 16 && x < 47 && y > 16 && y < 47;
                const bool lit = At(x, y) != kBlack;
                (in ? inside : outside) += lit ? 1 : 0;
            }
    }

    boost::intrusive_ptr<video::IShader> shader;
    gametest::LogFilterScope filters{false, 0};
    gametest::ModelScope models;
    gametest::ProgressionTables tables;
    GameSettings settings;
    boost::intrusive_ptr<CustomSceneManager> scene;
    std::unique_ptr<Armory3D> viewer = std::make_unique<Armory3D>();
};

TEST_F(Armory3DPixelTest, AShownWeaponIsDrawnInsideItsBoxAndNothingElseIs)
{
    viewer->CreateScene();
    ASSERT_TRUE(viewer->HasScene());
    EXPECT_FALSE(DrawFrame()) << "nothing shown";
    std::int32_t inside = 0;
    std::int32_t outside = 0;
    Count(inside, outside);
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(outside, 0);

    viewer->ShowItem(kWeaponId, Armory3D::kSlotSecondary);
    ASSERT_EQ(viewer->GetShownItemId(), kWeaponId);
    EXPECT_TRUE(DrawFrame());
    EXPECT_EQ(At(32, 32), kRed) << "the quad's centre";
    Count(inside, outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);

    viewer->RemoveItem();
    EXPECT_FALSE(DrawFrame());
    EXPECT_EQ(At(32, 32), kBlack) << "the removed weapon is gone";
}

} // namespace armory3dpixels
