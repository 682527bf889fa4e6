#include "VectorExpectations.h"
#include "SceneTestNodes.h"

#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/CSceneNodeAnimatorIK.h"

#include <gtest/gtest.h>

using namespace zanith;
using scene::CIKSolver;
using scene::CSceneNodeAnimatorIK;

using zanith::test::expectNear;
namespace {

// A model root holding two limbs, each frame → root → middle → end effector
// with unit bones along x; the end effectors are "left" and "right".
struct Model
{
    Model() : root(new test::TestNode("model"))
    {
        for (const char* uid : {"left", "right"}) {
            scene::ISceneNode::Ptr parent = root;
            for (int i = 0; i < 4; ++i) {
                boost::intrusive_ptr<test::TestNode> node(new test::TestNode(uid));
                if (i >= 2)
                    node->setPosition(core::vector3df(1, 0, 0));
                parent->addChild(node);
                parent = node;
            }
            static_cast<test::TestNode&>(*parent).uid = uid;
            ends.push_back(parent);
        }
        root->refreshAbsolutePosition(true);
    }

    boost::intrusive_ptr<test::TestNode> root;
    std::vector<scene::ISceneNode::Ptr> ends;
};

boost::intrusive_ptr<CIKSolver> reaching(const char* uid, const core::vector3df& target, float blendTime = 0)
{
    boost::intrusive_ptr<CIKSolver> solver(new CIKSolver(uid, 1));
    solver->setTarget(target, blendTime);
    return solver;
}

} // namespace

// Entries run in insertion order over the animator's own root, whatever node
// the caller passes; the same solver added twice is solved twice per frame.
TEST(SceneNodeAnimatorIK, SolvesEveryEntryOverItsRoot)
{
    Model model;
    boost::intrusive_ptr<CSceneNodeAnimatorIK> animator(new CSceneNodeAnimatorIK(model.root));
    animator->animateNode(nullptr, 16);
    EXPECT_EQ(animator->getIKSolverCount(), 0u);

    boost::intrusive_ptr<CIKSolver> left = reaching("left", core::vector3df(1, 0, 1));
    boost::intrusive_ptr<CIKSolver> right = reaching("right", core::vector3df(0, 1.5f, 0), 100);
    animator->addIKSolver(left);
    animator->addIKSolver(right);
    animator->addIKSolver(right);
    animator->addIKSolver(nullptr);
    EXPECT_EQ(animator->getIKSolverCount(), 3u);
    boost::intrusive_ptr<test::TestNode> elsewhere(new test::TestNode("elsewhere"));
    animator->animateNode(elsewhere.get(), 10);
    expectNear(model.ends[0]->getAbsolutePosition(), core::vector3df(1, 0, 1));
    EXPECT_NEAR(right->getWeight(), 0.28f, 1e-5f);
    EXPECT_EQ(animator->clone(), nullptr);
}

TEST(SceneNodeAnimatorIK, RemovingSolvers)
{
    Model model;
    boost::intrusive_ptr<CSceneNodeAnimatorIK> animator(new CSceneNodeAnimatorIK(model.root));
    boost::intrusive_ptr<CIKSolver> left = reaching("left", core::vector3df(1, 0, 1));
    boost::intrusive_ptr<CIKSolver> right = reaching("right", core::vector3df(1, 1, 0));
    animator->addIKSolver(left);
    animator->addIKSolver(right);
    animator->animateNode(nullptr, 16);

    animator->removeIKSolver(reaching("left", core::vector3df(0, 0, 0)));
    EXPECT_EQ(animator->getIKSolverCount(), 2u);
    animator->removeIKSolver(left);
    EXPECT_EQ(animator->getIKSolverCount(), 1u);
    EXPECT_EQ(left->getReferenceCount(), 1);

    // The remaining solver keeps its chain: it keeps following its target.
    right->setTarget(core::vector3df(0, 0, 1.5f), 0);
    animator->animateNode(nullptr, 16);
    expectNear(model.ends[1]->getAbsolutePosition(), core::vector3df(0, 0, 1.5f));

    animator->removeAllIKSolvers();
    EXPECT_EQ(animator->getIKSolverCount(), 0u);
    EXPECT_EQ(right->getReferenceCount(), 1);
}

// A chain is bound once, but an entry removed and added again starts with a
// fresh chain: an end effector that appeared meanwhile is found.
TEST(SceneNodeAnimatorIK, ReaddedSolverGetsAFreshChain)
{
    Model model;
    boost::intrusive_ptr<CSceneNodeAnimatorIK> animator(new CSceneNodeAnimatorIK(model.root));
    boost::intrusive_ptr<CIKSolver> solver = reaching("hand", core::vector3df(1, 0, 1));
    animator->addIKSolver(solver);
    animator->animateNode(nullptr, 16);
    static_cast<test::TestNode&>(*model.ends[0]).uid = "hand";
    animator->animateNode(nullptr, 16);
    expectNear(model.ends[0]->getAbsolutePosition(), core::vector3df(2, 0, 0));

    animator->removeIKSolver(solver);
    animator->addIKSolver(solver);
    animator->animateNode(nullptr, 16);
    expectNear(model.ends[0]->getAbsolutePosition(), core::vector3df(1, 0, 1));
}

// Queued with the scene manager's deferred animators during the time step, the
// animator corrects the pose after the node animators ran: the animated bend
// is replaced by the IK pose in the same step.
TEST(SceneNodeAnimatorIK, RunsAfterTheSceneTimeStep)
{
    class Bender : public scene::ISceneNodeAnimator
    {
    public:
        void animateNode(scene::ISceneNode* node, std::uint32_t) override
        {
            node->setRotation(core::quaternion(0, 1, 0, 1).normalize());
        }
        boost::intrusive_ptr<scene::ISceneNodeAnimator> clone() override { return nullptr; }
    };
    class Queuer : public scene::ISceneNodeAnimator
    {
    public:
        explicit Queuer(CSceneNodeAnimatorIK* ik) : m_ik(ik) {}
        void animateNode(scene::ISceneNode* node, std::uint32_t) override
        {
            node->getSceneManager()->queueDeferredAnimator(m_ik);
        }
        boost::intrusive_ptr<scene::ISceneNodeAnimator> clone() override { return nullptr; }

    private:
        // Not counted: the IK animator holds the model's root, which holds this.
        CSceneNodeAnimatorIK* m_ik;
    };

    boost::intrusive_ptr<scene::CSceneManager> scene(new scene::CSceneManager(nullptr, nullptr, new scene::CSceneGraphCuller));
    Model model;
    scene->getRootSceneNode()->addChild(model.root);
    scene::ISceneNode* middle = model.ends[0]->getParent();
    middle->addAnimator(new Bender);
    boost::intrusive_ptr<CSceneNodeAnimatorIK> ik(new CSceneNodeAnimatorIK(model.root));
    boost::intrusive_ptr<CIKSolver> solver = reaching("left", core::vector3df(1.2f, 0, 0));
    solver->setRefreshFromNodes(true);
    ik->addIKSolver(solver);
    model.root->addAnimator(new Queuer(ik.get()));

    scene->animate(16, false);
    EXPECT_EQ(scene->getDeferredAnimatorCount(), 0u);
    expectNear(model.ends[0]->getAbsolutePosition(), core::vector3df(1.2f, 0, 0));
}
