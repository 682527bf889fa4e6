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
// them and the pictures they sample, and lights. The content tool writes the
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

struct SceneSpec
{
    std::vector<SceneTopNode> nodes;
    std::vector<zanith::bsdb::EffectDatabaseBuilder::Effect> effects;
    std::vector<SceneMaterial> materials;
    std::vector<SceneLight> lights;
};

// The database's bytes. Quads name materials of the spec and materials
// effects of it (the caller checks).
Bytes BuildSceneDatabase(const SceneSpec& spec);

} // namespace contentkit
