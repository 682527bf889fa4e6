#include "MaterialBuilders.h"

#include "zanith/IUserData.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/video/material/CMaterial.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace materialtest;

namespace {

class DestructionSpy : public IUserData
{
public:
    explicit DestructionSpy(std::atomic<int>& destroyed) : destroyed(destroyed) {}
    void grab() override { ++count; }
    void drop() override
    {
        if (--count == 0) {
            ++destroyed;
            delete this;
        }
    }

    std::atomic<int> count{0};
    std::atomic<int>& destroyed;
};

// A material listed by its root node and held by two threads that let go at the
// same moment: whichever release finds two references takes it out of the
// list, and it is destroyed exactly once.
TEST(MaterialRelease, TwoThreadsReleasingAListedMaterial)
{
    core::SSharedString::poolHook(true);
    {
        boost::intrusive_ptr<MaterialDriver> driver(new MaterialDriver);
        auto renderer = buildRenderer(driver.get(), "r", {param("c", 0, ESPVT_FLOAT4)}, {});
        ASSERT_TRUE(renderer);
        const collada::CColladaDatabase noFile((boost::intrusive_ptr<collada::CResFile>()));
        boost::intrusive_ptr<collada::CRootSceneNode> rootNode(new collada::CRootSceneNode(noFile));
        collada::CRootSceneNode& root = *rootNode;
        for (int round = 0; round < 200; ++round) {
            std::atomic<int> destroyed{0};
            boost::intrusive_ptr<CMaterial> first = CMaterial::allocate(renderer, nullptr, 0);
            ASSERT_TRUE(first);
            first->setUserData(new DestructionSpy(destroyed));
            root.addMaterial(res::SRecord(), first);
            boost::intrusive_ptr<CMaterial> second = first;
            std::atomic<int> ready{0};
            auto release = [&ready](boost::intrusive_ptr<CMaterial>& held) {
                ++ready;
                while (ready.load() < 2) {
                }
                held.reset();
            };
            std::thread a(release, std::ref(first));
            std::thread b(release, std::ref(second));
            a.join();
            b.join();
            ASSERT_EQ(destroyed.load(), 1) << "round " << round;
            ASSERT_EQ(root.getMaterialCount(), 0u) << "round " << round;
        }
        EXPECT_EQ(renderer->getReferenceCount(), 1u);
    }
    core::SSharedString::poolHook(false);
}

} // namespace
