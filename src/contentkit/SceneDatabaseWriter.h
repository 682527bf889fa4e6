#pragma once

#include "bsdb/EffectDatabaseBuilder.h"
#include "contentkit/RecordWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

// A scene database of static geometry, through the engine's scene-database
// builder: top nodes (each holding its surfaces as one geometry instance, a
// triangle group per material, which the scene makes the node's mesh
// child), effects, the materials over
// them and the pictures they sample, lights, cameras and empty marker
// nodes. The content tool writes the
// levels' main maps and light maps with it; the tests write theirs alike.
struct SceneQuad
{
    // Corners in order around the face; its front is the side the normal
    // points to.
    float corners[4][3] = {};
    float normal[3] = {0, 1, 0};
    // Texture coordinates of the corners.
    float uv[4][2] = {};
    // Index into the scene's materials.
    std::uint32_t material = 0;
};

struct SceneTopNode
{
    std::string name;
    std::vector<SceneQuad> quads;
    // A hidden node keeps its box (portals are openings, not drawn).
    bool visible = true;
    // Where the node stands in the scene; its quads' corners are in its own
    // space, so that a model's part named as a bone moves with that bone.
    float position[3] = {};
};

struct SceneMaterial
{
    std::string id;
    // Index into the scene's effects.
    std::uint32_t effect = 0;
};

// A point light of the scene, as a top node of its own.
struct SceneLight
{
    std::string name;
    float position[3] = {};
    // 0xAARRGGBB.
    std::uint32_t colour = 0xFFFFFFFF;
    // Constant, linear and quadratic attenuation.
    float attenuation[3] = {1, 0, 0};
};

// A perspective camera of the scene, held by a top node of its own name
// (the camera itself is that node's child, as exported models hold theirs).
struct SceneCamera
{
    std::string name;
    float position[3] = {};
    // Radians.
    float fieldOfView = 1.0f;
    float nearPlane = 1.0f;
    float farPlane = 10000.0f;
    // The way it looks in its own space: an exported camera looks along -z.
    float direction[3] = {0.0f, 0.0f, -1.0f};
};

// A top node with no content: a named point that the model's users find by
// name (a joint, an attach point).
struct SceneMarker
{
    std::string name;
    float position[3] = {};
};

struct SceneSpec
{
    std::vector<SceneTopNode> nodes;
    std::vector<zanith::bsdb::EffectDatabaseBuilder::Effect> effects;
    std::vector<SceneMaterial> materials;
    std::vector<SceneLight> lights;
    std::vector<SceneCamera> cameras;
    std::vector<SceneMarker> markers;
};

// The database's bytes. Quads name materials of the description and materials
// effects of it (the caller checks).
Bytes BuildSceneDatabase(const SceneSpec& spec);

// The uid the database gives the first top node of that name (a node, light,
// camera or marker), by which an animation's tracks bind to it; empty when
// the scene has none of the name.
std::string SceneNodeUid(const SceneSpec& spec, const std::string& name);

} // namespace contentkit
