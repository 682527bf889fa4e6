// Sorting batch candidates and deciding where batches end.

#include "MaterialBuilders.h"

#include "zanith/scene/batchMaterial.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/IBatchBaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using materialtest::FakeShader;
using materialtest::param;
using scene::SBatchCandidate;
using scene::SBatchState;

namespace {

// A baker whose answer is scripted; it remembers what it was asked.
class ScriptedBaker : public IBatchBaker
{
public:
    // Remembers the reference material and technique for the assertions. It returns no baked
    // material, so the outcome in these tests hangs on the answer of canBatch.
    boost::intrusive_ptr<CMaterial> beginBatch(CMaterial* material, std::uint8_t technique) override
    {
        reference = material;
        referenceTechnique = technique;
        return nullptr;
    }
    bool canBatch(CMaterial* material, std::uint8_t) override
    {
        asked = material;
        return accepting;
    }
    std::uint64_t getIgnoredParameterKinds() const override { return 0x22008u; }

    bool accepting = true;
    CMaterial* reference = nullptr;
    // Starts at a value the test doesn't expect, so reading 0 later proves that beginBatch was
    // called.
    std::uint8_t referenceTechnique = 0xFF;
    CMaterial* asked = nullptr;
};

// Hands out one shared baker whatever the shader, so a test can change accepting and the next
// compatibility check follows it.
class ScriptedShaderManager : public CNullShaderManager
{
public:
    boost::intrusive_ptr<IBatchBaker> createBatchBaker(IShader*) override { return baker; }
    boost::intrusive_ptr<ScriptedBaker> baker{new ScriptedBaker};
};

class BatchMaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        // The manager comes first because the driver takes it in its constructor. The fixture
        // keeps a plain pointer to it, without a reference of its own.
        shaders = new ScriptedShaderManager();
        driver = new BatchDriverWithShaders(shaders);
        baker = shaders->baker;
    }

    // A material over a renderer of one single-pass technique whose program
    // has the given stage-0 parameters (all bound to renderer parameters).
    boost::intrusive_ptr<CMaterial> material(std::vector<SShaderParameterDef> params)
    {
        // A later material gets the higher shader id, which the sorting test relies on, and the id
        // also keeps the registered names apart.
        boost::intrusive_ptr<IShader> shader(new FakeShader(shaders->getNextId(), driver.get(), params, 0));
        EXPECT_TRUE(shaders->addShader(("s" + std::to_string(shader->getID())).c_str(), shader));
        std::vector<std::uint16_t> map;
        // Identity mapping: shader parameter i reads renderer parameter i, so two parameters give
        // {0, 1}.
        for (std::uint16_t i = 0; i < params.size(); ++i)
            map.push_back(i);
        auto renderer = materialtest::buildRenderer(driver.get(), "r", params, {{"main", {{shader, map}}}});
        return CMaterial::allocate(renderer, "m", 0);
    }

    static SBatchCandidate candidate(const boost::intrusive_ptr<CMaterial>& m, std::uint32_t orderKey,
                                     std::uint32_t tieBreak, std::uint32_t range)
    {
        SBatchCandidate c;
        c.OrderKey = orderKey;
        c.Material = m;
        c.TieBreak = tieBreak;
        // The range starts at 10 instead of 0, so a size taken from End alone would come out
        // wrong: a range of 600 runs from 10 to 610.
        c.First = 10;
        c.End = 10 + range;
        return c;
    }

    // The least driver that can be constructed: its state calls do nothing, and its buffers are
    // those of the null driver.
    class BatchDriverWithShaders : public IVideoDriver
    {
    public:
        explicit BatchDriverWithShaders(IShaderManager* shaders) : IVideoDriver(nullptr, shaders) {}
        void setViewPortImpl(const core::recti&) override {}
        void clearBuffersImpl(std::uint32_t) override {}
        boost::intrusive_ptr<IBuffer> createBuffer(const IBuffer::SCreationParameters& p) override
        {
            return new CNullDriver::CBuffer(this, p);
        }

    protected:
        void setTransformImpl(E_TRANSFORMATION_STATE, const core::CMatrix4&, const core::aabbox3df&,
                              std::uint32_t) override
        {
        }
    };

    ScriptedShaderManager* shaders = nullptr;
    boost::intrusive_ptr<IVideoDriver> driver;
    boost::intrusive_ptr<ScriptedBaker> baker;
};

TEST_F(BatchMaterialTest, CandidatesSortByMaterialStateThenTieBreak)
{
    const auto first = material({param("u", ESPT_CONSTANT, ESPVT_FLOAT4)});
    const auto second = material({param("u", ESPT_CONSTANT, ESPVT_FLOAT4)});
    // The expected order below rests on this: first sorts before second because its shader id is
    // lower.
    ASSERT_LT(first->getMaterialRenderer()->getTechniques()[0].Passes[0].Shader->getID(),
              second->getMaterialRenderer()->getTechniques()[0].Passes[0].Shader->getID());

    // Entries without a material come first, by OrderKey 5 then 7. The others follow by material,
    // and TieBreak decides only within one material: second stays last although its 1 is smaller
    // than the 2 and 9 of first.
    std::vector<SBatchCandidate> list = {candidate(second, 0, 1, 3), candidate(first, 0, 9, 3),
                                         candidate(nullptr, 7, 0, 3), candidate(first, 0, 2, 3),
                                         candidate(nullptr, 5, 0, 3)};
    std::stable_sort(list.begin(), list.end(), scene::compareBatchCandidates);
    std::vector<std::pair<CMaterial*, std::uint32_t>> order;
    // Both entries without a material have TieBreak 0, so their OrderKey is noted to tell them
    // apart.
    for (const SBatchCandidate& c : list)
        order.push_back({c.Material.get(), c.Material ? c.TieBreak : c.OrderKey});
    EXPECT_EQ(order, (std::vector<std::pair<CMaterial*, std::uint32_t>>{
                         {nullptr, 5}, {nullptr, 7}, {first.get(), 2}, {first.get(), 9}, {second.get(), 1}}));
    // std::stable_sort needs a strict ordering, in which an element doesn't come before itself.
    EXPECT_FALSE(scene::compareBatchCandidates(list[2], list[2]));
}

TEST_F(BatchMaterialTest, BatchesEndAtTheSizeLimitTheInstanceCapacityOrAnIncompatibleMaterial)
{
    const auto plain = material({param("u", ESPT_CONSTANT, ESPVT_FLOAT4)});
    const auto other = material({param("u", ESPT_CONSTANT, ESPVT_FLOAT4)});

    SBatchState state;
    state.MaximumSize = 1000;
    // 600 + 500 = 1100 exceeds the limit of 1000, and after the refusal both counters stand at 0.
    EXPECT_FALSE(scene::canAppendToBatch(state, candidate(plain, 0, 0, 600), candidate(other, 0, 0, 500)));
    EXPECT_EQ(state.AccumulatedSize, 0u);
    EXPECT_EQ(state.InstanceCount, 0u);
    state.Unlimited = 1;
    EXPECT_TRUE(scene::canAppendToBatch(state, candidate(plain, 0, 0, 600), candidate(other, 0, 0, 500)));
    // With the size limit off the append succeeds, yet the state holds just the 600 of the first
    // candidate; the 500 of the second are not in it yet.
    EXPECT_EQ(state.AccumulatedSize, 600u);
    EXPECT_EQ(baker->reference, plain.get());
    EXPECT_EQ(baker->referenceTechnique, 0);
    EXPECT_EQ(baker->asked, other.get());

    baker->accepting = false;
    // Size is no obstacle here, as Unlimited is still set; the refusal comes from the baker.
    EXPECT_FALSE(scene::canAppendToBatch(state, candidate(plain, 0, 0, 10), candidate(other, 0, 0, 10)));
    EXPECT_EQ(state.InstanceCount, 0u);
    baker->accepting = true;

    // An instance table of four elements takes three appends.
    const auto instanced =
        material({param("u", ESPT_CONSTANT, ESPVT_FLOAT4), param("instances", 26, ESPVT_FLOAT4, 4)});
    SBatchState instances;
    instances.Unlimited = 1;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(scene::canAppendToBatch(instances, candidate(instanced, 0, 0, 1), candidate(instanced, 0, 0, 1)));
    // The batch starts with one element and three appends make four, so the table is full. The
    // refusal sets the count back to 0, ready for the next batch.
    EXPECT_FALSE(scene::canAppendToBatch(instances, candidate(instanced, 0, 0, 1), candidate(instanced, 0, 0, 1)));
    EXPECT_EQ(instances.InstanceCount, 0u);

    // Without a material there is no baker to agree.
    EXPECT_FALSE(scene::areMaterialsBatchCompatible(nullptr, 0, plain.get(), 0));
}

} // namespace
