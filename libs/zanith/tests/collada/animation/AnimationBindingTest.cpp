/*
 * Builds a small scene in memory and checks which address each animation track is bound to. The
 * fixture fills a root with nodes, cameras, lights and emitters. Each test then describes its
 * tracks as target records, wraps them in an animator and adds it to a node. The binding happens
 * inside addAnimator, so the scene has to be complete before that call and the cookie can be read
 * straight after it. The tests share one ownership rule: the cookie keeps the nodes it targets
 * alive, but not the node that holds the animator.
 */
#include "AnimationBindingFixtures.h"
#include "DatabaseMeshFixtures.h"
#include "MorphingMeshFiles.h"
#include "SceneTestNodes.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CMorphingMesh.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/particlesystem/CParticleSystemManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/CMaterialApplicatorInfo.h"
#include "zanith/collada/animation/CRootMotion.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CLightSceneNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;

namespace {

// A camera whose UID is chosen by the test, so that it can be looked up without coming from a
// database. It owns the string because getUID hands out a pointer into it. The light and the
// emitter below follow the same pattern.
class NamedCamera : public scene::CCameraSceneNode
{
public:
    explicit NamedCamera(const char* uid) : CCameraSceneNode(-1, {}, {0, 0, 1}, false), uid(uid) {}
    const char* getUID() const override { return uid.c_str(); }
    std::string uid;
};

class NamedLight : public scene::CLightSceneNode
{
public:
    explicit NamedLight(const char* uid) : uid(uid) {}
    const char* getUID() const override { return uid.c_str(); }
    std::string uid;
};

class NamedEmitter : public CParticleSystemEmitterSceneNode
{
public:
    NamedEmitter(const CColladaDatabase& database, const char* uid)
        : CParticleSystemEmitterSceneNode(database, res::SRecord(), res::SRecord(), nullptr), uid(uid)
    {
        // The base class is given empty records, so a system is attached here. The fixture
        // constructor and the tests use getParticleSystem() without a null check.
        setParticleSystem(ps::CParticleSystemManager::getInstance().createParticleSystem());
    }
    const char* getUID() const override { return uid.c_str(); }
    std::string uid;
};

boost::intrusive_ptr<TestNode> node(const char* name, const char* uid)
{
    boost::intrusive_ptr<TestNode> n(new TestNode(name));
    n->uid = uid;
    return n;
}

// A scene-database root with the morph "morph" (two targets), and around it
// nodes with duplicate and case-variant UIDs, a camera, a light, two emitters
// (the second with its size-scale flag cleared), the material "mat" whose
// renderer has the parameter "f", and an additional named node.
struct AnimationBindingTest : meshtest::DatabaseMeshFixture
{
    // Replaces the empty database with a real one and puts the scene together. The root has to
    // exist before the morph, which is created with it as an argument.
    AnimationBindingTest()
    {
        database = openDatabase("morph.bsdb", morphtest::buildMorphDatabase(morphtest::MorphSpec()));
        root = factory.createRootSceneNode(database);
        morph = boost::dynamic_pointer_cast<CMorphingMesh>(
            database.createController(driver.get(), database.findController("morph"), root.get()));
        root->setName("root");
        // The order of the children matters. In pre-order the knee, below the hip, comes before
        // the twin, and both have the UID "dup", so a lookup of "dup" must answer the knee.
        root->addChild(hip);
        hip->addChild(knee);
        root->addChild(twin);
        root->addChild(caseNode);
        root->addCamera(camera);
        root->addLight(light);
        root->addEmitter(emitter);
        root->addEmitter(emitterFlagOff);
        std::int32_t off = 0;
        // The parameter's address is untyped, so the integer zero is copied in as four raw bytes.
        // With parameter 21 at zero, track 16 of the first test can bind parameter 19, while the
        // untouched emitter refuses the same channel on track 15.
        std::memcpy(emitterFlagOff->getParticleSystem()->getParameterAddress(21), &off, 4);
        root->addNamedNode("extra", extra);
        root->addNamedNode("hip", twin); // shadowed by the subtree's "hip"
    }

    // Counts the lines that contain the text at exactly this level; the same text at another level
    // is not counted.
    std::size_t logged(const char* needle, std::int32_t level) const
    {
        std::size_t n = 0;
        for (const auto& line : log.lines)
            n += line.first.find(needle) != std::string::npos && line.second == level ? 1 : 0;
        return n;
    }

    // Has to stay above the emitters. Members are initialised in the order of declaration, and the
    // emitters take this object by reference while it still has no file.
    CColladaDatabase database{boost::intrusive_ptr<CResFile>()};
    boost::intrusive_ptr<CRootSceneNode> root;
    boost::intrusive_ptr<CMorphingMesh> morph;
    boost::intrusive_ptr<TestNode> hip = node("hip", "hip");
    boost::intrusive_ptr<TestNode> knee = node("knee", "dup");
    boost::intrusive_ptr<TestNode> twin = node("twin", "dup");
    // The name "case" and the UID "Case" differ on purpose: a lookup of "case" would hit this node
    // if it went by name or ignored case.
    boost::intrusive_ptr<TestNode> caseNode = node("case", "Case");
    boost::intrusive_ptr<TestNode> extra = node("extra", "extra");
    boost::intrusive_ptr<NamedCamera> camera{new NamedCamera("Cam")};
    boost::intrusive_ptr<NamedLight> light{new NamedLight("Lamp")};
    boost::intrusive_ptr<NamedEmitter> emitter{new NamedEmitter(database, "Emit")};
    boost::intrusive_ptr<NamedEmitter> emitterFlagOff{new NamedEmitter(database, "emit0")};
};

} // namespace

// The specs and the expected addresses are parallel lists: entry n of one belongs to entry n of
// the other, and a failure prints n as the track. A new row therefore needs a partner at the same
// place in the second list.
TEST_F(AnimationBindingTest, EveryChannelGroupFindsItsTarget)
{
    const std::vector<STargetSpec> specs = {
        {"hip", 1},                      // 0 node by UID
        {"dup", 5},                      // 1 duplicate UID: first in pre-order
        {"case", 10},                    // 2 node UIDs are exact
        {ZanithMotionNodeUID, 2},        // 3 the bound node itself
        {"extra", 24},                   // 4 an additional named node
        {"cam", 14},                     // 5 cameras ignore case
        {"CAM", 17},                     // 6
        {"Lamp", 19},                    // 7 lights: the light data, exact UID
        {"lamp", 20},                    // 8
        {"morph", 18, 1},                // 9 weight of morph target 1
        {"morph", 18, 2},                // 10 past the morph's targets
        {"mat", 30},                     // 11 the material
        {"emit", 32},                    // 12 no target: the system holds the animator
        {"EMIT", 33},                    // 13 parameter 12
        {"emit", 36},                    // 14 parameter 15 (group of four)
        {"emit", 44},                    // 15 parameter 19 only while 21 reads 0
        {"emit0", 44},                   // 16
        {"emit0", 50},                   // 17 parameter 45, but 47 reads 1
        {"mat", 110, 0, "f"},            // 18 material and applicator info
        {"mat", 109, 0, "nothing"},      // 19 the renderer has no such parameter
        {"nomat", 111, 0, "f"},          // 20 no such material
        {"nobody", 1},                   // 21
        {"", 1},                         // 22 a record without a name
    };
    TargetRecordSet records(specs, {"mat"});
    const auto material = makeMaterial("mat");
    root->addMaterial(records.named(0), material);
    boost::intrusive_ptr<BindingAnimator> animator(new BindingAnimator(records.set));
    // Adding the animator runs the binding; everything checked below is its result.
    root->addAnimator(animator);

    const boost::intrusive_ptr<CAnimationTreeCookie>& cookie = animator->getTargets();
    ASSERT_TRUE(cookie);
    ps::CParticleSystem* system = emitter->getParticleSystem();
    ps::CParticleSystem* systemFlagOff = emitterFlagOff->getParticleSystem();
    // Targets are stored as untyped pointers, so each expected value must be the address of the
    // same base the binding stored. Converting to a base can shift a pointer when a class has
    // several, hence the casts before the type is lost.
    const std::vector<void*> expected = {
        hip.get(),
        knee.get(),
        nullptr,
        static_cast<scene::ISceneNode*>(root.get()),
        extra.get(),
        static_cast<scene::ICameraSceneNode*>(camera.get()),
        static_cast<scene::ICameraSceneNode*>(camera.get()),
        light->getLight().get(),
        nullptr,
        morph->getTargetWeight(1),
        nullptr,
        material.get(),
        nullptr,
        system->getParameterAddress(12),
        system->getParameterAddress(15),
        nullptr,
        systemFlagOff->getParameterAddress(19),
        nullptr,
        material.get(),
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    // The loop below indexes the cookie by the size of the expected list, so a difference in size
    // has to end the test here.
    ASSERT_EQ(cookie->Targets.size(), expected.size());
    for (std::size_t t = 0; t < expected.size(); ++t) {
        EXPECT_EQ(cookie->Targets[t], expected[t]) << "track " << t;
        // Only track 18 names a parameter that its material has. Track 11 binds the same material
        // without applicator info, and track 19 gets neither material nor info because its
        // parameter is missing.
        if (t != 18) {
            EXPECT_FALSE(cookie->ApplicatorInfos[t]) << "track " << t;
        }
    }
    const auto* info = dynamic_cast<const animation_track::CMaterialApplicatorInfo*>(cookie->ApplicatorInfos[18]);
    ASSERT_TRUE(info);
    EXPECT_STREQ(info->getParameterName(), "f");
    EXPECT_EQ(info->getParameterId(), 0u);

    // The channel-32 track made the first emitter's system hold the animator.
    EXPECT_EQ(system->m_Animator.get(), animator.get());
    // The second emitter is addressed by channels 44 and 50 only, and neither makes its system
    // hold the animator.
    EXPECT_FALSE(systemFlagOff->m_Animator);
    // The binding has used up the additional named nodes.
    EXPECT_TRUE(root->getNamedNodes().empty());
    // Tracks that find no target are left null without a log line, at level 2 as well as at level
    // 3.
    EXPECT_EQ(logged("Animation binding", 2) + logged("Animation binding", 3), 0u);
}

// Every record names "hip", which does exist, so a null target can only come from the channel type
// and not from a failed lookup.
TEST_F(AnimationBindingTest, TypesWithoutTargetsStayUnbound)
{
    std::vector<STargetSpec> specs;
    for (std::uint32_t type : {0u, 6u, 7u, 8u, 21u, 22u, 23u, 25u, 29u, 31u, 77u, 93u, 108u, 115u, 1000u})
        specs.push_back({"hip", type});
    TargetRecordSet records(specs);
    boost::intrusive_ptr<BindingAnimator> animator(new BindingAnimator(records.set));
    root->addAnimator(animator);
    EXPECT_EQ(animator->getTargets()->Targets, std::vector<void*>(specs.size(), nullptr));
}

// "extra" hangs nowhere in the subtree and is reachable only through the list of named nodes,
// which the first binding empties; the second therefore gets null for it. "hip" is found in the
// subtree both times.
TEST_F(AnimationBindingTest, AdditionalNamedNodesServeOneBindingOnly)
{
    TargetRecordSet records({{"extra", 1}, {"hip", 1}});
    boost::intrusive_ptr<BindingAnimator> first(new BindingAnimator(records.set));
    root->addAnimator(first);
    EXPECT_EQ(first->getTargets()->Targets, (std::vector<void*>{extra.get(), hip.get()}));
    boost::intrusive_ptr<BindingAnimator> second(new BindingAnimator(records.set));
    root->addAnimator(second);
    EXPECT_EQ(second->getTargets()->Targets, (std::vector<void*>{nullptr, hip.get()}));
}

TEST_F(AnimationBindingTest, DroppedTargetStaysValidWhileTheAnimatorPlays)
{
    TargetRecordSet records({{"knee", 1}, {"dup", 1}, {ZanithMotionNodeUID, 1}, {"emit", 32}, {"emit", 33}});
    // The UIDs are made distinct so that "knee" names one node. "dup" now matches nothing, which
    // leaves an unbound track in the set while it plays.
    knee->uid = "knee";
    twin->uid = "twin";
    // Counts are taken before the animator exists. If its cookie held the root, which holds the
    // animator, the two would keep each other alive for good.
    const std::int32_t rootCount = root->getReferenceCount();
    const std::int32_t emitterCount = emitter->getReferenceCount();
    boost::intrusive_ptr<BindingAnimator> animator(new BindingAnimator(records.set));
    root->addAnimator(animator);
    // Neither the bound node nor the emitter that holds the animator is held back.
    EXPECT_EQ(root->getReferenceCount(), rootCount);
    EXPECT_EQ(emitter->getReferenceCount(), emitterCount);

    // The knee leaves the scene and its last outside holder lets go.
    EventLog destroyed;
    knee->log = &destroyed;
    // The plain address outlives the counted pointer reset below; it may be used only while the
    // cookie still holds the knee.
    TestNode* kneeAddress = knee.get();
    hip->removeChild(knee);
    knee.reset();
    EXPECT_TRUE(destroyed.empty());
    // A single step moves both the root and the knee, although the knee is no longer part of the
    // scene.
    animator->animateNode(root.get(), 16);
    EXPECT_EQ(kneeAddress->getPosition(), core::vector3df(1, 0, 0));
    EXPECT_EQ(root->getPosition(), core::vector3df(1, 0, 0));

    // Releasing the animator releases the cookie and the knee with it.
    root->removeAnimator(animator);
    // The "emit" track of channel 32 made the system a holder of the animator too. The root, the
    // system and the local pointer must all let go before the knee is destroyed.
    emitter->getParticleSystem()->m_Animator.reset();
    animator.reset();
    EXPECT_EQ(destroyed, (EventLog{"destroy knee"}));
}

TEST_F(AnimationBindingTest, OversizedSetIsNotBound)
{
    // The layout alone: the binding refuses before it reads any target record.
    boost::intrusive_ptr<CAnimationSet> set(new CAnimationSet());
    // One track more than the limit, in both lists. The cookie still reports the full count and
    // has one null target per track.
    set->ValueSizes.assign(CAnimationTreeCookie::MaxTrackCount + 1, 1);
    set->ValueOffsets.assign(CAnimationTreeCookie::MaxTrackCount + 1, 0);
    boost::intrusive_ptr<BindingAnimator> animator(new BindingAnimator(set));
    root->addAnimator(animator);
    const boost::intrusive_ptr<CAnimationTreeCookie>& cookie = animator->getTargets();
    EXPECT_EQ(cookie->getTrackCount(), CAnimationTreeCookie::MaxTrackCount + 1);
    EXPECT_EQ(std::count(cookie->Targets.begin(), cookie->Targets.end(), nullptr),
              static_cast<std::ptrdiff_t>(cookie->getTrackCount()));
    EXPECT_EQ(logged("no track is bound", 3), 1u);
    // Updating a cookie without targets must also leave the list of enabled tracks empty.
    cookie->updateTargets();
    EXPECT_TRUE(cookie->EnabledTracks->tracks.empty());
    // The named nodes stay for a binding that can use them.
    EXPECT_FALSE(root->getNamedNodes().empty());
}

TEST_F(AnimationBindingTest, PlainNodeBindsNodeTracksOnly)
{
    TargetRecordSet records({{"hip", 1}, {"dup", 1}, {ZanithMotionNodeUID, 1}, {"cam", 14}, {"extra", 1}});
    boost::intrusive_ptr<TestNode> plain = node("plain", "plain");
    plain->addChild(hip);
    boost::intrusive_ptr<BindingAnimator> animator(new BindingAnimator(records.set));
    plain->addAnimator(animator);
    // "dup" is found because the knee came along below the hip. The camera and "extra" are
    // registered with the fixture's root, so a plain node cannot reach them and their tracks stay
    // null.
    EXPECT_EQ(animator->getTargets()->Targets,
              (std::vector<void*>{hip.get(), knee.get(), static_cast<scene::ISceneNode*>(plain.get()), nullptr,
                                  nullptr}));
    EXPECT_EQ(logged("\"plain\" is not a scene-database root", 2), 1u);
    EXPECT_EQ(animator->calls, (std::vector<std::string>{"set plain"}));
    EXPECT_FALSE(root->getRootMotion());
    // The fixture's root took no part in this binding, so its named nodes are still there.
    EXPECT_FALSE(root->getNamedNodes().empty());
}
