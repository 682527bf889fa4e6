#include "MaterialBuilders.h"

#include "zanith/video/material/CMaterialRendererManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using namespace materialtest;

namespace {

// Two threads build a renderer of the same name and end at the same moment:
// one renderer is registered and both get its id.
TEST(MaterialRendererRace, ConcurrentEndsOfOneNameRegisterOneRenderer)
{
    core::SSharedString::poolHook(true);
    {
        boost::intrusive_ptr<MaterialDriver> driver(new MaterialDriver);
        CMaterialRendererManager& manager = *driver->getMaterialRendererManager();
        boost::intrusive_ptr<IShader> program(new FakeShader(1, driver.get(), floatParams(2), 0));
        for (int round = 0; round < 50; ++round) {
            const std::string name = "race" + std::to_string(round);
            std::atomic<int> ready{0};
            std::uint16_t ids[2] = {0xFFFF, 0xFFFF};
            auto build = [&](int which) {
                CMaterialRendererManager::SCreationContextHolder holder;
                manager.beginMaterialRenderer(holder, driver.get(), name.c_str(), true);
                if (!holder)
                    return;
                holder->beginTechnique("main", true);
                holder->addRenderPass(program, detail::renderpass::SRenderState());
                holder->endTechnique(false, 0);
                ++ready;
                while (ready.load() < 2) {
                }
                ids[which] = manager.endMaterialRenderer(holder);
            };
            std::thread a(build, 0);
            std::thread b(build, 1);
            a.join();
            b.join();
            ASSERT_NE(ids[0], 0xFFFF) << name;
            ASSERT_EQ(ids[0], ids[1]) << name;
            ASSERT_EQ(manager.getId(name.c_str()), ids[0]);
        }
        EXPECT_EQ(manager.getSize(), 50);
    }
    core::SSharedString::poolHook(false);
}

} // namespace
