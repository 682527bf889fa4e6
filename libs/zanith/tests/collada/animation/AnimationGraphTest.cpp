/*
 * Checks how a CAnimationGraph is put together from a packaged description and how it is driven
 * afterwards. A test describes nodes, edges, parameters and inputs in an SGraphDesc; build()
 * writes it into a package, loads that and has the package create the graph. Nodes get animators,
 * edges make one node's animator the child or source of another, and inputs tie named parameters
 * of the CAnimationIO object to a node's weights, clips or controllers. A test sets a parameter
 * and then calls notify(), which carries the value into the graph. Faulty descriptions still give
 * a graph, and the tests look for the logged message and for what was left out.
 */
#include "AnimationPackageFixture.h"
#include "SceneTestNodes.h"
#include "zanith/collada/animation/CAnimationGraph.h"
#include "zanith/collada/animation/CAnimationIO.h"
#include "zanith/collada/animation/CAnimationTrackWeights.h"
#include "zanith/collada/animation/CAnimationTreeCookie.h"
#include "zanith/collada/animation/CParametricControllerBlender.h"
#include "zanith/collada/animation/CSceneNodeAnimatorBlender.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSnapShot.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSynchronizedBlender.h"
#include "zanith/collada/animation/CSceneNodeAnimatorTrackBlender.h"
#include "zanith/scene/IIKTarget.h"

#include <cfloat>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;

namespace {

// A scene root that takes IK solvers, as a database scene's root does.
class TestRootNode : public TestNode
{
public:
    using TestNode::TestNode;
    // Keeps the solvers in the order they arrive, so that a test can count what a binding
    // attached.
    void addIKSolver(const boost::intrusive_ptr<scene::CIKSolver>& solver) { solvers.push_back(solver); }
    std::vector<boost::intrusive_ptr<scene::CIKSolver>> solvers;
};

// The clip is an index into the package's clip dictionary. A rootMark of 0, the default here,
// makes the animator a candidate for root when the graph has no output node; any test that wants a
// player passed over gives it 1.
SGraphNode player(const char* name, std::int32_t clip, std::int16_t rootMark = 0)
{
    SGraphNode n;
    n.name = name;
    n.type = 0;
    n.initialClip = clip;
    n.rootMark = rootMark;
    return n;
}

// The default mark of 1 keeps a blender out of the choice of root, the opposite of player().
SGraphNode blender(const char* name, std::uint32_t type, std::vector<float> weights, std::int16_t rootMark = 1)
{
    SGraphNode n;
    n.name = name;
    n.type = type;
    n.weights = std::move(weights);
    n.rootMark = rootMark;
    return n;
}

// Serves the types that need neither a clip nor weights here, such as 1 for a snapshot, 7 for an
// output and 9 for an IK node.
SGraphNode node(const char* name, std::uint32_t type, std::int16_t rootMark = 1)
{
    SGraphNode n;
    n.name = name;
    n.type = type;
    n.rootMark = rootMark;
    return n;
}

struct AnimationGraphTest : AnimationPackageFixture
{
    // Builds the package "hero" with the graph and answers the graph.
    boost::intrusive_ptr<CAnimationGraph> build(const SGraphDesc& graph, SPackageDesc p = heroPackage(),
                                                const std::function<void(SceneDatabaseBuilder&)>& more = nullptr)
    {
        // The description is a copy, so the graph can be appended behind those the caller already
        // put there.
        p.graphs.push_back(graph);
        // The previous file must leave the cache before the next is written.
        package.reset();
        package = load({p}, more);
        return package ? package->createAnimationGraph(graph.name.c_str()) : nullptr;
    }

    // Answers null when the node has no animator or one of another class, so a test that goes on
    // to use the result checks it first or relies on the type it gave the node.
    template <class T>
    static boost::intrusive_ptr<T> animatorOf(const CAnimationGraph& graph, std::uint32_t node)
    {
        return boost::dynamic_pointer_cast<T>(graph.getNodeAnimator(node));
    }

    boost::intrusive_ptr<CAnimationPackage> package;
};

TEST_F(AnimationGraphTest, FactoryMakesTheAnimatorOfEachNodeKind)
{
    SGraphDesc g;
    g.name = "kinds";
    // One node per type, in order, so that nodes[type] below is the record of that type.
    for (std::uint32_t type = 0; type <= 7; ++type)
        g.nodes.push_back(node("n", type));
    build(g);
    ASSERT_TRUE(package);
    // The package record holds its graph table at offset 36 with entries of 36 bytes, and a graph
    // holds its node table at offset 4 with entries of 16 bytes.
    const res::SRecordTable nodes = package->getRecord().table(36, 36)[0].table(4, 16);
    ASSERT_EQ(nodes.size(), 8u);
    const CColladaDatabase& db = package->getDatabase();
    // Calls the factory directly with a node record, so that neither edges nor inputs can affect
    // which animator comes back.
    const auto made = [&](std::uint32_t type) { return factory.createAnimator(db, package->getAnimationSet(), nodes[type]); };
    EXPECT_EQ(boost::dynamic_pointer_cast<CSceneNodeAnimatorSet>(made(0))->getAnimationSet(), package->getAnimationSet());
    EXPECT_TRUE(boost::dynamic_pointer_cast<CSceneNodeAnimatorSnapShot>(made(1)));
    EXPECT_TRUE(boost::dynamic_pointer_cast<CSceneNodeAnimatorBlender>(made(2)));
    for (std::uint32_t type : {3u, 5u, 6u})
        EXPECT_EQ(boost::dynamic_pointer_cast<CSceneNodeAnimatorSynchronizedBlender>(made(type))->getAnimationSet(),
                  package->getAnimationSet())
            << type;
    EXPECT_TRUE(boost::dynamic_pointer_cast<CSceneNodeAnimatorTrackBlender>(made(4)));
    // An output node has no animator of its own; it passes on the one of the node that feeds it.
    // The factory therefore answers null, as it does for an empty record.
    EXPECT_FALSE(made(7));
    EXPECT_FALSE(factory.createAnimator(db, package->getAnimationSet(), res::SRecord()));
    EXPECT_TRUE(boost::dynamic_pointer_cast<CSceneNodeAnimatorSet>(factory.createAnimator(db, nullptr, nodes[0])));
}

TEST_F(AnimationGraphTest, WorkedExampleWiresClipPlayersIntoTheSynchronisedBlender)
{
    SGraphDesc g;
    g.name = "locomotion";
    SGraphNode sync = blender("sync", 3, {1.0f, 0.0f});
    // Child i starts on clips[i] with weights[i], so child 0 plays clip 3 at full weight and child
    // 1 plays clip 5 at none.
    sync.clips = {3, 5};
    g.nodes = {player("idle", 3), player("run", 5), sync, node("out", 7)};
    // An edge is source, parent and slot: both players feed the blender at node 2, and the blender
    // feeds the output at node 3.
    g.edges = {{0, 2, 0}, {1, 2, 1}, {2, 3, 0}};
    g.parameters = {{"blend", 1}};
    // An input is parameter, node and input name. Numbers in input names count from 1, so "w2" is
    // the weight of child 1.
    g.inputs = {{"blend", 2, "w2"}};
    const boost::intrusive_ptr<CAnimationGraph> graph = build(g);
    ASSERT_TRUE(graph);

    EXPECT_EQ(graph->getRootIndex(), 3);
    const auto blenderAnimator = animatorOf<CSceneNodeAnimatorSynchronizedBlender>(*graph, 2);
    ASSERT_TRUE(blenderAnimator);
    // The root is the output node, yet its animator is the blender that feeds it.
    EXPECT_EQ(graph->getRootAnimator(), graph->getNodeAnimator(2));
    // A player wired into a synchronised blender ends up sharing the blender's own child, so both
    // ways of reaching it give the same object.
    EXPECT_EQ(graph->getNodeAnimator(0), blenderAnimator->getChildAnimator(0));
    EXPECT_EQ(graph->getNodeAnimator(1), blenderAnimator->getChildAnimator(1));
    EXPECT_EQ(blenderAnimator->getDurationSum(), 300.f);
    EXPECT_EQ(blenderAnimator->getChildAnimator(1)->getAnimationIndex(), 0);
    // Clip 5 of the dictionary is clip 2 of animation 0: the dictionary index is not the number
    // the timeline uses.
    EXPECT_EQ(blenderAnimator->getChildAnimator(1)->getTimelineController()->getCurrentClip(), 2);

    const auto io = graph->getAnimationIO();
    const auto blend = io->getFloatParameter("blend");
    ASSERT_TRUE(blend);
    // Binding an input gives the parameter the value the node already has, here child 1's weight
    // of 0, without marking it as changed.
    EXPECT_EQ(blend->getValue(), 0.0f);
    EXPECT_FALSE(blend->isChanged());
    blend->setValue(0.5f);
    blend->notify();
    EXPECT_EQ(graph->getNodeChildWeight(2, 1), 0.5f);
    // Child 0 keeps its weight of 1 while child 1 rises from 0 to 0.5, which lifts the sum from
    // 300 to 600. The weights are not scaled back to a total of 1.
    EXPECT_EQ(blenderAnimator->getDurationSum(), 600.f);
}

TEST_F(AnimationGraphTest, RootIsTheFirstOutputNodeElseTheFirstMarkedAnimator)
{
    // In the third case "a" is passed over for its mark of 1 and "ik" because it has no animator,
    // so node 2 wins as the first animator with mark 0. In the first case the output wins although
    // both players before it are candidates.
    const struct
    {
        const char* what;
        std::vector<SGraphNode> nodes;
        std::int32_t root;
    } cases[] = {
        {"output after marked animators", {player("a", 0), player("b", 1), node("out", 7)}, 2},
        {"first of two outputs", {node("first", 7), player("a", 0), node("second", 7)}, 0},
        {"first marked animator", {player("a", 0, 1), node("ik", 9, 0), player("b", 1), player("c", 2)}, 2},
        {"no candidate", {player("a", 0, 1), node("ik", 9, 0)}, -1},
        {"no node", {}, -1},
    };
    for (const auto& c : cases) {
        SGraphDesc g;
        g.name = "g";
        g.nodes = c.nodes;
        // An IK node names its solver by index in the table at offset 88 of the scene root, so the
        // file needs at least one entry there for the cases with "ik".
        const boost::intrusive_ptr<CAnimationGraph> graph = build(g, heroPackage(), [](SceneDatabaseBuilder& b) {
            const Record solver = b.table(b.root(), 88, 1, 16);
            b.string(solver, 0, "hand");
        });
        ASSERT_TRUE(graph) << c.what;
        EXPECT_EQ(graph->getRootIndex(), c.root) << c.what;
        EXPECT_EQ(graph->getNodeCount(), c.nodes.size()) << c.what;
        if (c.root < 0) {
            EXPECT_FALSE(graph->getRootAnimator()) << c.what;
        }
    }
    SGraphDesc empty;
    empty.name = "g";
    const boost::intrusive_ptr<CAnimationGraph> graph = build(empty);
    // With no nodes at all, index 0 is already out of range, and each lookup has its own way to
    // say so: -1, all bits set or null.
    EXPECT_EQ(graph->findNode("a"), -1);
    EXPECT_EQ(graph->getNodeType(0), 0xFFFFFFFFu);
    EXPECT_FALSE(graph->getNodeAnimator(0));
}

TEST_F(AnimationGraphTest, NodesGetTheirAnimatorsWordsAndChildren)
{
    const std::uint32_t ids[4] = {0, 1, 2, 3};
    const float size[3] = {1, 1, 1};
    SPackageDesc p = heroPackage();
    // The lambda holds ids and size by reference and runs while the package is being written, so
    // both arrays must live until build() returns.
    p.controllers = {[&](SceneDatabaseBuilder& b, Record at) { write3dController(b, 3, size, ids, at); }};
    p.trackWeights = {{"upper", {{"spine", 1.0f}}}};

    SGraphDesc g;
    g.name = "g";
    SGraphNode clip = player("clip", 4);
    clip.mode = 0xABCD;
    clip.speed = 2.5f;
    clip.setWord = 77;
    SGraphNode plain = blender("plain", 2, {0.25f, 0.75f});
    plain.blendWord = 9;
    SGraphNode tracks = blender("tracks", 4, {0.5f});
    tracks.listName = "upper";
    SGraphNode missingTracks = blender("noTracks", 4, {});
    missingTracks.listName = "lower";
    SGraphNode driven = blender("driven", 5, {});
    driven.listName = "volume";
    driven.childWord = 5;
    SGraphNode undriven = blender("undriven", 5, {});
    undriven.listName = "absent";
    SGraphNode mixed = blender("mixed", 6, {0.25f, 0.5f, 0.75f});
    mixed.controllers = {"volume", "absent", "volume"};
    mixed.initial[0] = 0.1f;
    mixed.initial[1] = 0.2f;
    mixed.initial[2] = 0.3f;
    // By index: 0 clip, 1 snap, 2 plain, 3 tracks, 4 noTracks, 5 driven, 6 undriven, 7 mixed, 8
    // other. The edges and checks below use these numbers.
    g.nodes = {clip, node("snap", 1), plain, tracks, missingTracks, driven, undriven, mixed, player("other", 1)};
    // Node 8 feeds the snapshot, the plain blender (twice: the slot beyond its
    // weights keeps 0) and the track blender.
    g.edges = {{8, 1, 0}, {0, 2, 0}, {8, 2, 1}, {8, 2, 5}, {0, 3, 0}};
    const boost::intrusive_ptr<CAnimationGraph> graph = build(g, p);
    ASSERT_TRUE(graph);

    const auto clipPlayer = animatorOf<CSceneNodeAnimatorSet>(*graph, 0);
    ASSERT_TRUE(clipPlayer);
    EXPECT_EQ(clipPlayer->getModeWord(), 0xABCDu);
    EXPECT_EQ(clipPlayer->getTimelineController()->getSpeed(), 2.5f);
    // Clip 4 of the dictionary is clip 1 of animation 1, so the starting clip sets the animation
    // as well as the timeline.
    EXPECT_EQ(clipPlayer->getAnimationIndex(), 1);
    EXPECT_EQ(clipPlayer->getTimelineController()->getCurrentClip(), 1);
    EXPECT_EQ(clipPlayer->getTimelineController()->getEnd(), 800.f);
    EXPECT_EQ(clipPlayer->getNodeWord(), 77u);

    EXPECT_EQ(animatorOf<CSceneNodeAnimatorSnapShot>(*graph, 1)->getSourceAnimator(), graph->getNodeAnimator(8));

    const auto plainBlender = animatorOf<CSceneNodeAnimatorBlender>(*graph, 2);
    ASSERT_TRUE(plainBlender);
    EXPECT_EQ(plainBlender->getBlendWord(), 9u);
    // Three edges give three children; the gap between slots 1 and 5 is not filled, and the last
    // edge simply makes child 2.
    EXPECT_EQ(graph->getNodeChildCount(2), 3u);
    EXPECT_EQ(graph->getNodeChildWeight(2, 0), 0.25f);
    EXPECT_EQ(graph->getNodeChildWeight(2, 1), 0.75f);
    EXPECT_EQ(graph->getNodeChildWeight(2, 2), 0.0f);

    EXPECT_EQ(graph->getNodeChildCount(3), 1u);
    EXPECT_EQ(graph->getNodeChildWeight(3, 0), 0.5f);

    // Type 5: the controller's output count of children, 1 without one.
    EXPECT_EQ(graph->getNodeController(5), package->findParametricController("volume"));
    EXPECT_EQ(animatorOf<CSceneNodeAnimatorSynchronizedBlender>(*graph, 5)->getChildCount(), 4u);
    EXPECT_EQ(animatorOf<CSceneNodeAnimatorSynchronizedBlender>(*graph, 5)->getChildAnimator(2)->getNodeWord(), 5u);
    // For type 5 the graph reports no children although the animator has four. Type 6 differs:
    // node 7 below reports the four outputs of its controller.
    EXPECT_EQ(graph->getNodeChildCount(5), 0u);
    EXPECT_FALSE(graph->hasNodeController(6));
    EXPECT_EQ(animatorOf<CSceneNodeAnimatorSynchronizedBlender>(*graph, 6)->getChildCount(), 1u);
    // Without a controller there is nothing to compute, so the single child keeps its weight of 0.
    graph->updateControlledSyncBlenderNodeWeights(6, core::vector3d<float>(0.1f, 0.1f, 0.1f));
    EXPECT_EQ(animatorOf<CSceneNodeAnimatorSynchronizedBlender>(*graph, 6)->getWeight(0), 0.f);

    // Driving node 5 plays the controller's clips on its children.
    core::vector3d<float> used;
    // The last argument receives the point that was used, here the one asked for. Its coordinates
    // add up to 0.6, which leaves 0.4 for clip 0.
    graph->resolveControlledSyncBlenderNodeWeights(5, core::vector3d<float>(0.1f, 0.2f, 0.3f), &used);
    EXPECT_EQ(used, core::vector3d<float>(0.1f, 0.2f, 0.3f));
    const auto driven5 = animatorOf<CSceneNodeAnimatorSynchronizedBlender>(*graph, 5);
    // The tetrahedron's weights (1 - u - v - w, u, v, w) on clips 0 to 3.
    EXPECT_NEAR(driven5->getWeight(0), 0.4f, 1e-5f);
    EXPECT_NEAR(driven5->getWeight(3), 0.3f, 1e-5f);
    EXPECT_EQ(driven5->getChildAnimator(1)->getAnimationIndex(), 0);

    // Type 6: one input per named controller, weights only where one exists.
    const auto mix = boost::dynamic_pointer_cast<CParametricControllerBlender>(graph->getNodeController(7));
    ASSERT_TRUE(mix);
    // "absent" still takes up input 1, so the inputs keep the order of the names. It has the
    // initial vector like the others, but its weight is 0 and not the 0.5 described.
    ASSERT_EQ(mix->getInputCount(), 3u);
    EXPECT_EQ(mix->getWeight(0), 0.25f);
    EXPECT_EQ(mix->getWeight(1), 0.0f);
    EXPECT_FALSE(mix->getController(1));
    EXPECT_EQ(mix->getWeight(2), 0.75f);
    EXPECT_EQ(mix->getInputParameters(1), core::vector3d<float>(0.1f, 0.2f, 0.3f));
    // Inputs 0 and 2 name the same controller and share its four outputs. Two different
    // controllers would give eight, as in ControllerInputsOfDrivenBlenders.
    EXPECT_EQ(mix->getOutputCount(), 4u);
    EXPECT_EQ(graph->getNodeChildCount(7), 4u);
    const auto mixed7 = animatorOf<CSceneNodeAnimatorSynchronizedBlender>(*graph, 7);
    graph->updateControlledSyncBlenderNodeWeights(7, core::vector3d<float>(0.1f, 0.1f, 0.1f));
    // One entry (both inputs name one controller), scaled by 0.25 + 0.75.
    EXPECT_NEAR(mixed7->getWeight(0), 0.7f, 1e-5f);
    EXPECT_NEAR(mixed7->getWeight(3), 0.1f, 1e-5f);
}

TEST_F(AnimationGraphTest, InputNamesBindByPrefixAndNumber)
{
    SGraphDesc g;
    g.name = "g";
    // Twelve children are enough to tell a two-digit number, as in "w12x", from a single digit.
    SGraphNode sync = blender("sync", 3, std::vector<float>(12, 0.f));
    sync.clips = std::vector<std::int32_t>(12, 0);
    // One clip that differs from the rest shows which entry of the list gives "clip2" its starting
    // value.
    sync.clips[1] = 4;
    g.nodes = {player("clip", 1), sync, blender("plain", 2, {})};
    g.edges = {{0, 2, 0}};
    const char* floats[] = {"w1", "w0", "w", "w12x", "wx1", "w99"};
    const char* clips[] = {"clip2", "clip", "clipper", "clip0"};
    // The parameters carry the same names as the inputs, so the failure messages below show
    // directly which input name did not behave.
    for (const char* name : floats) {
        g.parameters.push_back({name, 1});
        g.inputs.push_back({name, 1, name});
    }
    for (const char* name : clips) {
        g.parameters.push_back({name, 6});
        g.inputs.push_back({name, 1, name});
    }
    g.parameters.push_back({"playerClip", 6});
    g.inputs.push_back({"playerClip", 0, "clip"});
    g.parameters.push_back({"playerClip1", 6});
    g.inputs.push_back({"playerClip1", 0, "clip1"});
    g.parameters.push_back({"plainW", 1});
    g.inputs.push_back({"plainW", 2, "w1"});
    g.inputs.push_back({"gone", 1, "w3"});      // missing: warned
    g.inputs.push_back({"goneClip", 1, "clip4"}); // missing: warned
    // This one stays silent even though its parameter does not exist either, so the input name is
    // what decides whether a message is logged.
    g.inputs.push_back({"goneVector", 1, "vector"}); // no such input: silent
    g.inputs.push_back({"blend", 40, "w1"});   // no such node: refused
    const boost::intrusive_ptr<CAnimationGraph> graph = build(g);
    ASSERT_TRUE(graph);
    const auto io = graph->getAnimationIO();
    const auto sync1 = animatorOf<CSceneNodeAnimatorSynchronizedBlender>(*graph, 1);

    const struct
    {
        const char* parameter;
        // The digits after the prefix count from 1 and text behind them is ignored: "w12x" reads
        // as 12 and drives child 11. "w0" and "w99" fall outside 1 to 12, while "w" and "wx1" have
        // no digit right after the prefix.
        std::int32_t child; // weight child it drives, -1 for none
    } weightCases[] = {{"w1", 0}, {"w0", -1}, {"w", -1}, {"w12x", 11}, {"wx1", -1}, {"w99", -1}};
    for (const auto& c : weightCases) {
        const auto parameter = io->getFloatParameter(c.parameter);
        ASSERT_TRUE(parameter) << c.parameter;
        EXPECT_FALSE(parameter->isChanged()) << c.parameter;
        // The number of listeners shows whether the input was bound, since a name that matches no
        // child must leave the parameter without one.
        EXPECT_EQ(parameter->m_listeners.size(), c.child < 0 ? 0u : 1u) << c.parameter;
        if (c.child < 0)
            continue;
        parameter->setValue(0.5f);
        parameter->notify();
        EXPECT_EQ(sync1->getWeight(static_cast<std::uint32_t>(c.child)), 0.5f) << c.parameter;
    }

    // clip2 drives child 1, starting from the clip of the list.
    const auto clip2 = io->getClipParameter("clip2");
    EXPECT_EQ(clip2->getValue(), 4);
    EXPECT_EQ(clip2->m_listeners.size(), 1u);
    clip2->setValue(2);
    clip2->notify();
    EXPECT_EQ(sync1->getChildAnimator(1)->getAnimationIndex(), 0);
    EXPECT_EQ(sync1->getChildAnimator(1)->getTimelineController()->getCurrentClip(), 2);
    for (const char* name : {"clip", "clipper", "clip0"})
        EXPECT_TRUE(io->getClipParameter(name)->m_listeners.empty()) << name;

    // On a clip player only the exact name binds, and a clip outside the
    // dictionary is refused.
    EXPECT_EQ(io->getClipParameter("playerClip")->getValue(), 1);
    EXPECT_TRUE(io->getClipParameter("playerClip1")->m_listeners.empty());
    const auto playerClip = io->getClipParameter("playerClip");
    playerClip->setValue(3);
    playerClip->notify();
    const auto clipPlayer = animatorOf<CSceneNodeAnimatorSet>(*graph, 0);
    EXPECT_EQ(clipPlayer->getAnimationIndex(), 1);
    // The refused value must leave the player where clip 3 put it, on animation 1.
    playerClip->setValue(99);
    playerClip->notify();
    EXPECT_EQ(clipPlayer->getAnimationIndex(), 1);
    EXPECT_TRUE(logged("clip 99 is not in the dictionary", 3));

    const auto plainW = io->getFloatParameter("plainW");
    plainW->setValue(0.25f);
    plainW->notify();
    EXPECT_EQ(graph->getNodeChildWeight(2, 0), 0.25f);

    EXPECT_TRUE(logged("Animation graph error: input parameter \"gone\" does not exist (input edge ignored)", 2));
    EXPECT_TRUE(logged("Animation graph error: input parameter \"goneClip\" does not exist (input edge ignored)", 2));
    EXPECT_FALSE(logged("\"goneVector\"", 2));
    EXPECT_TRUE(logged("names node 40 of 3", 3));
}

TEST_F(AnimationGraphTest, ControllerInputsOfDrivenBlenders)
{
    const std::uint32_t ids[4] = {0, 1, 2, 3};
    const float size[3] = {1, 1, 1};
    SPackageDesc p = heroPackage();
    p.controllers = {[&](SceneDatabaseBuilder& b, Record at) { write3dController(b, 3, size, ids, at); },
                     [&](SceneDatabaseBuilder& b, Record at) {
                         write3dController(b, 3, size, ids, at);
                         // Replaces the name that write3dController() has just written, so it must
                         // come after that call. The two controllers then differ in name only.
                         b.string(at, 0, "other");
                     }};
    SGraphDesc g;
    g.name = "g";
    SGraphNode driven = blender("driven", 5, {});
    driven.listName = "volume";
    SGraphNode mixed = blender("mixed", 6, {1.0f, 0.5f});
    mixed.controllers = {"volume", "absent"};
    mixed.initial[0] = 0.5f;
    g.nodes = {driven, mixed};
    // The number is the type of the parameter: 1 is a float, 2 a string and 4 a vector; 6, used in
    // other tests, is a clip.
    g.parameters = {{"name", 2}, {"dir", 4}, {"ctrl", 2}, {"mixDir", 4}, {"mixW", 1}};
    g.inputs = {{"name", 0, "controllername"}, {"dir", 0, "vector"}, {"ctrl", 1, "ctrl2"},
                {"mixDir", 1, "vector"},       {"mixW", 1, "w1"}};
    const boost::intrusive_ptr<CAnimationGraph> graph = build(g, p);
    ASSERT_TRUE(graph);
    const auto io = graph->getAnimationIO();

    EXPECT_EQ(io->getStringParameter("name")->getValue(), "volume");
    EXPECT_EQ(io->getStringParameter("ctrl")->getValue(), "initial"); // input 2 has no controller
    // The blender's own starting vector is handed to the parameter, so reading it before any
    // change gives the described 0.5.
    EXPECT_EQ(io->getVector3Parameter("mixDir")->getValue(), core::vector3d<float>(0.5f, 0, 0));
    EXPECT_EQ(io->getFloatParameter("mixW")->getValue(), 1.0f);

    io->setString("name", "other");
    io->getStringParameter("name")->notify();
    EXPECT_EQ(graph->getNodeController(0), package->findParametricController("other"));
    io->setString("name", "absent");
    io->getStringParameter("name")->notify();
    // An unknown name takes the controller away from a type 5 node. On a type 6 node, tested next,
    // it leaves the input's earlier controller in place.
    EXPECT_FALSE(graph->hasNodeController(0));

    const auto mix = boost::dynamic_pointer_cast<CParametricControllerBlender>(graph->getNodeController(1));
    io->setString("ctrl", "other");
    io->getStringParameter("ctrl")->notify();
    EXPECT_EQ(mix->getController(1), package->findParametricController("other"));
    io->setString("ctrl", "absent");
    io->getStringParameter("ctrl")->notify();
    EXPECT_EQ(mix->getController(1), package->findParametricController("other"));
    // The described weight of input 0 was 1, so the sum checked at the end also shows that this
    // change reached the blender.
    io->setFloat("mixW", 0.25f);
    io->getFloatParameter("mixW")->notify();
    EXPECT_EQ(mix->getWeight(0), 0.25f);

    io->setVector3("mixDir", core::vector3d<float>(0.1f, 0.1f, 0.1f));
    io->getVector3Parameter("mixDir")->notify();
    const auto mixedBlender = animatorOf<CSceneNodeAnimatorSynchronizedBlender>(*graph, 1);
    float sum = 0;
    for (std::uint32_t i = 0; i < mixedBlender->getChildCount(); ++i)
        sum += mixedBlender->getWeight(i);
    // Input 1's controller came after construction: its weight is still 0.
    EXPECT_NEAR(sum, 0.25f, 1e-5f);
    // Two different controllers with four outputs each. The blender has grown to fit them,
    // although only one controller existed when the graph was built.
    EXPECT_EQ(mixedBlender->getChildCount(), 8u);
}

TEST_F(AnimationGraphTest, EdgesAreCheckedAgainstTheirParents)
{
    SGraphDesc g;
    g.name = "g";
    SGraphNode sync = blender("sync", 3, {1.0f});
    // Two clips against one weight is deliberate: the blender still gets both children, the second
    // at weight 0, and the mismatch is logged.
    sync.clips = {0, 1};
    SGraphNode driven = blender("driven", 5, {});
    SGraphNode mixed = blender("mixed", 6, {});
    g.nodes = {player("a", 0), sync, driven, mixed, player("b", 1), blender("plain", 2, {}), blender("loop", 2, {}),
               node("out", 7)};
    // Nodes 0 to 7 are a, sync, driven, mixed, b, plain, loop and out. Edges 0 to 2 have parents
    // that take no children, 3 and 4 use indices outside the graph, and 5 offers a blender to a
    // node that takes only players. Edge 6 is valid, and so is the last one.
    g.edges = {{0, 2, 0}, {0, 3, 0}, {4, 0, 0}, {0, 9, 0}, {-1, 1, 0}, {5, 1, 0}, {4, 1, 1}, {4, 1, 7},
               // A blender fed by itself, and one fed through an output node that
               // takes its own animator: loops that would keep animators alive.
               {5, 5, 0}, {6, 7, 0}, {7, 6, 0}, {0, 6, 0}};
    const boost::intrusive_ptr<CAnimationGraph> graph = build(g);
    ASSERT_TRUE(graph);
    for (const char* parent : {"driven", "mixed", "a"})
        EXPECT_TRUE(logged(std::string("Animation graph error: \"") + parent +
                               "\" node does not accept child nodes added this way (edge ignored)",
                           3))
            << parent;
    EXPECT_TRUE(logged("edge 3 of \"g\" joins nodes 0 and 9 of 8 (edge ignored)", 3));
    EXPECT_TRUE(logged("edge 4 of \"g\" joins nodes -1 and 1 of 8 (edge ignored)", 3));
    EXPECT_TRUE(logged("\"sync\" node takes only clip players (edge ignored)", 3));
    // The clip player on slot 1 plays there; its weight stays 0 (no weight 1).
    const auto syncAnimator = animatorOf<CSceneNodeAnimatorSynchronizedBlender>(*graph, 1);
    EXPECT_EQ(graph->getNodeAnimator(4), syncAnimator->getChildAnimator(1));
    EXPECT_EQ(syncAnimator->getWeight(1), 0.f);
    EXPECT_TRUE(logged("\"sync\" node has 2 clips but 1 weights", 3));
    // Both edges of the loop between nodes 6 and 7 are refused, not just the one that completes
    // it.
    for (const char* edge : {"edge 8 of \"g\" closes a loop through node 5", "edge 9 of \"g\" closes a loop",
                             "edge 10 of \"g\" closes a loop"})
        EXPECT_TRUE(logged(edge, 3)) << edge;
    EXPECT_EQ(graph->getNodeChildCount(5), 0u);
    // The only child left is the player from the last edge, so a refused edge does not keep later
    // ones from the same parent.
    EXPECT_EQ(graph->getNodeChildCount(6), 1u);
}

TEST_F(AnimationGraphTest, IOThatOutlivesTheGraphCallsNothing)
{
    SGraphDesc g;
    g.name = "g";
    SGraphNode sync = blender("sync", 3, {1.0f, 0.0f});
    sync.clips = {3, 5};
    g.nodes = {player("a", 0), sync};
    g.parameters = {{"blend", 1}, {"clip", 6}};
    g.inputs = {{"blend", 1, "w2"}, {"clip", 0, "clip"}};
    boost::intrusive_ptr<CAnimationGraph> graph = build(g);
    ASSERT_TRUE(graph);
    const boost::intrusive_ptr<CAnimationIO> io = graph->getAnimationIO();
    // A second listener beside the one the graph added. The graph has to take away its own when it
    // goes and leave this one, so the count must end at 1.
    io->getFloatParameter("blend")->m_listeners.push_back([](float) {});
    graph.reset();
    package.reset();
    EXPECT_EQ(io->getFloatParameter("blend")->m_listeners.size(), 1u);
    EXPECT_TRUE(io->getClipParameter("clip")->m_listeners.empty());
    // No value is checked from here on. The calls only have to return, although the graph and the
    // package that the listeners would have reached are gone.
    io->setFloat("blend", 0.5f);
    io->setClip("clip", 1);
    io->notifyAll();
}

TEST_F(AnimationGraphTest, BindingAttachesAnimatorSolversAndTrackWeights)
{
    SPackageDesc p = heroPackage();
    p.trackWeights = {{"upper", {{"spine", 0.5f}, {"ghost", 1.0f}, {"arm", 0.25f}}}};
    SGraphDesc g;
    g.name = "g";
    SGraphNode tracks = blender("tracks", 4, {});
    tracks.listName = "upper";
    SGraphNode ik = node("ik", 9, 0);
    // Picks the second solver, "hand". The node "lonely" leaves the index at its default and gets
    // the first one, "foot".
    ik.ikSolver = 1;
    g.nodes = {player("a", 0, 1), tracks, ik, node("out", 7), node("ikOut", 7), node("lonely", 9)};
    // The player feeds the output at node 3 and the IK node the one at node 4, so binding 3 or 4
    // shows the animator and the solver apart.
    g.edges = {{0, 3, 0}, {2, 4, 0}};
    SGraphDesc bare;
    bare.name = "bare";
    // Its single node has mark 1 and there is no output, so this graph has no root.
    bare.nodes = {tracks};
    p.graphs = {bare};
    const boost::intrusive_ptr<CAnimationGraph> graph = build(g, p, [](SceneDatabaseBuilder& b) {
        const Record solvers = b.table(b.root(), 88, 2, 16);
        b.string(solvers, 0, "foot");
        b.string(solvers + 16, 0, "hand");
    });
    ASSERT_TRUE(graph);
    ASSERT_EQ(graph->getRootIndex(), 3);

    boost::intrusive_ptr<TestRootNode> root(new TestRootNode("hero"));
    boost::intrusive_ptr<TestNode> spine(new TestNode("spine")), arm(new TestNode("arm"));
    spine->uid = "spine";
    arm->uid = "arm";
    root->addChild(spine);
    spine->addChild(arm);
    const auto trackBlender = animatorOf<CSceneNodeAnimatorTrackBlender>(*graph, 1);
    ASSERT_TRUE(trackBlender);

    // The root's animator; the track blender is not bound yet, so no weights.
    graph->bindSceneNode(root, -1);
    ASSERT_EQ(root->getAnimators().size(), 1u);
    EXPECT_EQ(root->getAnimators().front(), graph->getNodeAnimator(0));
    EXPECT_TRUE(root->solvers.empty());
    EXPECT_FALSE(trackBlender->getTrackWeights());

    // Once bound (three tracks on spine, arm and the root), entries apply by UID.
    package->getAnimationSet()->ValueSizes = {12, 12, 12};
    package->getAnimationSet()->TrackCount = 3;
    boost::intrusive_ptr<CAnimationTreeCookie> cookie(new CAnimationTreeCookie(package->getAnimationSet()));
    // The order of these targets is the order of the tracks, and so of the weights compared below.
    // The pointers are raw; the nodes stay alive through the variables of this test.
    cookie->Targets = {spine.get(), arm.get(), root.get()};
    trackBlender->setTargets(cookie);
    // Node 4 is an output fed by the IK node, so binding it adds a solver and no second animator.
    // The track blender gets its weights all the same, although it is not the node being bound.
    graph->bindSceneNode(root, 4);
    ASSERT_EQ(root->solvers.size(), 1u);
    EXPECT_EQ(root->solvers[0], graph->getNodeIKSolver(2));
    EXPECT_STREQ(root->solvers[0]->getName(), "hand");
    EXPECT_FALSE(root->solvers[0]->isAnimated());
    EXPECT_EQ(root->getAnimators().size(), 1u);
    ASSERT_TRUE(trackBlender->getTrackWeights());
    // Tracks 0 and 1 take the entries of "spine" and "arm". The root's track has no entry and gets
    // 0, not the full weight of 1 that a new set of weights starts with.
    EXPECT_EQ(trackBlender->getTrackWeights()->getWeights(), (std::vector<float>{0.5f, 0.25f, 0.f}));
    EXPECT_TRUE(logged("Track weight ignored: \"ghost\" was not found in \"hero\"", 1));

    // A graph without a root still weights its tracks; a node out of range is
    // refused.
    const boost::intrusive_ptr<CAnimationGraph> rootless = package->createAnimationGraph("bare");
    ASSERT_TRUE(rootless);
    EXPECT_EQ(rootless->getRootIndex(), -1);
    const auto rootlessTracks = animatorOf<CSceneNodeAnimatorTrackBlender>(*rootless, 0);
    rootlessTracks->setTargets(cookie);
    rootless->bindSceneNode(root, -1);
    EXPECT_TRUE(rootlessTracks->getTrackWeights());
    graph->bindSceneNode(root, 40);
    EXPECT_TRUE(logged("has no node 40 to bind", 3));
    // A null scene node is accepted and nothing is bound.
    graph->bindSceneNode(boost::intrusive_ptr<TestRootNode>(), -1);

    // IK accessors on a node without a solver answer nothing.
    EXPECT_FALSE(graph->getNodeIKSolver(0));
    graph->setNodeIKTarget(0, nullptr);
    ASSERT_TRUE(graph->getNodeIKSolver(5));
    EXPECT_STREQ(graph->getNodeIKSolver(5)->getName(), "foot");
}

TEST_F(AnimationGraphTest, DescriptionsBeyondTheLimitsAreRefused)
{
    SGraphDesc faulty;
    faulty.name = "faulty";
    SGraphNode sync = blender("sync", 3, {1.0f, 1.0f});
    sync.clips = {1, 42};
    SGraphNode empty = player("empty", 0);
    empty.noData = true;
    // The first two nodes still get animators and only their unknown clips are dropped; the third
    // gets none.
    faulty.nodes = {sync, player("far", 17), empty};
    const boost::intrusive_ptr<CAnimationGraph> graph = build(faulty);
    ASSERT_TRUE(graph);
    EXPECT_TRUE(logged("\"sync\" node names clip 42, which the dictionary lacks (ignored)", 3));
    EXPECT_TRUE(logged("\"far\" node names clip 17", 3));
    EXPECT_TRUE(logged("\"empty\" node has no data (node left empty)", 3));
    EXPECT_FALSE(graph->getNodeAnimator(2));
    // Child 1 names no clip of the dictionary: it keeps what every new clip
    // player selects, the first clip of animation 0, whose length counts too.
    EXPECT_EQ(animatorOf<CSceneNodeAnimatorSynchronizedBlender>(*graph, 0)->getDurationSum(), 1500.f);

    // Node indices are bound as 16 bits: a description claiming more nodes is
    // refused before anything is read.
    SceneDatabaseBuilder b;
    const Record huge = b.add(36);
    b.string(huge, 0, "huge");
    // Only the count is written and no node follows it, so reading even one node would go beyond
    // what the record describes.
    b.u32(huge, 4, 70000);
    const Bytes bytes = b.build();
    BytesReader reader(bytes);
    res::File file;
    ASSERT_EQ(file.load(reader, nullptr), 0);
    // Made straight from the record and not through the package, since this description is in a
    // file of its own. The package loaded above only serves as the owner.
    const boost::intrusive_ptr<CAnimationGraph> refused(new CAnimationGraph(package, file.getRoot().advance(huge, 36)));
    EXPECT_EQ(refused->getNodeCount(), 0u);
    EXPECT_TRUE(logged("\"huge\" has 70000 nodes, more than 65535", 3));
}

} // namespace
