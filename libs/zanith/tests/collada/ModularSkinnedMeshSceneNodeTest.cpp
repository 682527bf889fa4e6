// The modular skinned-mesh node: forwarding to its mesh, the selection as
// enumeration attributes, registration as a whole and the preallocation of
// one buffer per category and material.

#include "ModularSkinnedMeshFixtures.h"

#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

using namespace modulartest;
using collada::CModularSkinnedMeshSceneNode;

namespace {

// Fixture with a node under the scene root whose mesh has two categories. A module's index is its
// position in its category's list: in Head helmA is 0, helmB 1 and capC 2; in Body capC is 0 and
// armor 1. The selection starts at helmB and capC, and capC is listed in both categories.
struct ModularNode : ModularFixture
{
    ModularNode() : file({{"Head", "helmB", {"helmA", "helmB", "capC"}}, {"Body", "capC", {"capC", "armor"}}}, 0, {8})
    {
        // The two renderers differ in UV, which the cloth one leaves out. The tests tell the
        // materials apart by pointer, so these exact objects have to reach the modules.
        helmMaterial = makeMaterial(makeRenderer(P | N | UV | W | J, 40));
        clothMaterial = makeMaterial(makeRenderer(P | N | W | J, 40));
        struct Spec
        {
            const char* name;
            std::uint32_t vertices, indices;
            bool helm;
        };
        // helmB is far larger than a thread's scratch heap holds.
        for (const Spec& spec : {Spec{"helmA", 3, 3, true}, Spec{"helmB", 5000, 6000, true},
                                 Spec{"capC", 4, 6, false}, Spec{"armor", 9, 12, false}}) {
            // spec is copied into the maker because the loop's array is gone by the time the maker
            // runs. Materials, driver and skins are reached through this and read at that later
            // moment.
            modules.makers[spec.name] = [this, spec](const collada::CColladaDatabase& db) {
                boost::intrusive_ptr<FakeModule> m(new FakeModule(db, spec.name, true));
                m->addBuffer(driver.get(),
                             {spec.helm ? helmMaterial : clothMaterial, spec.vertices, spec.indices, skins[0].get()});
                return m;
            };
        }
        // The makers are registered before the file is opened and the mesh made, so a module asked
        // for from here on finds its maker.
        open(file);
        mesh = makeMesh();
        node = new CModularSkinnedMeshSceneNode(mesh, res::SRecord(), 0, core::vector3df(), core::quaternion(),
                                                core::vector3df(1, 1, 1));
        scene->getRootSceneNode()->addChild(node);
    }

    ModularFile file;
    boost::intrusive_ptr<video::CMaterial> helmMaterial;
    boost::intrusive_ptr<video::CMaterial> clothMaterial;
    boost::intrusive_ptr<CModularSkinnedMesh> mesh;
    boost::intrusive_ptr<CModularSkinnedMeshSceneNode> node;
};

std::vector<std::string> literalsOf(const io::CAttributes& attributes, const char* name)
{
    std::vector<std::string> out;
    attributes.getEnumLiterals(name, out);
    return out;
}

} // namespace

TEST_F(ModularNode, ForwardsToItsMesh)
{
    // The modular node reports a type value of its own, different from that of the plain
    // skinned-mesh node on the next line.
    EXPECT_EQ(node->getType(), 0x4D656164u);
    EXPECT_EQ(collada::ESNT_DAE_SKINNED_MESH, 0x73656164u);
    EXPECT_EQ(node->getCategoryCount(), 2);
    EXPECT_STREQ(node->getCategoryName(0), "Head");
    EXPECT_EQ(node->getModuleCount(1), 2);
    EXPECT_STREQ(node->getModuleName(0), "helmB");
    EXPECT_STREQ(node->getModuleName(1, 1), "armor");
    EXPECT_EQ(node->findCategory("Body"), 1);
    // No category is passed here, and the answer is still the index within the module's own list:
    // armor is second in Body, so 1.
    EXPECT_EQ(node->findModule("armor"), 1);
    node->setModule("Body", "armor", true);
    EXPECT_EQ(node->getModule(1), 1);
    node->setModule(0, 0, true);
    EXPECT_STREQ(node->getModuleName(0), "helmA");
    // The category's material follows the selected module: helmA is now in Head and armor in Body.
    // An unknown category name gives null.
    EXPECT_EQ(node->getCategoryMaterial("Head"), helmMaterial);
    EXPECT_EQ(node->getCategoryMaterial("Body"), clothMaterial);
    EXPECT_EQ(node->getCategoryMaterial("Legs"), nullptr);
}

TEST_F(ModularNode, SelectionTravelsAsEnumerationAttributes)
{
    boost::intrusive_ptr<io::CAttributes> written(new io::CAttributes(nullptr));
    node->serializeAttributes(written.get(), nullptr);
    // The literals are the module names in index order, followed by one extra entry that stands
    // for an empty category.
    EXPECT_EQ(literalsOf(*written, "Head"), (std::vector<std::string>{"helmA", "helmB", "capC", "not used (-1)"}));
    EXPECT_EQ(literalsOf(*written, "Body"), (std::vector<std::string>{"capC", "armor", "not used (-1)"}));
    EXPECT_STREQ(written->getEnum("Head"), "helmB");
    EXPECT_STREQ(written->getEnum("Body"), "capC");

    // Index -1 empties Head, and Body moves to armor, so both categories differ from what was
    // written above and reading it back has to change both.
    node->setModule(0, -1, false);
    node->setModule(1, 1, true);
    boost::intrusive_ptr<io::CAttributes> emptied(new io::CAttributes(nullptr));
    node->serializeAttributes(emptied.get(), nullptr);
    EXPECT_STREQ(emptied->getEnum("Head"), "not used (-1)");

    // The names are turned back into indices: helmB is 1 in Head and capC is 0 in Body.
    node->deserializeAttributes(written.get(), nullptr);
    EXPECT_EQ(node->getModule(0), 1);
    EXPECT_EQ(node->getModule(1), 0);

    node->deserializeAttributes(emptied.get(), nullptr);
    // The extra literal must come back as -1 and not as its own position, which would be 3 in
    // Head's list.
    EXPECT_EQ(node->getModule(0), -1);
    EXPECT_EQ(node->getModule(1), 1);

    // A category without its attribute keeps its module.
    boost::intrusive_ptr<io::CAttributes> partial(new io::CAttributes(nullptr));
    const char* const literals[] = {"helmA", "helmB", "capC", "not used (-1)", nullptr};
    partial->addEnum("Head", "capC", literals, false);
    node->deserializeAttributes(partial.get(), nullptr);
    // capC is index 2 in Head. Body still has armor from the previous step.
    EXPECT_EQ(node->getModule(0), 2);
    EXPECT_EQ(node->getModule(1), 1);
}

TEST_F(ModularNode, RegistersAsAWholeAndThatDrawsNothing)
{
    EXPECT_TRUE(node->registerWhole(5));
    ASSERT_EQ(registerer.registrations.size(), 1u);
    const meshtest::RecordingRegisterer::SRegistration& r = registerer.registrations[0];
    EXPECT_EQ(r.node, node.get());
    EXPECT_EQ(r.context, 5u);
    // An entry for the whole node names no material, and its render data is 0xFFFFFFFF instead of
    // a buffer. Rendering with that same value below must therefore leave the driver's draw list
    // empty.
    EXPECT_EQ(r.material, nullptr);
    EXPECT_EQ(r.renderData, 0xFFFFFFFFu);
    EXPECT_EQ(r.pass, 3u);
    node->render(0xFFFFFFFFu);
    EXPECT_TRUE(driver->draws.empty());
}

TEST_F(ModularNode, PreallocatesOneZeroedBufferPerCategoryAndMaterial)
{
    node->preallocateModuleBuffers();
    // Head: the helmet material (largest helmB) and the cloth one (capC);
    // Body: the cloth one (largest armor). Each drawn once, on this thread.
    EXPECT_EQ(driver->draws.size(), 3u);
    const boost::intrusive_ptr<scene::CMeshBuffer> helm = mesh->getPreallocatedBuffer(0, helmMaterial.get());
    const boost::intrusive_ptr<scene::CMeshBuffer> headCloth = mesh->getPreallocatedBuffer(0, clothMaterial.get());
    const boost::intrusive_ptr<scene::CMeshBuffer> body = mesh->getPreallocatedBuffer(1, clothMaterial.get());
    // The checks below dereference all three buffers, so the test stops here if one is missing.
    ASSERT_TRUE(helm && headCloth && body);
    // Neither capC nor armor uses the helmet material, so Body gets no buffer for it.
    EXPECT_EQ(mesh->getPreallocatedBuffer(1, helmMaterial.get()), nullptr);
    // The largest module sets the size: helmB's 5000 vertices beat helmA's 3, and in Body armor's
    // 9 beat capC's 4.
    EXPECT_EQ(helm->PrimitiveStream.VertexEnd, 5000u);
    EXPECT_EQ(helm->PrimitiveStream.IndexCount, 6000u);
    EXPECT_EQ(body->PrimitiveStream.VertexEnd, 9u);
    EXPECT_EQ(headCloth->PrimitiveStream.IndexCount, 6u);

    // Each buffer owns zeroed data of its full size.
    const video::SVertexStream& position = helm->VertexStreams->streams[0];
    ASSERT_TRUE(position.buffer && position.buffer->getClientData());
    EXPECT_EQ(position.buffer->getSize(), 5000u * position.stride);
    const auto* bytes = static_cast<const std::uint8_t*>(position.buffer->getClientData());
    EXPECT_TRUE(std::all_of(bytes, bytes + position.buffer->getSize(), [](std::uint8_t b) { return b == 0; }));
    ASSERT_TRUE(helm->PrimitiveStream.IndexBuffer);
    // 6000 indices at two bytes each make 12000 bytes.
    EXPECT_EQ(helm->PrimitiveStream.IndexBuffer->getSize(), 12000u);
    EXPECT_TRUE(helm->PrimitiveStream.IndexBuffer->getClientData());

    // Each slot takes the buffer of its module's first material, and the mesh
    // regroups around them.
    EXPECT_EQ(mesh->getSlot(0)->Preallocated, helm);
    EXPECT_EQ(mesh->getSlot(1)->Preallocated, body);
    // The state is a set of bits, so the flag is masked out and not compared with the whole value.
    EXPECT_TRUE(mesh->getState() & CModularSkinnedMesh::EMS_REGROUP);
    node->setModule("Head", "capC", true);
    EXPECT_EQ(mesh->getSlot(0)->Preallocated, headCloth);
}
