// Movies on the surface of a mesh in a 3D scene: a two-triangle quad facing
// a camera, characters of a display tree attached to it, drawn into the
// node's render texture by the scene's registration and read back.
#include "render/engine/EngineHandlerFixture.h"
#include "support/DisplayFixtures.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/display/CharacterExtras.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/SceneNode.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/vantle.h"

#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CMesh.h"
#include "zanith/scene/CMeshSceneNode.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/geometryCreator.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/texture/CTextureManager.h"

#include <string>
#include <vector>

namespace vantle_test {
namespace {

using namespace zanith;
using vantle::SceneNode;
using vantle::SceneNodeParams;

// A character that logs its draws and paints one rectangle of a colour over
// the movie's pixels.
class PaintedCharacter : public vantle::Character
{
public:
    PaintedCharacter(vantle::Player* player, CallLog* log, const char* label, vantle::RGBA color, float x1)
        : vantle::Character(player, nullptr, 0)
        , m_log(log)
        , m_label(label)
        , m_color(color)
        , m_x1(x1)
    {
    }
    void display() override
    {
        m_log->push_back(m_label);
        vantle::s_render_handler->fillStyleColor(0, m_color);
        drawFilledRect(*vantle::s_render_handler, 0, 0, m_x1, 64);
    }

private:
    CallLog* m_log;
    std::string m_label;
    vantle::RGBA m_color;
    float m_x1;
};

class EngineSceneNodeTest : public InstalledHandlerTest
{
protected:
    void SetUp() override
    {
        InstalledHandlerTest::SetUp();
        if (HasFatalFailure())
            return;
        vantle::getDefaultPlayerContext()->setVideoDriver(driver.get());
        player = new vantle::Player(vantle::getDefaultPlayerContext());
        root = new vantle::Root(player.get(), nullptr);
        root->setMovieSize(kWidth, kHeight);
        root->setDisplayViewport(0, 0, kWidth, kHeight, vantle::Root::EXACT_FIT);
        movie = new TestClip(player.get());
        root->setRootMovie(movie.get());
        player->setRoot(root.get());

        scene = new scene::CSceneManager(driver, nullptr, nullptr);
        camera = new scene::CCameraSceneNode(-1, core::vector3df(0, 0, -5), core::vector3df(0, 0, 0), false);
        camera->setAspectRatio(1.0f);
        scene->getRootSceneNode()->addChild(camera);
        scene->setActiveCamera(camera);
        camera->updateViewAndFrustum();
        target = new scene::CMeshSceneNode(quad(), -1, core::vector3df(0, 0, 0),
            core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1));
        target->setName("target");
        scene->getRootSceneNode()->addChild(target);
        target->refreshAbsolutePosition(true);
        video::STextureDesc desc;
        desc.Type = video::ETT_2D;
        desc.PixelFormat = video::EPF_R8G8B8A8;
        desc.Width = desc.Height = 4;
        previous = driver->getTextureManager()->addTexture("previous", desc, false).first;
        ASSERT_TRUE(previous);
        material()->setParameter(textureParameter(), 0, previous);
    }
    void TearDown() override
    {
        a = b = nullptr;
        if (target)
            target->removeAll();
        target = nullptr;
        camera = nullptr;
        scene = nullptr;
        player = nullptr;
        root = nullptr;
        movie = nullptr;
        previous = nullptr;
        vantle::getDefaultPlayerContext()->setVideoDriver(nullptr);
        InstalledHandlerTest::TearDown();
    }

    // Corners at (-1,-1), (1,-1), (-1,1), (1,1) of the z = 0 plane with
    // texture positions (0,1), (1,1), (0,0), (1,0), drawn with a copy of the
    // handler's normal effect.
    boost::intrusive_ptr<scene::IMesh> quad()
    {
        boost::intrusive_ptr<scene::CMeshBuffer> buffer = scene::buildIndexedMeshBuffer(0x3, driver.get(), 4, 6, 0);
        {
            scene::SMappedStream positions;
            scene::SMappedStream texCoords;
            EXPECT_TRUE(scene::mapVertexStreams(*buffer, &positions, &texCoords, nullptr, nullptr, 1));
            const float corners[4][4] = {{-1, -1, 0, 1}, {1, -1, 1, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}};
            for (std::uint32_t k = 0; k < 4; ++k) {
                float* p = positions.at<float>(k);
                p[0] = corners[k][0];
                p[1] = corners[k][1];
                p[2] = 0.0f;
                float* t = texCoords.at<float>(k);
                t[0] = corners[k][2];
                t[1] = corners[k][3];
            }
        }
        video::IBuffer& indexBuffer = *buffer->PrimitiveStream.IndexBuffer;
        auto* indices = static_cast<std::uint16_t*>(indexBuffer.map(1, 0, indexBuffer.getSize()));
        const std::uint16_t order[6] = {0, 1, 2, 1, 3, 2};
        std::memcpy(indices, order, sizeof order);
        indexBuffer.unmap();
        boost::intrusive_ptr<scene::CMesh> mesh(new scene::CMesh());
        mesh->addMeshBuffer(buffer, video::CMaterial::clone(*handler->getEffect(0).material), nullptr);
        mesh->recalculateBoundingBox();
        return mesh;
    }
    boost::intrusive_ptr<video::CMaterial> material() const { return target->getMesh()->getMaterial(0); }
    std::uint16_t textureParameter() const
    {
        return material()->getMaterialRenderer()->getParameterIDBySemantic(video::ESPT_TEXTURE, 0, true);
    }
    boost::intrusive_ptr<video::ITexture> shownTexture() const
    {
        boost::intrusive_ptr<video::ITexture> texture;
        material()->getParameter(textureParameter(), 0, texture);
        return texture;
    }
    std::vector<SceneNode*> renderNodes() const
    {
        std::vector<SceneNode*> nodes;
        for (scene::ISceneNode& child : target->getChildren())
            if (std::string(child.getName()) == vantle::SCENE_NODE_NAME)
                nodes.push_back(dynamic_cast<SceneNode*>(&child));
        return nodes;
    }
    vantle::SmartPtr<PaintedCharacter> painted(const char* label, vantle::RGBA color, float x1)
    {
        vantle::SmartPtr<PaintedCharacter> made(new PaintedCharacter(player.get(), &log, label, color, x1));
        movie->addChildObject(made.get());
        return made;
    }
    // One registration pass of the scene.
    void registerScene()
    {
        scene::ISceneNode::Ptr start(scene->getRootSceneNode());
        scene->registerVisibleSubtree(start);
    }
    // A texel of the node's render texture.
    Pixel texel(SceneNode* node, int x, int y)
    {
        boost::intrusive_ptr<video::IRenderTarget> reader =
            driver->createTextureRenderTarget(node->getTexture(), 0, video::EAAS_NONE);
        EXPECT_TRUE(driver->pushRenderTarget(reader));
        const Pixel p = probe(x, y);
        driver->popRenderTarget();
        return p;
    }

    CallLog log;
    vantle::SmartPtr<vantle::Player> player;
    vantle::SmartPtr<vantle::Root> root;
    vantle::SmartPtr<TestClip> movie;
    boost::intrusive_ptr<scene::CSceneManager> scene;
    boost::intrusive_ptr<scene::CCameraSceneNode> camera;
    boost::intrusive_ptr<scene::CMeshSceneNode> target;
    boost::intrusive_ptr<video::ITexture> previous;
    vantle::SmartPtr<PaintedCharacter> a;
    vantle::SmartPtr<PaintedCharacter> b;
    const SceneNodeParams params{kWidth, kHeight, 1, 0};
};

TEST_F(EngineSceneNodeTest, AttachingMakesOneRenderNodeWhoseTextureTheTargetShows)
{
    a = painted("a", vantle::RGBA{255, 0, 0, 255}, 64);
    b = painted("b", vantle::RGBA{0, 255, 0, 255}, 32);
    ASSERT_TRUE(a->attachToSceneNode(target.get(), params));
    ASSERT_EQ(renderNodes().size(), 1u);
    SceneNode* node = renderNodes()[0];
    EXPECT_EQ(a->findExtras()->sceneNode, node);
    ASSERT_TRUE(node->getTexture());
    EXPECT_EQ(node->getTexture()->getWidth(), std::uint32_t(kWidth));
    EXPECT_EQ(shownTexture(), node->getTexture());

    // A second character reuses the node; replace empties its list first.
    ASSERT_TRUE(b->attachToSceneNode(target.get(), params));
    EXPECT_EQ(renderNodes().size(), 1u);
    EXPECT_EQ(node->getCharacterCount(), 2);
    SceneNodeParams replace = params;
    replace.replace = 1;
    ASSERT_TRUE(b->attachToSceneNode(target.get(), replace));
    EXPECT_EQ(node->getCharacterCount(), 1);
    EXPECT_EQ(a->findExtras()->sceneNode, nullptr);

    // Only mesh nodes show movies.
    EXPECT_FALSE(a->attachToSceneNode(camera.get(), params));

    // The node going gives the target its texture back, and no character
    // keeps naming it.
    target->removeAll();
    EXPECT_EQ(shownTexture(), previous);
    EXPECT_EQ(b->findExtras()->sceneNode, nullptr);
}

TEST_F(EngineSceneNodeTest, RegistrationDrawsTheVisibleAttachedCharactersInStageOrder)
{
    a = painted("a", vantle::RGBA{255, 0, 0, 255}, 64);
    b = painted("b", vantle::RGBA{0, 255, 0, 255}, 32);
    // Attached in the order opposite to the stage's.
    ASSERT_TRUE(b->attachToSceneNode(target.get(), params));
    ASSERT_TRUE(a->attachToSceneNode(target.get(), params));
    SceneNode* node = renderNodes()[0];

    // An alpha multiplier of 0 is still drawn.
    vantle::CxForm transparent;
    transparent.m[3][0] = 0.0f;
    b->setCxForm(transparent);
    registerScene();
    EXPECT_EQ(log, (CallLog{"a", "b"}));
    // b, later on the stage, lies over a (the painting ignores the colour
    // transform).
    EXPECT_TRUE(near(texel(node, 48, 10), 255, 0, 0));
    EXPECT_TRUE(near(texel(node, 10, 10), 0, 255, 0));
    EXPECT_EQ(a->findExtras()->sceneNode, node);

    // A negative multiplier leaves the character out; one character alone
    // is drawn without a walk of the stage.
    transparent.m[3][0] = -1.0f;
    b->setCxForm(transparent);
    log.clear();
    EXPECT_TRUE(node->onRegisterSceneNode(0));
    EXPECT_EQ(log, CallLog{"a"});
    b->detachFromSceneNode();
    b->setCxForm(vantle::CxForm());
    log.clear();
    EXPECT_TRUE(node->onRegisterSceneNode(0));
    EXPECT_EQ(log, CallLog{"a"});

    // Nothing visible: nothing drawn, and the texture keeps its image.
    a->setVisible(false);
    log.clear();
    EXPECT_FALSE(node->onRegisterSceneNode(0));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(near(texel(node, 48, 10), 255, 0, 0));
}

TEST_F(EngineSceneNodeTest, ThePointerIsTheHitPointsTexturePositionOnTheSurface)
{
    a = painted("a", vantle::RGBA{255, 0, 0, 255}, 64);
    ASSERT_TRUE(a->attachToSceneNode(target.get(), params));
    SceneNode* node = renderNodes()[0];
    const struct
    {
        float screenX, screenY;
        float moveX;
        int x, y;
    } cases[] = {
        // The middle of the quad: s = t = 0.5, half the viewport.
        {32, 32, 0.0f, 32, 32},
        // A ray past the quad.
        {1, 1, 0.0f, -100000, -100000},
        // The target moved, the pointer not: recomputed.
        {32, 32, 0.5f, 16, 32},
        {32, 32, 0.0f, 32, 32},
    };
    for (const auto& c : cases) {
        target->setPosition(c.moveX, 0.0f, 0.0f);
        target->refreshAbsolutePosition(true);
        root->pointerScreenX = c.screenX;
        root->pointerScreenY = c.screenY;
        std::int32_t x = 0;
        std::int32_t y = 0;
        node->getMouse(&x, &y);
        EXPECT_NEAR(x, c.x, 1) << c.screenX << " " << c.moveX;
        EXPECT_NEAR(y, c.y, 1) << c.screenY << " " << c.moveX;
    }

    // The character's pointer members read the node's pointer.
    vantle::ASValue member;
    ASSERT_TRUE(a->getStandardMember(vantle::M_XMOUSE, &member));
    EXPECT_NEAR(member.toNumber(), 32.0, 1.0);

    // In the parent's coordinates: through the inverse of its world matrix.
    movie->setMatrix(translation(10, 4));
    std::int32_t x = 0;
    std::int32_t y = 0;
    node->getMouseInParent(a.get(), &x, &y);
    EXPECT_NEAR(x, 22, 1);
    EXPECT_NEAR(y, 28, 1);
    ASSERT_TRUE(a->getStandardMember(vantle::M_YMOUSE, &member));
    EXPECT_NEAR(member.toNumber(), 28.0, 1.0);

    // A drag with a locked centre puts the character under that pointer.
    movie->drag.character = a.get();
    movie->drag.lockCenter = true;
    a->updateDrag();
    EXPECT_NEAR(a->getMatrix().m[0][2], 22.0f, 1.0f);
    EXPECT_NEAR(a->getMatrix().m[1][2], 28.0f, 1.0f);
}

TEST_F(EngineSceneNodeTest, SurfacesWithoutExtentOrOutsideTheMeshGiveNoHit)
{
    a = painted("a", vantle::RGBA{255, 0, 0, 255}, 64);
    ASSERT_TRUE(a->attachToSceneNode(target.get(), params));
    SceneNode* node = renderNodes()[0];
    float s = 0.0f;
    float t = 0.0f;
    EXPECT_TRUE(node->intersect(core::line3df(0.5f, 0.5f, -5.0f, 0.5f, 0.5f, 5.0f), &s, &t));
    EXPECT_NEAR(s, 0.75f, 1e-5f);
    EXPECT_NEAR(t, 0.25f, 1e-5f);
    // Parallel to the surface, and ending before it.
    EXPECT_FALSE(node->intersect(core::line3df(-2.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f), &s, &t));
    EXPECT_FALSE(node->intersect(core::line3df(0.0f, 0.0f, -5.0f, 0.0f, 0.0f, -1.0f), &s, &t));

    // A mesh whose texture positions are all at (0,1): the other corners
    // stay the first vertex, so the surface has no extent: no hit (and no
    // division by zero).
    scene::SMappedStream positions;
    scene::SMappedStream texCoords;
    ASSERT_TRUE(scene::mapVertexStreams(*target->getMesh()->getMeshBuffer(0), &positions, &texCoords, nullptr,
        nullptr, 2));
    for (std::uint32_t k = 0; k < 4; ++k) {
        texCoords.at<float>(k)[0] = 0.25f;
        texCoords.at<float>(k)[1] = 0.75f;
    }
    positions.release();
    texCoords.release();
    boost::intrusive_ptr<scene::CMeshSceneNode> flat(new scene::CMeshSceneNode(target->getMesh(), -1,
        core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1)));
    scene->getRootSceneNode()->addChild(flat);
    boost::intrusive_ptr<SceneNode> degenerate(new SceneNode(player.get(), flat.get(), params));
    EXPECT_FALSE(degenerate->intersect(core::line3df(0.5f, 0.5f, -5.0f, 0.5f, 0.5f, 5.0f), &s, &t));
    degenerate = nullptr;
    flat->remove();
}

} // namespace
} // namespace vantle_test
