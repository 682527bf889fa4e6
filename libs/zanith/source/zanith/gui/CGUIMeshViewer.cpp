#include "zanith/gui/CGUIMeshViewer.h"

#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/saturate.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/IVideoDriver.h"

namespace zanith {
namespace gui {

CGUIMeshViewer::CGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                               const core::recti& rectangle)
    : IGUIMeshViewer(EGUIET_MESH_VIEWER, environment, parent, id, rectangle)
{
}

CGUIMeshViewer::~CGUIMeshViewer()
{
    Mesh.reset();
    Material.reset();
}

void CGUIMeshViewer::draw()
{
    if (!IsVisible || !Environment)
        return;
    const IGUISkinPtr skin = Environment->getSkin();
    video::IVideoDriver* driver = Environment->getVideoDriver();

    // The inside of the frame within the clipping rectangle, never turned
    // inside out.
    const core::recti& a = AbsoluteRect;
    const core::recti& clip = AbsoluteClippingRect;
    core::recti inner(saturate(std::int64_t(a.UpperLeftCorner.X) + 1), saturate(std::int64_t(a.UpperLeftCorner.Y) + 1),
                      saturate(std::int64_t(a.LowerRightCorner.X) - 1),
                      saturate(std::int64_t(a.LowerRightCorner.Y) - 1));
    inner.clipAgainst(clip);

    if (skin && driver) {
        // Sunken: shadow above and at the left, highlight at the right and below.
        const std::int32_t left = a.UpperLeftCorner.X, top = a.UpperLeftCorner.Y;
        const std::int32_t right = a.LowerRightCorner.X, bottom = a.LowerRightCorner.Y;
        const video::SColor shadow = skin->getColor(EGDC_3D_SHADOW), light = skin->getColor(EGDC_3D_HIGH_LIGHT);
        skin->draw2DRectangle(this, shadow, core::recti(left, top, right, saturate(std::int64_t(top) + 1)), &clip);
        skin->draw2DRectangle(this, shadow, core::recti(left, top, saturate(std::int64_t(left) + 1), bottom), &clip);
        skin->draw2DRectangle(this, light, core::recti(saturate(std::int64_t(right) - 1), top, right, bottom), &clip);
        skin->draw2DRectangle(this, light, core::recti(left, saturate(std::int64_t(bottom) - 1), right, bottom), &clip);
    }

    video::IRenderTarget* target = driver ? driver->getCurrentRenderTarget() : nullptr;
    if (Mesh && target) {
        const core::recti saved = target->getViewPort();
        target->setViewPort(inner);
        driver->setTransform(video::ETS_WORLD, core::CMatrix4());
        // One material for every buffer, whatever the mesh's own are.
        driver->setMaterial(Material, nullptr);
        const std::uint32_t count = Mesh->getMeshBufferCount();
        for (std::uint32_t i = 0; i < count; ++i)
            driver->drawMeshBuffer(Mesh->getMeshBuffer(i));
        target->setViewPort(saved);
    }
    IGUIElement::draw();
}

} // namespace gui
} // namespace zanith
