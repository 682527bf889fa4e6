// A scene database with a billboard, a strip and a mesh-particle emitter,
// built by the factory and drawn by the OpenGL ES driver on Mesa's pbuffer:
// after a fixed number of steps with a fixed seed each effect lights the
// pixels where its particles are, and a second load draws the same image.

#include "DatabaseMeshFiles.h"
#include "ParticlePixelFixture.h"
#include "PixelProbe.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/material/CMaterial.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::video;
using Record = test::SceneDatabaseBuilder::Record;

namespace {

constexpr std::uint32_t Clear = 0xFF000000u;
constexpr std::uint32_t White = 0xFFFFFFFFu;

class EmitterPixelTest : public test::ParticlePixelFixture
{
protected:
    void SetUp() override
    {
        ParticlePixelFixture::SetUp();
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
        scene = new scene::CSceneManager(driver.get(), nullptr, nullptr);
        writeScene();
    }
    void TearDown() override
    {
        scene.reset();
        resFiles.reset();
        brum::CrcChecker::Clear();
        ParticlePixelFixture::TearDown();
    }

    // Three emitters of point shape, seed 5, size 0.5 (1 for the mesh), living
    // long, never faded: billboards standing still, a strip moving along x at one unit a
    // second, and copies of the mesh "geo" (a unit right triangle) standing still.
    void writeScene()
    {
        test::SceneDatabaseBuilder b = meshtest::buildMemoryDatabase();
        const Record first = b.table(b.root(), 152, 3, CParticleSystemEmitterSceneNode::RecordSize);
        for (std::uint8_t type = 0; type < 3; ++type) {
            const Record r = first + type * CParticleSystemEmitterSceneNode::RecordSize;
            b.string(r, 0, "fx" + std::to_string(type));
            b.u8(r, 8, 1);
            b.u32(r, 12, 0xFFFFFFFFu);
            b.u32(r, 48, 16);
            b.i32(r, 52, 5);
            b.u32(r, 56, 3);
            b.f32(r, 64, 10.f);
            b.f32(r, 80, 100.f);
            b.u8(r, 92, type);
            const float size = type == 1 ? 1.f : 0.5f;
            for (int k = 0; k < 3; ++k) {
                b.f32(r, 100 + 4 * k, size);
                b.f32(r, 136 + 4 * k, 1.f); // size scale
            }
            b.f32(r, 164, 1.f); // speed scale
            b.f32(r, 344, 1000.f); // far fade, beyond the scene
            b.f32(r, 348, 1000.f);
            b.f32(r, 152, type == 2 ? 1.f : 0.f);
            b.f32(r, 172, 1.f);
            b.u8(r, 360, 0);
            const Record block = b.add(28);
            b.relative(r, 96, block);
            if (type == 1)
                b.string(block, 0, "#geo");
            if (type == 2)
                b.u32(block, 0, 0x00010010); // length 16, a strip through the particles
        }
        folder.write("effects.bsdb", b.buildText());
    }

    // Loads the scene's three emitters, placed, steps them 10 × 0.1 s and draws one frame.
    std::vector<std::uint8_t> drawScene()
    {
        const CColladaDatabase db("effects.bsdb", &factory);
        EXPECT_TRUE(db.getResFile());
        const core::vector3df places[3] = {{-1.f, 1.f, 0.f}, {0.5f, -1.5f, 0.f}, {-1.5f, -1.f, 0.f}};
        std::vector<scene::ISceneNode::Ptr> nodes;
        for (std::uint32_t i = 0; i < 3; ++i) {
            scene::ISceneNode::Ptr node =
                factory.createParticleSystemEmitterSceneNode(db, driver.get(), db.getParticleSystem(i), {}, nullptr);
            auto* emitter = dynamic_cast<CParticleSystemEmitterSceneNode*>(node.get());
            EXPECT_NE(emitter, nullptr);
            if (!emitter || !emitter->getParticleSystem())
                return {};
            emitter->setMaterial(white);
            emitter->bindAnimations(true, {});
            scene->getRootSceneNode()->addChild(node);
            node->setPosition(places[i]);
            node->refreshAbsolutePosition(false);
            nodes.push_back(node);
        }
        for (int step = 0; step < 10; ++step)
            for (const scene::ISceneNode::Ptr& node : nodes)
                node->onAnimate(100);
        driver->setTransform(ETS_PROJECTION, projection);
        driver->setTransform(ETS_VIEW, core::IdentityMatrix);
        driver->setClearColor(Clear);
        driver->clearBuffers(ECF_COLOR | ECF_DEPTH);
        for (const scene::ISceneNode::Ptr& node : nodes)
            node->render(0);
        std::vector<std::uint8_t> out;
        if (const boost::intrusive_ptr<CImage> shot = driver->readPixels(core::recti(0, 0, 0, 0))) {
            const auto* data = static_cast<const std::uint8_t*>(shot->getData());
            out.assign(data, data + 64 * 64 * 4);
        }
        lit.clear();
        for (const auto& probe : probes)
            lit.push_back(test::probePixel(*driver, probe[0], probe[1]));
        scene->getRootSceneNode()->removeAll();
        return out;
    }

    // Pixels (top-left origin): the billboards at (-1, 1), the triangle at
    // (0.75, -1.25), the strip at (-1, -1) and (-0.7, -1), and empty (0, 1).
    const std::int32_t probes[5][2] = {{16, 16}, {44, 52}, {16, 48}, {21, 48}, {32, 16}};
    std::vector<std::uint32_t> lit;

    test::TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> resFiles{new CResFileManager(fileSystem.get())};
    CColladaFactory factory;
    boost::intrusive_ptr<scene::CSceneManager> scene;
};

} // namespace

TEST_F(EmitterPixelTest, BillboardStripAndMeshEmittersLightTheirParticlesPixels)
{
    const std::vector<std::uint8_t> first = drawScene();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(lit, (std::vector<std::uint32_t>{White, White, White, White, Clear}));
    EXPECT_EQ(drawScene(), first);
}
