// Bone remapping and bind-by-name requests forwarded to both skin techniques
// of the modules of a modular skinned mesh of two categories, whose modules
// record what their techniques are asked.

#include "render/ModularBoneForwarding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ModularSkinnedMeshFixtures.h"

namespace bone_forwarding_test {

using namespace modulartest;
using Log = std::vector<std::string>;

// Records every forwarded request, with the array addresses it was given.
class RecordingSkinTechnique : public StubSkinTechnique
{
public:
    RecordingSkinTechnique(std::string label, Log& log) : StubSkinTechnique(nullptr), m_label(std::move(label)), m_log(log)
    {
    }
    void rebindJoints(const char* const* oldNames, const char* const* newNames, std::int32_t count) override
    {
        m_log.push_back(m_label + " remap " + oldNames[0] + ">" + newNames[0] + " " + std::to_string(count));
        lastOld = oldNames;
        lastNew = newNames;
    }
    void invalidateJoints() override { m_log.push_back(m_label + " reset"); }
    void bindJointsByName(const char* name) override { m_log.push_back(m_label + " bind " + name); }

    const char* const* lastOld = nullptr;
    const char* const* lastNew = nullptr;

private:
    std::string m_label;
    Log& m_log;
};

class RecordingModule : public FakeModule
{
public:
    RecordingModule(const collada::CColladaDatabase& database, const std::string& name, Log& log)
        : FakeModule(database, name.c_str(), false), first(name + " first", log), second(name + " second", log)
    {
    }
    collada::detail::ISkinTechnique* getOwnSkinTechnique(std::uint32_t which) const override
    {
        return which == 0 ? const_cast<RecordingSkinTechnique*>(&first)
                          : which == 1 ? const_cast<RecordingSkinTechnique*>(&second) : nullptr;
    }

    RecordingSkinTechnique first;
    RecordingSkinTechnique second;
};

struct BoneForwarding : ModularFixture
{
    BoneForwarding() : file({{"Head", "helm", {"helm"}}, {"Body", "armor", {"armor"}}}, 0, {8})
    {
        material = makeMaterial(makeRenderer(P | N | W | J, 40));
        for (const char* name : {"helm", "armor"})
            modules.makers[name] = [this, name](const collada::CColladaDatabase& db) {
                boost::intrusive_ptr<RecordingModule> module(new RecordingModule(db, name, log));
                module->addBuffer(driver.get(), {material, 3, 3, skins[0].get()});
                built.push_back(module.get());
                return module;
            };
        open(file);
        mesh = makeMesh();
    }

    ModularFile file;
    boost::intrusive_ptr<video::CMaterial> material;
    boost::intrusive_ptr<collada::CModularSkinnedMesh> mesh;
    std::vector<RecordingModule*> built;
    Log log;
};

TEST_F(BoneForwarding, ARemapReachesBothTechniquesOfTheSlotsModuleWithTheSameValues)
{
    ASSERT_EQ(mesh->getSlotCount(), 2u);
    ASSERT_EQ(built.size(), 2u);
    const char* const from[] = {"Bip01", "Spine"};
    const char* const to[] = {"Rig01", "Back"};
    ApplyMeshModuleBoneRemap(*mesh, 1, from, to, 2);
    EXPECT_EQ(log, (Log{"armor first remap Bip01>Rig01 2", "armor second remap Bip01>Rig01 2"}));
    RecordingModule* armor = built[1];
    EXPECT_EQ(armor->first.lastOld, from);
    EXPECT_EQ(armor->second.lastOld, from);
    EXPECT_EQ(armor->second.lastNew, to);

    log.clear();
    ResetMeshModuleBoneRemap(*mesh, 0);
    EXPECT_EQ(log, (Log{"helm first reset", "helm second reset"}));

    // Slots past the mesh's slots and null modules are left alone.
    log.clear();
    ApplyMeshModuleBoneRemap(*mesh, 2, from, to, 2);
    ResetMeshModuleBoneRemap(*mesh, 99);
    ApplyModuleBoneRemap(nullptr, from, to, 2);
    ResetModuleBoneRemap(nullptr);
    BindModuleBonesByName(nullptr, "rig");
    EXPECT_TRUE(log.empty());
}

TEST_F(BoneForwarding, BindingByNameVisitsEveryFilledSlotInOrder)
{
    BindMeshBonesByName(*mesh, "rig");
    EXPECT_EQ(log, (Log{"helm first bind rig", "helm second bind rig", "armor first bind rig", "armor second bind rig"}));

    mesh->setModule(0, -1, true);
    log.clear();
    BindMeshBonesByName(*mesh, "rig");
    ApplyMeshModuleBoneRemap(*mesh, 0, nullptr, nullptr, 0);
    ResetMeshModuleBoneRemap(*mesh, 0);
    EXPECT_EQ(log, (Log{"armor first bind rig", "armor second bind rig"})) << "the emptied slot is skipped";

    mesh->setModule(1, -1, true);
    log.clear();
    BindMeshBonesByName(*mesh, "rig");
    EXPECT_TRUE(log.empty()) << "every slot empty";
}

} // namespace bone_forwarding_test
