/*
 * Supplies both ends of a scene construction test: input records and a factory to build from them.
 * modularSkin writes the category tables of a modular skin through SceneDatabaseBuilder, next to
 * the scene writers taken over from bsdb. RecordingFactory then answers the construction's
 * requests with a line in calls and a cheap object or null, so a test checks the sequence of
 * requests rather than real meshes or materials. The fake objects carry just enough, such as a
 * mesh's identifier, to be told apart.
 */
#pragma once

// Visual scenes, nodes and instances (the shared scene writer) and the tables
// the scene construction reads, written with the scene-database builder; and
// a factory that records what it is asked for and answers cheap objects.
// Shared by the construction tests and the construction benchmark.

#include "SceneDatabaseBuilder.h"
#include "bsdb/SceneNodeWriting.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/scene/CRangedBasedLODSelector.h"
#include "zanith/scene/IMesh.h"
#include "zanith/scene/ISceneNodeAnimator.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"

#include <string>
#include <vector>

namespace zanith {
namespace test {

using bsdb::instance;
using bsdb::instances;
using bsdb::SceneNodeSpec;
using bsdb::visualScene;
using bsdb::writeNode;

// One category of a modular-skinned-mesh instance: its name, the module
// selected at creation ("" for none) and the module names (controller URLs).
struct ModularCategory
{
    // The three fields land in a 16-byte entry: name at 0, default module at 4, module count at 8
    // and the link to the module table at 12.
    std::string name;
    std::string defaultModule;
    std::vector<std::string> modules;
};

// Fills the data of a modular-skinned-mesh instance (type 13, 20 bytes): the
// categories, the last extra of them extra slots, each module's instance data
// naming its controller at offset 4.
inline void modularSkin(SceneDatabaseBuilder& b, SceneDatabaseBuilder::Record data,
                        const std::vector<ModularCategory>& categories, std::uint32_t extra)
{
    // extra is counted within categories and must not exceed their number, as the subtraction is
    // unsigned. Three categories with extra = 1 write 2 at offset 0 and 1 at offset 8, and the
    // third entry, at entries + 32, is the extra slot.
    const std::uint32_t total = static_cast<std::uint32_t>(categories.size());
    b.u32(data, 0, total - extra);
    b.u32(data, 8, extra);
    // With no categories, the link at offset 4 is left unwritten, as there is no table to point
    // to.
    if (!total)
        return;
    const SceneDatabaseBuilder::Record entries = b.add(16 * total);
    b.relative(data, 4, entries);
    for (std::uint32_t i = 0; i < total; ++i) {
        const ModularCategory& c = categories[i];
        const SceneDatabaseBuilder::Record entry = entries + 16 * i;
        b.string(entry, 0, c.name);
        // No default leaves the field unwritten instead of storing an empty string.
        if (!c.defaultModule.empty())
            b.string(entry, 4, c.defaultModule);
        b.u32(entry, 8, static_cast<std::uint32_t>(c.modules.size()));
        // The count of 0 is already written; the link at offset 12 stays as add left it.
        if (c.modules.empty())
            continue;
        // Each module takes 8 bytes here, with the link to its 20-byte instance data in the second
        // four. Module 2 thus has its link at modules + 20.
        const SceneDatabaseBuilder::Record modules = b.add(8 * static_cast<std::uint32_t>(c.modules.size()));
        b.relative(entry, 12, modules);
        for (std::size_t m = 0; m < c.modules.size(); ++m) {
            const SceneDatabaseBuilder::Record instance = b.add(20);
            b.string(instance, 4, c.modules[m]);
            b.relative(modules + 8 * static_cast<std::uint32_t>(m), 4, instance);
        }
    }
}

// A mesh of no buffers; its identifier names it.
class FakeMesh : public scene::IMesh, public collada::IObject
{
public:
    FakeMesh(const collada::CColladaDatabase& database, const char* identifier) : collada::IObject(database)
    {
        m_identifier = identifier;
    }
    boost::intrusive_ptr<scene::IMesh> clone() override { return nullptr; }
    // Zero buffers agree with the null answers below: a caller that loops up to this count asks
    // for no buffer or material.
    std::uint32_t getMeshBufferCount() const override { return 0; }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(std::uint32_t) const override { return nullptr; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t) const override { return nullptr; }
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(std::uint32_t) const override
    {
        return nullptr;
    }
    void setMaterial(std::uint32_t, const boost::intrusive_ptr<video::CMaterial>&,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>&) override
    {
    }
    // The box is the one piece of mesh state that can be set and read back; setMaterial drops what
    // it is given.
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    void setBoundingBox(const core::aabbox3df& box) override { m_box = box; }

private:
    core::aabbox3df m_box;
};

// Something non-null to return for an animator set: animating leaves the node as it is, and clone
// gives null.
class NullAnimator : public scene::ISceneNodeAnimator
{
public:
    void animateNode(scene::ISceneNode*, std::uint32_t) override {}
    boost::intrusive_ptr<scene::ISceneNodeAnimator> clone() override { return nullptr; }
};

// Records its calls; meshes are FakeMesh, mesh nodes plain database nodes.
class RecordingFactory : public collada::CColladaFactory
{
public:
    // The answer to each mergeSingleInstanceNodes question, whatever the record; a test sets it to
    // false to follow the unmerged path.
    bool merge = true;
    std::vector<std::string> calls;

    bool mergeSingleInstanceNodes(const collada::CColladaDatabase&, const res::SRecord&) override { return merge; }
    boost::intrusive_ptr<video::ITexture> loadTexture(const collada::CColladaDatabase&, video::IVideoDriver*,
                                                      const res::SRecord& image) override
    {
        // The string at offset 8 may be null, which std::string cannot be built from, so it is
        // recorded as empty text: "texture ".
        calls.push_back(std::string("texture ") + (image.string(8) ? image.string(8) : ""));
        return nullptr;
    }
    boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(const collada::CColladaDatabase&,
                                                                          video::IVideoDriver*,
                                                                          const res::SRecord& effect,
                                                                          const char* effectName, const char*,
                                                                          collada::CRootSceneNode*) override
    {
        // An effect record that tests false is marked: an effect named "red" gives "renderer red",
        // or "renderer red (fallback)" without a record. The result is null either way, so the
        // construction has to go on without a renderer.
        calls.push_back(std::string("renderer ") + effectName + (effect ? "" : " (fallback)"));
        return nullptr;
    }
    AnimatorPtr createSceneNodeAnimatorSet(const boost::intrusive_ptr<collada::CAnimationSet>&) override
    {
        calls.push_back("animator set");
        return new NullAnimator;
    }
    MeshPtr createMesh(const collada::CColladaDatabase& database, video::IVideoDriver*,
                       const res::SRecord& geometry) override
    {
        // A geometry has its identifier at offset 0, while the controllers below have theirs at
        // offset 4. The same string goes into the call and the FakeMesh, so a mesh can be matched
        // to its request.
        calls.push_back(std::string("mesh ") + geometry.string(0));
        return new FakeMesh(database, geometry.string(0));
    }
    MeshPtr createSkinnedMesh(const collada::CColladaDatabase& database, video::IVideoDriver*,
                              const res::SRecord& controller, collada::CRootSceneNode*) override
    {
        calls.push_back(std::string("skin ") + controller.string(4));
        return new FakeMesh(database, controller.string(4));
    }
    MeshPtr createMorphingMesh(const collada::CColladaDatabase& database, video::IVideoDriver*,
                               const res::SRecord& controller, collada::CRootSceneNode*) override
    {
        calls.push_back(std::string("morph ") + controller.string(4));
        return new FakeMesh(database, controller.string(4));
    }
    boost::intrusive_ptr<scene::ILODSelector> createLODSelector(const collada::CColladaDatabase&,
                                                                const res::SRecord& controller) override
    {
        calls.push_back(std::string("selector ") + controller.string(4));
        // A real selector, but with nothing from the controller record put into it.
        return new scene::CRangedBasedLODSelector();
    }
    NodePtr createMeshSceneNode(const collada::CColladaDatabase& database, const MeshPtr&) override
    {
        calls.push_back("mesh node");
        // The mesh is not attached, and the node gets an empty record instead of database data.
        // Mesh and skinned nodes are alike as objects; the text in calls tells which was asked
        // for.
        return new collada::CSceneNode(database, res::SRecord());
    }
    NodePtr createSkinnedMeshSceneNode(const collada::CColladaDatabase& database, const MeshPtr&) override
    {
        calls.push_back("skinned node");
        return new collada::CSceneNode(database, res::SRecord());
    }
    // Shared by the four force overrides below, which differ just in the word recorded. The
    // force's own record is not passed in, so its values cannot be checked through the node.
    NodePtr force(const char* kind, const collada::CColladaDatabase& database)
    {
        calls.push_back(kind);
        return new collada::CSceneNode(database, res::SRecord());
    }
    NodePtr createGravityForceSceneNode(const collada::CColladaDatabase& d, const res::SRecord&) override
    {
        return force("gravity", d);
    }
    NodePtr createWindForceSceneNode(const collada::CColladaDatabase& d, const res::SRecord&) override
    {
        return force("wind", d);
    }
    NodePtr createDeflectorForceSceneNode(const collada::CColladaDatabase& d, const res::SRecord&) override
    {
        return force("deflector", d);
    }
    NodePtr createVortexForceSceneNode(const collada::CColladaDatabase& d, const res::SRecord&) override
    {
        return force("vortex", d);
    }
};

} // namespace test
} // namespace zanith
