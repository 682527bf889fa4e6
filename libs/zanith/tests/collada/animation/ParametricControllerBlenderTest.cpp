#include "AnimationPackageFixture.h"
#include "zanith/collada/animation/CParametricControllerBlender.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSynchronizedBlender.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;
using Blender = CParametricControllerBlender;

namespace {

// The hero package with six controllers over its dictionary (entry k: c0 walk/
// idle (0, 0), c1 walk/walk (0, 1), c2 walk/run (0, 2), c3 jump/up (1, 0), c4
// jump/down (1, 1), c5 walk/run (0, 2)):
// - "ring0", "ring2", "lonely": circular, one sample each (entries 0, 1, 4);
// - "cyl": cylindrical over entries 2, 3, 4, 5 whose rings 0 and 2 are "ring0"
//   and "ring2"; its one tetrahedron weighs radius / 4 and height / 4 on its
//   second and fourth corners;
// - "plane", "plane2": planar over the unit square.
struct ParametricControllerBlenderTest : AnimationPackageFixture
{
    ParametricControllerBlenderTest()
    {
        SPackageDesc p = heroPackage();
        const auto circular = [](const char* id, std::uint32_t sample) {
            return [=](SceneDatabaseBuilder& b, Record at) {
                writeCircularController(b, {{sample, 0.f, {1, 0, 0}}}, {}, {}, {}, at);
                b.string(at, 0, id);
            };
        };
        p.controllers = {
            circular("ring0", 0),
            circular("ring2", 1),
            [](SceneDatabaseBuilder& b, Record at) {
                const float size[3] = {4, 6.2831855f, 4};
                const std::uint32_t ids[4] = {2, 3, 4, 5};
                write3dController(b, 4, size, ids, at, {"ring0", "", "ring2", ""});
                b.string(at, 0, "cyl");
            },
            [](SceneDatabaseBuilder& b, Record at) { writePlanarController(b, "plane", SGridOptions(), at); },
            [](SceneDatabaseBuilder& b, Record at) { writePlanarController(b, "plane2", SGridOptions(), at); },
            circular("lonely", 4),
        };
        package = load({p});
        if (package)
            sync = new CSceneNodeAnimatorSynchronizedBlender(package->getAnimationSet());
    }

    boost::intrusive_ptr<Blender> make(const std::vector<std::string>& ids, bool merge = true)
    {
        boost::intrusive_ptr<Blender> blender(new Blender(package));
        blender->setMergeRings(merge);
        blender->setInputCount(static_cast<std::uint32_t>(ids.size()));
        for (std::uint32_t k = 0; k < ids.size(); ++k)
            if (!ids[k].empty())
                blender->setControllerById(k, ids[k]);
        return blender;
    }

    // "id[input, input:ring ...]" per entry.
    static std::string entries(const Blender& blender)
    {
        std::string out;
        for (const Blender::SControllerEntry& entry : blender.getEntries()) {
            out += (out.empty() ? "" : " ") + entry.Controller->getId() + "[";
            for (std::size_t i = 0; i < entry.Bindings.size(); ++i) {
                out += (i ? "," : "") + std::to_string(entry.Bindings[i].Input);
                if (entry.Bindings[i].Ring != Blender::SInputBinding::NoRing)
                    out += ":" + std::to_string(entry.Bindings[i].Ring);
            }
            out += "]";
        }
        return out;
    }

    struct SChild
    {
        std::int32_t animation, clip;
        float weight;
    };
    static void expectChildren(const CSceneNodeAnimatorSynchronizedBlender& sync, const std::vector<SChild>& children)
    {
        ASSERT_EQ(sync.getChildCount(), children.size());
        for (std::uint32_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(sync.getWeight(i), children[i].weight, 1e-5f);
            if (children[i].animation >= 0) {
                EXPECT_EQ(sync.getAnimation(i), children[i].animation);
                EXPECT_EQ(sync.getCurrentClip(i), children[i].clip);
            }
        }
    }

    boost::intrusive_ptr<CAnimationPackage> package;
    boost::intrusive_ptr<CSceneNodeAnimatorSynchronizedBlender> sync{new CSceneNodeAnimatorSynchronizedBlender};  // over the package's set
    // Inside the planar cell 0's lower triangle, (0.6, 0.2, 0.2) over entries 0, 1, 2;
    // at angle 0 of the cylinder.
    const core::vector3d<float> point{0.1f, 0.05f, 0.f};
};

} // namespace

TEST_F(ParametricControllerBlenderTest, InputsGroupIntoEntriesByControllerAndRing)
{
    ASSERT_TRUE(package);
    ASSERT_EQ(package->getParametricControllers().size(), 6u);
    struct
    {
        bool merge;
        std::vector<std::string> inputs;
        const char* entries;
        std::uint32_t slots;
    } cases[] = {
        {true, {"ring2"}, "cyl[0:2]", 4},
        {false, {"ring2"}, "ring2[0]", 2},
        // A circular controller whose cylinder is already an entry is folded in
        // either mode.
        {false, {"cyl", "ring0"}, "cyl[0,1:0]", 4},
        {true, {"plane", "", "plane"}, "plane[0,2]", 3},
        {true, {"lonely", "ring0", "ring2"}, "lonely[0] cyl[1:0,2:2]", 6},
        {true, {"ring0", "plane", "ring0"}, "cyl[0:0,2:0] plane[1]", 7},
        {true, {}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        const auto blender = make(c.inputs, c.merge);
        EXPECT_EQ(entries(*blender), c.entries);
        EXPECT_EQ(blender->getOutputCount(), c.slots);
    }

    // Ring mode rebuilds at once; without an owner it stays off and nothing changes.
    const auto blender = make({"ring2"});
    EXPECT_TRUE(blender->getMergeRings());
    blender->setMergeRings(false);
    EXPECT_EQ(entries(*blender), "ring2[0]");
    blender->setMergeRings(true);
    EXPECT_EQ(entries(*blender), "cyl[0:2]");

    const boost::intrusive_ptr<Blender> orphan(new Blender(nullptr));
    EXPECT_FALSE(orphan->getMergeRings());
    orphan->setInputCount(2);
    orphan->setController(0, package->findParametricController("ring2"));
    orphan->setMergeRings(true);
    EXPECT_FALSE(orphan->getMergeRings());
    orphan->setControllerById(1, "plane");
    orphan->setController(7, package->findParametricController("plane"));
    EXPECT_EQ(entries(*orphan), "ring2[0]");

    // An unknown id keeps the controller the input had.
    blender->setControllerById(0, "absent");
    EXPECT_EQ(blender->getController(0), package->findParametricController("ring2"));
}

TEST_F(ParametricControllerBlenderTest, ApplyWritesEveryEntrysPairsOnConsecutiveChildren)
{
    // Two inputs on one controller: its pairs scaled by 0.25 + 0.5; input 1 has
    // no controller and its weight is never read; later children are zeroed.
    sync->setChildCount(5);
    for (std::uint32_t i = 0; i < 5; ++i)
        sync->setWeight(i, 1.f);
    const auto shared = make({"plane", "", "plane"});
    shared->setWeight(0, 0.25f);
    shared->setWeight(1, 9.f);
    shared->setWeight(2, 0.5f);
    shared->setWeight(11, 3.f);
    core::vector3d<float> effective(5, 5, 5);
    EXPECT_EQ(shared->applyToSynchronizedBlender(*sync, point, &effective), 1u);
    expectChildren(*sync, {{0, 0, 0.45f}, {0, 1, 0.15f}, {0, 2, 0.15f}, {-1, 0, 0.f}, {-1, 0, 0.f}});
    EXPECT_EQ(effective, point);
    EXPECT_EQ(shared->getInputParameters(1), point);

    // Ring 2 with input weight 1.0: ring weights (0, 0, 1, 0) place the point at
    // radius 1 and height 1, so the cylinder's pairs are (0.5, 0.25, 0.25),
    // unscaled; the planar entry's follow. The blender grows to 3 + 4 children.
    const auto rings = make({"plane", "ring2"});
    rings->setWeight(0, 1.f);
    rings->setWeight(1, 1.f);
    EXPECT_EQ(rings->applyToSynchronizedBlender(*sync, point, &effective), 1u);
    expectChildren(*sync, {{0, 0, 0.6f}, {0, 1, 0.2f}, {0, 2, 0.2f}, {0, 2, 0.5f}, {1, 0, 0.25f}, {0, 2, 0.25f}, {-1, 0, 0.f}});
    // After a cylindrical entry the point is the parameter.
    EXPECT_EQ(effective, point);

    // Two plain entries whose answers stand for the parameter sum their points.
    const auto two = make({"plane", "plane2"});
    two->setWeight(0, 1.f);
    two->setWeight(1, 1.f);
    EXPECT_EQ(two->applyToSynchronizedBlender(*sync, point, &effective), 1u);
    EXPECT_EQ(effective, point * 2.f);
    EXPECT_NEAR(sync->getWeight(5), 0.2f, 1e-5f);
    EXPECT_EQ(sync->getWeight(6), 0.f);

    // No pair anywhere, or no input at all: true, every child silenced, nothing grows.
    EXPECT_EQ(two->applyToSynchronizedBlender(*sync, {2.f, 2.f, 0.f}, nullptr), 1u);
    const auto none = make({});
    EXPECT_EQ(none->applyToSynchronizedBlender(*sync, point, &effective), 1u);
    EXPECT_EQ(effective, core::vector3d<float>(0, 0, 0));
    ASSERT_EQ(sync->getChildCount(), 7u);
    EXPECT_EQ(sync->getActiveCount(), 0);
}

TEST_F(ParametricControllerBlenderTest, ACylinderNamedDirectlyAddsToNoRing)
{
    // Input 0 names the cylinder itself (one level-2 line at the rebuild); input
    // 1's ring 0 is folded in. Only ring 0's weight places the point: radius 0.5.
    const auto blender = make({"cyl", "ring0"}, false);
    blender->setMergeRings(true);
    EXPECT_EQ(entries(*blender), "cyl[0,1:0]");
    std::size_t lines = 0;
    for (const auto& line : log.lines)
        lines += line.first.find("names cylindrical controller cyl directly") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1u);
    blender->setWeight(0, 1.f);
    blender->setWeight(1, 0.5f);
    EXPECT_EQ(blender->applyToSynchronizedBlender(*sync, point, nullptr), 1u);
    expectChildren(*sync, {{0, 2, 0.875f}, {1, 0, 0.125f}, {-1, 0, 0.f}, {-1, 0, 0.f}});
}
