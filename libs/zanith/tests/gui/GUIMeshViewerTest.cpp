/*
 * Tests the element that shows a mesh inside a small frame. The fixture builds a quad mesh with
 * one material and hands each viewer another, so a draw tells whose material was used. Each frame
 * starts from a world transformation and a material that differ from the viewer's, then draws the
 * tree; the recorded quads, mesh draws and viewports show what the viewer changed and what it left
 * alone. The first test checks one plain viewer in detail, the second runs a table of cases and
 * then a viewer without a skin.
 */
#include "GuiElementsRig.h"
#include "GuiQuadMesh.h"
#include "MaterialBuilders.h"

#include "zanith/core/SSharedString.h"
#include "zanith/gui/CGUIMeshViewer.h"
#include "zanith/gui/IGUISkin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zanith {
namespace test {
namespace {

// Viewers under the 400 x 300 parent at the origin, with a two-buffer quad
// whose buffers carry a material other than the viewer's.
class GUIMeshViewerTest : public GuiElementsRig
{
protected:
    GUIMeshViewerTest()
    {
        core::SSharedString::poolHook(true);
        const materialtest::SPassSpec pass(new materialtest::FakeShader(1, rig.driver.get(), {}, 0), {}, false);
        renderer = materialtest::buildRenderer(rig.driver.get(), "viewer", {}, {{"main", {pass}}});
        // Two materials of the same renderer: the tests tell them apart by pointer, not by
        // content.
        viewerMaterial = video::CMaterial::allocate(renderer, "viewer", 0);
        meshMaterial = video::CMaterial::allocate(renderer, "mesh", 0);
        mesh = makeGuiQuadMesh(rig.driver.get(), meshMaterial);
    }
    ~GUIMeshViewerTest() override
    {
        // Users go before what they use: the mesh, the materials, then the renderer. This body
        // runs before the base class is torn down, so all of it is released while the rig and its
        // driver still exist.
        mesh.reset();
        meshMaterial.reset();
        viewerMaterial.reset();
        renderer.reset();
    }

    // Gives the viewer a material but no mesh, so each test decides what there is to draw.
    gui::IGUIMeshViewerPtr viewer(const core::recti& r = core::recti(10, 10, 110, 60))
    {
        gui::IGUIMeshViewerPtr v = rig.environment->addMeshViewer(r, parent, 6, L"never drawn");
        v->setMaterial(viewerMaterial);
        return v;
    }
    // Draws the tree once, from a world transformation that is not the
    // identity and the mesh's material.
    void frame()
    {
        // Old records are dropped so that the checks see this frame alone.
        rig.driver->quads.clear();
        rig.driver->meshDraws.clear();
        rig.driver->viewports.clear();
        core::CMatrix4 moved;
        // Any value that breaks the identity will do. Without it worldIsIdentity() could not tell
        // a viewer that sets the world from one that leaves it alone.
        moved.M[12] = 5;
        rig.driver->setTransform(video::ETS_WORLD, moved);
        rig.driver->setMaterial(meshMaterial, nullptr);
        rig.environment->drawAll();
    }
    const std::vector<core::recti>& viewports() const { return rig.driver->viewports; }
    bool worldIsIdentity() const { return rig.driver->getTransform(video::ETS_WORLD) == core::CMatrix4(); }

    boost::intrusive_ptr<video::CMaterialRenderer> renderer;
    boost::intrusive_ptr<video::CMaterial> viewerMaterial, meshMaterial;
    boost::intrusive_ptr<scene::CMesh> mesh;
};

TEST_F(GUIMeshViewerTest, TheMeshIsDrawnInsideASunkenFrameWithTheViewersMaterial)
{
    const gui::IGUIMeshViewerPtr v = viewer();
    EXPECT_EQ(v->getType(), gui::EGUIET_MESH_VIEWER);
    EXPECT_EQ(std::wstring(v->getText()), L"never drawn");
    v->setMesh(mesh);
    EXPECT_EQ(v->getMesh(), mesh);
    EXPECT_EQ(v->getMaterial(), viewerMaterial);
    frame();

    // The frame, and nothing else in 2D: the text is not drawn.
    const gui::IGUISkinPtr skin = rig.environment->getSkin();
    const video::SColor shadow = skin->getColor(gui::EGDC_3D_SHADOW), light = skin->getColor(gui::EGDC_3D_HIGH_LIGHT);
    // One pixel per side, shadow on the top and left and light on the right and bottom, which
    // makes the frame look sunken. The loop compares by index, so the order of drawing counts too:
    // top, left, right, bottom.
    const struct
    {
        core::recti edge;
        video::SColor color;
    } edges[] = {{core::recti(10, 10, 110, 11), shadow},
                 {core::recti(10, 10, 11, 60), shadow},
                 {core::recti(109, 10, 110, 60), light},
                 {core::recti(10, 59, 110, 60), light}};
    ASSERT_EQ(rig.driver->quads.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(rig.driver->quads[i].isFill());
        EXPECT_EQ(rig.driver->quads[i].destination, edges[i].edge) << i;
        EXPECT_EQ(rig.driver->quads[i].colors[0], edges[i].color) << i;
    }

    // Both buffers, inside the frame, with the identity world and the
    // viewer's one material; then the viewport is the screen's again.
    ASSERT_EQ(rig.driver->meshDraws.size(), 2u);
    for (const GuiRecordingDriver::SMeshDraw& draw : rig.driver->meshDraws) {
        // The frame takes one pixel on each side: 10 + 1 = 11, 110 - 1 = 109 and 60 - 1 = 59.
        EXPECT_EQ(draw.viewport, core::recti(11, 11, 109, 59));
        EXPECT_EQ(draw.material, viewerMaterial.get());
        EXPECT_EQ(draw.world, core::CMatrix4());
    }
    EXPECT_EQ(rig.driver->meshDraws[0].streams, mesh->getMeshBuffer(0)->VertexStreams.get());
    EXPECT_EQ(rig.driver->meshDraws[1].streams, mesh->getMeshBuffer(1)->VertexStreams.get());
    // Set once for the whole mesh and once to give the screen back, not once per buffer.
    EXPECT_EQ(viewports(), (std::vector<core::recti>{core::recti(11, 11, 109, 59), core::recti(0, 0, 400, 300)}));
    EXPECT_EQ(rig.driver->getCurrentRenderTarget()->getViewPort(), core::recti(0, 0, 400, 300));
    EXPECT_TRUE(worldIsIdentity()) << "the world transformation stays the identity";
    EXPECT_EQ(rig.driver->getRequestedMaterial(), viewerMaterial);
}

TEST_F(GUIMeshViewerTest, WhatIsSetAndWhereItLiesDecidesWhatReachesTheDriver)
{
    const boost::intrusive_ptr<scene::CMesh> empty(new scene::CMesh);
    // An empty viewports list means that the viewer set none. In the fourth case the inside is
    // (351, 251, 449, 349), cut at the parent's 400 x 300. In the fifth both corners are pulled to
    // (400, 300), which leaves no area.
    const struct
    {
        const char* name;
        core::recti rect;
        bool hasMesh, emptyMesh, visible;
        std::size_t frameFills, draws;
        std::vector<core::recti> viewports;
    } cases[] = {
        {"no mesh: the frame alone, the driver left as it was", core::recti(10, 10, 110, 60), false, false, true, 4,
         0, {}},
        {"no buffers: the state changes, nothing is drawn", core::recti(10, 10, 110, 60), true, true, true, 4, 0,
         {core::recti(11, 11, 109, 59), core::recti(0, 0, 400, 300)}},
        {"invisible: nothing", core::recti(10, 10, 110, 60), true, false, false, 0, 0, {}},
        {"partly outside the parent: the clipped inside", core::recti(350, 250, 450, 350), true, false, true, 4, 2,
         {core::recti(351, 251, 400, 300), core::recti(0, 0, 400, 300)}},
        {"entirely outside: an empty viewport, still drawn", core::recti(500, 400, 600, 450), true, false, true, 4, 2,
         {core::recti(400, 300, 400, 300), core::recti(0, 0, 400, 300)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const gui::IGUIMeshViewerPtr v = viewer(c.rect);
        if (c.hasMesh)
            v->setMesh(c.emptyMesh ? empty : mesh);
        v->setVisible(c.visible);
        frame();
        EXPECT_EQ(rig.driver->quads.size(), c.frameFills);
        EXPECT_EQ(rig.driver->meshDraws.size(), c.draws);
        EXPECT_EQ(viewports(), c.viewports);
        // A mesh without buffers still counts as a mesh: world and material change although
        // nothing is drawn. With no mesh, or when invisible, the values set by frame() must
        // survive.
        const bool changed = c.hasMesh && c.visible;
        EXPECT_EQ(worldIsIdentity(), changed);
        EXPECT_EQ(rig.driver->getRequestedMaterial() == viewerMaterial, changed);
        // Each case must draw alone; a viewer left in the tree would add to the counts of the
        // next.
        v->remove();
    }

    // Without a skin there is no frame; the mesh is still drawn.
    rig.environment->setSkin(nullptr);
    const gui::IGUIMeshViewerPtr plain = viewer();
    plain->setMesh(mesh);
    frame();
    EXPECT_TRUE(rig.driver->quads.empty());
    EXPECT_EQ(rig.driver->meshDraws.size(), 2u);
    // A null mesh and material are taken back.
    plain->setMesh(nullptr);
    plain->setMaterial(nullptr);
    EXPECT_EQ(plain->getMesh(), nullptr);
    EXPECT_EQ(plain->getMaterial(), nullptr);
}

} // namespace
} // namespace test
} // namespace zanith
