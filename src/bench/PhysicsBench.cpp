// The physics world beside raw Bullet on the same scene: one fixed step of
// 200 dynamic boxes over a 20,000-triangle level mesh (PhysicsManager::Step
// beside stepSimulation on a world built by hand), and 10,000 closest rays
// onto the mesh with the surface looked up in a surface map
// (PhysicsManager::CastRayClosest beside rayTest with Bullet's closest-hit
// callback). Bullet alone reports no contacts, checks no border and looks up
// no surface, so both references do less than the cases: self-checks (both
// times, no ratio).

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "RegisterCase.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsManager.h"
#include "render/CollisionMaterialTexture.h"
#include "render/CustomMaterialUserData.h"
#include "support/LevelKitPhysics.h"

namespace {

// Builds the same level twice, through the physics manager and from plain Bullet objects, and
// times the same two jobs on each. The constructors load only the mesh; AddBoxes is a separate
// call, so the step cases have falling boxes while the ray cases meet the mesh alone. BoxPosition
// and RayStart feed both sides, which keeps the inputs equal. Ray coordinates for the manager are
// 100 times Bullet's, so the raw ray case scales them by 0.01, while box positions are already in
// Bullet units. Scenes are built before the timed loops start.
constexpr int kBoxes = 200;
constexpr int kRays = 10000;
constexpr float kBounds[6] = {-6000.0f, -2000.0f, -6000.0f, 6000.0f, 6000.0f, 6000.0f};

// Ten layers of 20 boxes: the remainder picks the column and the integer quotient the layer, each
// layer 1.5 higher and 2 further along z. Box 47 is column 7 of layer 2, at (-6, 8, -6). With half
// extents of 0.5 no two boxes touch at the start.
btVector3 BoxPosition(int i) { return btVector3((i % 20) * 2.0f - 20.0f, 5.0f + (i / 20) * 1.5f, (i / 20) * 2.0f - 10.0f); }

// The manager with the grid as its level mesh, every part on one mapped
// surface record, and the boxes.
struct ManagerScene
{
    ManagerScene()
    {
        resources.Set(kMapResource, gametest::BuildCollisionMaterialTexture(8, 8, std::vector<std::int8_t>(64, 3)));
        resources.Mount();
        // The map is found by its resource id, so it has to be set and mounted before this call.
        record.LoadCollisionMaterialTexture(kMapResource);
        manager = std::make_unique<PhysicsManager>(kBounds);
        gametest::AddGridMesh(manager->GetEnvironmentMesh(), &record);
    }
    void AddBoxes()
    {
        for (int i = 0; i < kBoxes; ++i) {
            const btVector3 at = BoxPosition(i);
            const float position[3] = {at.x(), at.y(), at.z()};
            boxes.push_back(gametest::BuildBoxSystem("Box", position, 0.5f, 1.0f, 2));
            manager->AddToWorld(boxes.back().get());
        }
    }

    ~ManagerScene()
    {
        // The boxes go while the manager still exists, and the textures are cleared only once the
        // manager is gone.
        boxes.clear();
        manager.reset();
        CollisionMaterialTexture::ClearAll();
    }

    static constexpr std::int32_t kMapResource = 1;
    gametest::LevelResources resources;
    // The level mesh is handed this record's address, so it is declared before the manager and
    // destroyed after it.
    CustomMaterialUserData record{nullptr};
    std::unique_ptr<PhysicsManager> manager;
    std::vector<boost::intrusive_ptr<PhysicsSystem>> boxes;
};

// Bullet alone: the same world, mesh and boxes, built by hand.
struct RawScene
{
    RawScene()
        : dispatcher(&configuration),
          world(&dispatcher, &broadphase, &solver, &configuration)
    {
        world.setGravity(btVector3(0.0f, -9.8f, 0.0f));
        world.getSolverInfo().m_numIterations = 4;
        parts = gametest::BuildGridParts();
        // Bullet keeps pointers into these vectors and copies nothing, so parts is a member and
        // must not change while the shape lives.
        for (gametest::GridPart& part : parts) {
            btIndexedMesh mesh;
            mesh.m_numTriangles = static_cast<int>(part.indices.size() / 3);
            mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(part.indices.data());
            // Three 16-bit indices take 6 bytes; the vertex stride of 16 below leaves room for
            // four floats, of which Bullet reads the first three.
            mesh.m_triangleIndexStride = 6;
            mesh.m_numVertices = static_cast<int>(part.vertices.size());
            mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(part.vertices.data());
            mesh.m_vertexStride = 16;
            mesh.m_indexType = PHY_SHORT;
            mesh.m_vertexType = PHY_FLOAT;
            // The type is passed again because addIndexedMesh overwrites the mesh's own index type
            // with this argument, whose default is 32-bit.
            meshes.addIndexedMesh(mesh, PHY_SHORT);
        }
        // The second flag builds the bounding volume tree right here, so every part must have been
        // added by now.
        shape = std::make_unique<btBvhTriangleMeshShape>(&meshes, true, true);
        level = std::make_unique<btRigidBody>(0.0f, nullptr, shape.get());
        world.addRigidBody(level.get());
    }
    // The bodies are declared after the world and so destroyed before it; they are taken out
    // first, or the world would be left with dangling pointers.
    ~RawScene()
    {
        for (auto& box : boxes)
            world.removeRigidBody(box.get());
        world.removeRigidBody(level.get());
    }
    void AddBoxes()
    {
        for (int i = 0; i < kBoxes; ++i) {
            btVector3 inertia;
            // For mass 1 and a unit cube this gives 1/6 about each axis. A zero inertia would keep
            // the boxes from rotating.
            boxShape.calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(BoxPosition(i));
            boxes.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(boxes.back().get());
        }
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<gametest::GridPart> parts;
    btTriangleIndexVertexArray meshes;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<btRigidBody> level;
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> boxes;
};

void ManagerStep(benchmark::State& state)
{
    ManagerScene scene;
    scene.AddBoxes();
    for (auto _ : state)
        scene.manager->Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * kBoxes);
}

void RawStep(benchmark::State& state)
{
    RawScene scene;
    scene.AddBoxes();
    // With zero substeps Bullet advances once by exactly the time given, without accumulating or
    // interpolating. The boxes keep moving from one iteration to the next, so later iterations
    // time a more settled pile.
    for (auto _ : state)
        scene.world.stepSimulation(1.0f / 60.0f, 0);
    state.SetItemsProcessed(state.iterations() * kBoxes);
}

// Ray i goes straight down through the grid at a spread of points.
void RayStart(int i, float out[3])
{
    out[0] = ((i * 37) % 9000) * 0.01f * 100.0f / 90.0f - 4900.0f;
    out[1] = 1000.0f;
    out[2] = ((i * 91) % 9000) * 0.01f * 100.0f / 90.0f - 4900.0f;
}

void ManagerRays(benchmark::State& state)
{
    ManagerScene scene;
    const float down[3] = {0.0f, -2000.0f, 0.0f};
    std::int64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRays; ++i) {
            float from[3];
            RayStart(i, from);
            float distance;
            float triangle[9];
            float point[3];
            std::int32_t surface = 0;
            if (scene.manager->CastRayClosest(from, down, &distance, triangle, point, &surface, 2))
                sum += surface;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRays);
}

void RawRays(benchmark::State& state)
{
    RawScene scene;
    std::int64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRays; ++i) {
            float from[3];
            RayStart(i, from);
            // The manager's ray runs from y 1000 down by 2000; here that becomes 10 down to -10.
            const btVector3 a(from[0] * 0.01f, from[1] * 0.01f, from[2] * 0.01f);
            const btVector3 b(a.x(), a.y() - 20.0f, a.z());
            // A fresh callback for each ray, because it keeps the closest hit fraction found and
            // would reject farther hits of the next ray.
            btCollisionWorld::ClosestRayResultCallback ray(a, b);
            scene.world.rayTest(a, b, ray);
            if (ray.hasHit())
                sum += static_cast<std::int64_t>(ray.m_hitPointWorld.y());
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRays);
}

// Runs during static initialization. The third argument of RegisterCheck must match the name its
// reference is registered under.
const bool kRegistered = [] {
    benchsupport::RegisterCheck("Physics/PhysicsManager_Step_200_boxes", ManagerStep, "Physics/bullet_step_200_boxes",
                                nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Physics/bullet_step_200_boxes", RawStep, "", nullptr, benchmark::kMicrosecond);
    benchsupport::RegisterCheck("Physics/CastRayClosest_10000_with_surface", ManagerRays, "Physics/bullet_rayTest_10000",
                                nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Physics/bullet_rayTest_10000", RawRays, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
