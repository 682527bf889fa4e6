#pragma once

// The level kit's navigation and mounts: a navigation floor of triangles
// with one raised step, and mounts (a turret or a vehicle kind) whose model
// has a seat node below its root, placed and turned with the mount, and a
// seat animator. Part of the level kit (LevelKit.h).

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ai/NavMesh.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "objects/GameObject.h"
#include "level/SceneObject.h"
#include "support/LevelKitCharacters.h"
#include "support/NavMeshSoup.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace gametest {

// The floor: y 0 over x and z in [0, 1000], two triangles; the step: y
// kStepHeight over x in [1000, 2000], z in [0, 1000]. The halves of each
// square are neighbours; the two squares are not.
struct NavFloor
{
    static constexpr float kStepHeight = 300.0f;

    NavFloor()
    {
        soup.matchHeights = true;
        soup.AddSquare(0.0f, 0.0f, 1000.0f, 1000.0f, 0.0f);
        soup.AddSquare(1000.0f, 0.0f, 2000.0f, 1000.0f, kStepHeight);
        const std::vector<std::uint8_t> bytes = soup.Build().Build();
        mesh.Load(bytes.data(), bytes.size(), "floor");
        search.BuildGraph(&mesh);
        floor[0] = mesh.GetNode(0);
        floor[1] = mesh.GetNode(1);
        step[0] = mesh.GetNode(2);
        step[1] = mesh.GetNode(3);
    }

    NavMeshSoup soup;
    NavMesh mesh;
    NavMeshPathFinding search;
    NavMeshPathFindingNode* floor[2] = {};
    NavMeshPathFindingNode* step[2] = {};
};

// A mount whose model follows it: its root takes the mount's position and
// yaw (a turn about y by -yaw) when it prepares its node.
class Mount : public GameObject
{
public:
    using GameObject::GameObject;
    void PrepareRender() override
    {
        zanith::scene::ISceneNode* root = m_sceneObject->GetRootNode();
        root->setPosition(m_position);
        root->setRotation(zanith::core::quaternion(0.0f, -m_rotation.Y, 0.0f));
    }
    ~Mount() override { delete m_sceneObject; }
};

// A mount of the kind (kTypeTurret or kTypeVehicle) at the position with its
// seat node ("Seat_Gunner") at seatOffset from its root.
inline std::unique_ptr<Mount> MakeMount(const std::string& name, std::int32_t type,
                                        const zanith::core::vector3df& position,
                                        const zanith::core::vector3df& seatOffset, World* world = nullptr)
{
    std::unique_ptr<Mount> mount = MakePlainKind<Mount>(name, 0, nullptr, world, type);
    mount->m_position = position;
    auto* model = new SceneObject(900, 0);
    model->m_rootNode->setName("Root");
    zanith::scene::ISceneNode::Ptr seat(new zanith::scene::CEmptySceneNode(-1));
    seat->setName("Seat_Gunner");
    seat->setPosition(seatOffset);
    model->m_rootNode->addChild(seat);
    mount->m_sceneObject = model;
    mount->PrepareRender();
    model->m_rootNode->refreshAbsolutePosition(true);
    return mount;
}

// Vectors equal within the tolerance, per axis.
inline void ExpectNear(const zanith::core::vector3df& actual, const zanith::core::vector3df& expected,
                       float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
    EXPECT_NEAR(actual.Z, expected.Z, tolerance);
}

} // namespace gametest
