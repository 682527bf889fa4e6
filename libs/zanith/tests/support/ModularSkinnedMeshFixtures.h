#pragma once

// Module meshes implementing the skinned-mesh interface over client-memory
// buffers (joint counts through stub skin techniques, a software switch and a
// call log), a factory that builds them for controller records, materials
// whose shaders read chosen attributes and whose renderers hold joint-matrix
// arrays of chosen sizes, and a database file with a modular-skin record, for
// the modular skinned mesh and its scene node.

#include "DatabaseMeshFixtures.h"
#include "ModularModuleFakes.h"
#include "SceneConstructionBuilders.h"

#include "zanith/collada/CDisableAllVBOFactory.h"
#include "zanith/collada/animation/CModularSkinnedMesh.h"
#include "zanith/collada/CModularSkinnedMeshSceneNode.h"
#include "zanith/collada/animation/ISkinnedMesh.h"
#include "zanith/collada/animation/SSkinRecord.h"
#include "zanith/collada/animation/ISkinTechnique.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace modulartest {

using namespace zanith;
using collada::CModularSkinnedMesh;
using test::SceneDatabaseBuilder;

// Builds the test modules named by controller records; notes whether each was
// asked for through the VBO-disabling wrapper.
class ModuleFactory : public collada::CColladaFactory
{
public:
    using Maker = std::function<boost::intrusive_ptr<FakeModule>(const collada::CColladaDatabase&)>;

    MeshPtr createSkinnedMesh(const collada::CColladaDatabase& database, video::IVideoDriver*,
                              const res::SRecord& controller, collada::CRootSceneNode*) override
    {
        const char* id = controller.string(4);
        const auto found = id ? makers.find(id) : makers.end();
        if (found == makers.end())
            return nullptr;
        ++builds;
        if (dynamic_cast<collada::CDisableAllVBOFactory*>(database.getFactory()))
            ++wrappedBuilds;
        return found->second(database);
    }

    std::map<std::string, Maker> makers;
    int builds = 0;
    int wrappedBuilds = 0;
};

// A modular-skin record with its categories (extra slots after them), one
// controller record per distinct module name, and skin records of chosen
// joint counts; skin k's joints carry the scope ids jointIds[k] where given.
struct ModularFile
{
    ModularFile(const std::vector<zanith::test::ModularCategory>& categories, std::uint32_t extra,
                const std::vector<std::uint32_t>& jointCounts,
                const std::vector<std::vector<std::string>>& jointIds = {})
    {
        std::vector<std::string> controllers;
        for (const zanith::test::ModularCategory& c : categories)
            for (const std::string& m : c.modules)
                if (std::find(controllers.begin(), controllers.end(), m) == controllers.end())
                    controllers.push_back(m);
        const SceneDatabaseBuilder::Record table = b.table(b.root(), 144, static_cast<std::uint32_t>(controllers.size()), 12);
        for (std::size_t i = 0; i < controllers.size(); ++i)
            b.string(table + 12 * static_cast<std::uint32_t>(i), 4, controllers[i]);

        record = b.add(20);
        zanith::test::modularSkin(b, record, categories, extra);
        for (std::size_t k = 0; k < jointCounts.size(); ++k) {
            const SceneDatabaseBuilder::Record skin = b.add(116);
            b.u32(skin, 76, jointCounts[k]);
            if (k < jointIds.size() && !jointIds[k].empty()) {
                const SceneDatabaseBuilder::Record table = b.add(4 * static_cast<std::uint32_t>(jointIds[k].size()));
                b.relative(skin, 80, table);
                for (std::size_t j = 0; j < jointIds[k].size(); ++j)
                    b.string(table, 4 * static_cast<std::uint32_t>(j), jointIds[k][j]);
            }
            skinRecords.push_back(skin);
        }
    }

    SceneDatabaseBuilder b;
    SceneDatabaseBuilder::Record record;
    std::vector<SceneDatabaseBuilder::Record> skinRecords;
};

struct ModularFixture : meshtest::DatabaseMeshFixture
{
    // Opens the file with the module factory and reads its skin records.
    void open(ModularFile& file, const std::string& name = "modular.bsdb")
    {
        folder.write(name, file.b.buildText());
        database.reset(new collada::CColladaDatabase(name.c_str(), &modules));
        record = database->getRoot().advance(file.record, 20);
        skins.clear();
        for (SceneDatabaseBuilder::Record r : file.skinRecords)
            skins.emplace_back(new collada::SSkinRecord(database->getRoot().advance(r, 116)));
    }

    boost::intrusive_ptr<CModularSkinnedMesh> makeMesh(bool deferDynamic = false, bool combineHardware = true,
                                                       std::uint32_t usage = video::EBU_NONE)
    {
        collada::CColladaFactory::SSkinnedBufferConfig config;
        config.Usage = usage;
        return new CModularSkinnedMesh(*database, 0, record, nullptr, deferDynamic, config, combineHardware);
    }

    // A renderer whose only pass reads mask, with a joint-matrix array of
    // joints elements (none for 0).
    boost::intrusive_ptr<video::CMaterialRenderer> makeRenderer(std::uint32_t mask, std::uint16_t joints)
    {
        std::vector<video::SShaderParameterDef> params;
        params.reserve(2);
        params.push_back(materialtest::param("tint", video::ESPT_CONSTANT, video::ESPVT_FLOAT4));
        if (joints)
            params.push_back(materialtest::param("bones", JointMatrices, video::ESPVT_FLOAT4X4, joints));
        boost::intrusive_ptr<video::IShader> shader(new MaskShader(++shaderIds, driver.get(), mask));
        return materialtest::buildRenderer(driver.get(), "modular", params, {{"main", {{shader, {}, false}}}});
    }
    boost::intrusive_ptr<video::CMaterial> makeMaterial(const boost::intrusive_ptr<video::CMaterialRenderer>& r)
    {
        return video::CMaterial::allocate(r, "m", 0);
    }

    boost::intrusive_ptr<FakeModule> makeModule(const char* name, bool software,
                                                const std::vector<ModuleBuffer>& buffers)
    {
        boost::intrusive_ptr<FakeModule> module(new FakeModule(*database, name, software));
        for (const ModuleBuffer& spec : buffers)
            module->addBuffer(driver.get(), spec);
        return module;
    }
    static std::uint32_t setModules(CModularSkinnedMesh& mesh, const std::vector<boost::intrusive_ptr<FakeModule>>& list)
    {
        std::vector<boost::intrusive_ptr<collada::IMesh>> meshes(list.begin(), list.end());
        return mesh.setModuleMeshes(meshes.data(), static_cast<std::uint32_t>(meshes.size()));
    }

    ModuleFactory modules;
    std::unique_ptr<collada::CColladaDatabase> database;
    res::SRecord record;
    std::vector<std::unique_ptr<collada::SSkinRecord>> skins;
    std::uint16_t shaderIds = 100;
};

} // namespace modulartest
