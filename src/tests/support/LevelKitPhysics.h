#pragma once

// The level kit's physics content: physics files, level mesh files ("_mesh")
// and surface maps ("_col"), written in memory for tests, fuzz seeds and
// benchmarks.

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <boost/intrusive_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contentkit/LevelMeshWriter.h"
#include "contentkit/PhysicsFileWriter.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsFile.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsSystem.h"
#include "physics/PhysicsUserData.h"
#include "physics/RagdollBindingParameters.h"
#include "level/SceneObject.h"
#include "zanith/scene/sceneNodeWalks.h"
#include "support/LevelKit.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace gametest {

// World bounds of a physics manager that holds every test level.
inline constexpr float kPhysicsBounds[6] = {-1000.0f, -1000.0f, -1000.0f, 1000.0f, 1000.0f, 1000.0f};

// The physics file's writer is the content kit's, which the content tool
// uses too.
using contentkit::BuildPhysicsFile;
using contentkit::PhysicsBodySpec;
using contentkit::PhysicsConstraintSpec;

// The ragdoll file: a root ("Ragdoll_Bip01_Pelvis") and two forearms hung
// on it by ragdoll joints, the right one named with spaces and its joint
// breakable.
inline Bytes BuildRagdollFile()
{
    PhysicsBodySpec root;
    root.name = "Ragdoll_Bip01_Pelvis";
    root.mass = 4.0f;
    root.motionType = PhysicsBody::kMotionDynamic;
    root.size[0] = root.size[1] = root.size[2] = 0.15f;
    std::vector<PhysicsBodySpec> bodies = {root};
    for (const char* name : {"Ragdoll_Bip01 R Forearm", "Ragdoll_Bip01_L_Forearm"}) {
        PhysicsBodySpec arm = root;
        arm.name = name;
        arm.mass = 1.0f;
        arm.size[0] = 0.2f;
        arm.size[1] = arm.size[2] = 0.05f;
        const float side = bodies.size() == 1 ? -0.4f : 0.4f;
        arm.position[0] = side;
        PhysicsConstraintSpec joint;
        joint.kind = PhysicsFile::kConstraintRagdoll;
        joint.parent = 0;
        joint.pivotChild[0] = -side * 0.5f;
        joint.pivotParent[0] = side * 0.5f;
        joint.breakingImpulse = bodies.size() == 1 ? 50.0f : 0.0f;
        arm.constraints.push_back(joint);
        bodies.push_back(arm);
    }
    return BuildPhysicsFile({bodies});
}

// A model whose nodes match the ragdoll file: "Bip01" at (0, 100, 0), the
// pelvis under it, an upper arm 40 units to each side with its forearm, and
// the right twist node (named in lower case) beside the right forearm. The
// left side has no twist node. Absolute positions are refreshed.
inline void BuildRagdollSkeleton(SceneObject& model)
{
    using zanith::scene::CEmptySceneNode;
    auto node = [](const char* name, float x, float y) {
        zanith::scene::ISceneNode::Ptr made(new CEmptySceneNode(-1));
        made->setName(name);
        made->setPosition(x, y, 0.0f);
        return made;
    };
    // The skeleton hangs below the model's root, as in a loaded model.
    model.m_rootNode = node("", 0.0f, 100.0f);
    auto skeleton = node("Bip01", 0.0f, 0.0f);
    model.m_rootNode->addChild(skeleton);
    auto pelvis = node("Bip01_Pelvis", 0.0f, 0.0f);
    skeleton->addChild(pelvis);
    for (const char* side : {"R", "L"}) {
        const float x = side[0] == 'R' ? -20.0f : 20.0f;
        auto upper = node((std::string("Bip01_") + side + "_UpperArm").c_str(), x, 0.0f);
        pelvis->addChild(upper);
        upper->addChild(node((std::string("Bip01_") + side + "_Forearm").c_str(), x, 0.0f));
        if (side[0] == 'R')
            upper->addChild(node("bip01_r_foretwist", x * 0.5f, 0.0f));
    }
    zanith::scene::refreshSubtreeAbsolutePositions(model.m_rootNode.get());
}

// Level mesh files ("_mesh") and their parts: the content kit's writer,
// which the content tool writes the levels' collision with.
using contentkit::BuildLevelMesh;
using contentkit::FloorPart;
using contentkit::MeshPartSpec;

// Adds the part to a mesh being built, with its surface record (or none).
inline bool AddMeshPart(PhysicsEnvironmentMesh* mesh, const MeshPartSpec& part, CustomMaterialUserData* record)
{
    std::unique_ptr<PhysicsEnvironmentMesh::Vertex[]> vertices(new PhysicsEnvironmentMesh::Vertex[part.vertices.size()]);
    for (std::size_t i = 0; i < part.vertices.size(); ++i)
        vertices[i] = {part.vertices[i].x, part.vertices[i].y, part.vertices[i].z, part.vertices[i].u,
                       part.vertices[i].v};
    std::unique_ptr<std::uint16_t[]> indices(new std::uint16_t[part.indices.size()]);
    std::copy(part.indices.begin(), part.indices.end(), indices.get());
    return mesh->AddPart(static_cast<std::int32_t>(part.vertices.size()), std::move(vertices),
                         static_cast<std::int32_t>(part.indices.size()), std::move(indices), record);
}

// A level floor of 1 m quads, kGridQuads a side (20,000 triangles) centred
// on the origin, in parts of kGridPartRows rows, rising gently in x
// (kGridSlope per metre): the mesh the physics benchmarks and the drop test
// share. Heights are those of GridHeight.
inline constexpr int kGridQuads = 100;
inline constexpr int kGridPartRows = 10;
inline constexpr float kGridSlope = 0.05f;

struct GridPart
{
    std::vector<PhysicsEnvironmentMesh::Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

inline std::vector<GridPart> BuildGridParts()
{
    std::vector<GridPart> parts;
    for (int row0 = 0; row0 < kGridQuads; row0 += kGridPartRows) {
        GridPart part;
        for (int r = row0; r <= row0 + kGridPartRows; ++r)
            for (int c = 0; c <= kGridQuads; ++c)
                part.vertices.push_back({c - kGridQuads / 2.0f, c * kGridSlope, r - kGridQuads / 2.0f,
                                         static_cast<std::int16_t>(c * 256 / kGridQuads),
                                         static_cast<std::int16_t>(r * 256 / kGridQuads)});
        for (int r = 0; r < kGridPartRows; ++r)
            for (int c = 0; c < kGridQuads; ++c) {
                const auto a = static_cast<std::uint16_t>(r * (kGridQuads + 1) + c);
                const auto b = static_cast<std::uint16_t>(a + 1);
                const auto d = static_cast<std::uint16_t>(a + kGridQuads + 1);
                const auto e = static_cast<std::uint16_t>(d + 1);
                part.indices.insert(part.indices.end(), {a, b, e, a, e, d});
            }
        parts.push_back(std::move(part));
    }
    return parts;
}

// The grid's height at x (metres), and whether (x, z) lies over it.
inline float GridHeight(float x) { return (x + kGridQuads / 2.0f) * kGridSlope; }
inline bool OverGrid(float x, float z)
{
    return std::fabs(x) < kGridQuads / 2.0f && std::fabs(z) < kGridQuads / 2.0f;
}

// The grid as the mesh's parts, each on the record, compiled.
inline void AddGridMesh(PhysicsEnvironmentMesh* mesh, CustomMaterialUserData* record)
{
    for (const GridPart& part : BuildGridParts()) {
        std::unique_ptr<PhysicsEnvironmentMesh::Vertex[]> vertices(new PhysicsEnvironmentMesh::Vertex[part.vertices.size()]);
        std::copy(part.vertices.begin(), part.vertices.end(), vertices.get());
        std::unique_ptr<std::uint16_t[]> indices(new std::uint16_t[part.indices.size()]);
        std::copy(part.indices.begin(), part.indices.end(), indices.get());
        mesh->AddPart(static_cast<std::int32_t>(part.vertices.size()), std::move(vertices),
                      static_cast<std::int32_t>(part.indices.size()), std::move(indices), record);
    }
    mesh->Compile(-1, false);
}

// A collision material texture: width, height, then the materials row by row.
inline Bytes BuildCollisionMaterialTexture(std::uint32_t width, std::uint32_t height, const std::vector<std::int8_t>& ids)
{
    RecordBytes out;
    out.Word(static_cast<std::int32_t>(width)).Word(static_cast<std::int32_t>(height));
    for (std::int8_t id : ids)
        out.Flag(static_cast<std::uint8_t>(id));
    return out.Get();
}

// A system of one box body of these half extents (metres) at position:
// dynamic with a mass, else fixed; its body carries userData. Not yet in a
// world.
inline boost::intrusive_ptr<PhysicsSystem> BuildBoxSystem(const std::string& name, const float position[3],
                                                          const btVector3& halfExtents, float mass,
                                                          std::uint32_t filterInfo, PhysicsUserData* userData = nullptr)
{
    PhysicsBody::Desc desc;
    desc.name = name;
    desc.mass = mass;
    desc.filterInfo = filterInfo;
    desc.motionType = mass > 0.0f ? PhysicsBody::kMotionDynamic : PhysicsBody::kMotionFixed;
    std::copy(position, position + 3, desc.position);
    boost::intrusive_ptr<PhysicsSystem> system(new PhysicsSystem());
    PhysicsBody* body = system->AddBody(std::make_unique<PhysicsBody>(desc, std::make_shared<btBoxShape>(halfExtents)));
    body->SetUserData(userData);
    return system;
}

// The same for a cube of half size half.
inline boost::intrusive_ptr<PhysicsSystem> BuildBoxSystem(const std::string& name, const float position[3], float half,
                                                          float mass, std::uint32_t filterInfo,
                                                          PhysicsUserData* userData = nullptr)
{
    return BuildBoxSystem(name, position, btVector3(half, half, half), mass, filterInfo, userData);
}

// The physics file of a level prop: one dynamic crate body "Crate" of mass 1.
inline Bytes CratePropPhysicsFile()
{
    PhysicsBodySpec crate;
    crate.name = "Crate";
    crate.mass = 1.0f;
    crate.motionType = PhysicsBody::kMotionDynamic;
    return BuildPhysicsFile({{crate}});
}

// A level prop bound to its own model: the model gets a root node named
// "Crate", the prop's physics file (resource, mounted) goes into the world
// and its bodies are bound to the model's nodes with weight -1. Answers the
// loaded system, null when the file does not load.
inline PhysicsSystem* BindCrateProp(PhysicsManager& manager, SceneObject& model, std::int32_t resource)
{
    model.m_rootNode = new zanith::scene::CEmptySceneNode(-1);
    zanith::scene::ISceneNode::Ptr crate(new zanith::scene::CEmptySceneNode(-1));
    crate->setName("Crate");
    model.m_rootNode->addChild(crate);
    PhysicsSystem* prop = manager.LoadPhysicsFile(resource, true);
    if (!prop)
        return nullptr;
    RagdollBindingParameters parameters;
    parameters.weight = -1.0f;
    manager.BindBodiesToNodes(&model, prop, parameters);
    return prop;
}

} // namespace gametest
