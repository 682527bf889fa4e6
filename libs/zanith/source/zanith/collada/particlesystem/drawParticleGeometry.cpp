/*
 * Swaps a packed texture for its parent, submits the particle primitives with an identity world
 * transform, then puts the material back as it was.
 */
#include "zanith/collada/particlesystem/drawParticleGeometry.h"

#include "zanith/core/CMatrix4.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/texture/ITexture.h"

namespace zanith {
namespace collada {
namespace ps {

void drawParticleGeometry(video::IVideoDriver& driver, video::CMaterial& material, video::CVertexStreams& streams,
                          const video::CPrimitiveStream& primitives)
{
    // 0xFFFF stands for no parameter, so a material without a renderer skips the swap.
    const std::uint16_t id =
        material.getMaterialRenderer() ? material.getMaterialRenderer()->getParameterIDBySemantic(video::ESPT_TEXTURE, 0, true)
                                       : 0xFFFF;
    boost::intrusive_ptr<video::ITexture> texture;
    // The order of the tests matters: getParameter fills texture before its parent is asked for,
    // and setParameter comes last, so backed is true only when it accepted the parent.
    const bool backed = id != 0xFFFF && material.getParameter(id, 0, texture) && texture && texture->getParent() &&
                        material.setParameter(id, 0, texture->getParent());
    driver.setTransform(video::ETS_WORLD, core::IdentityMatrix);
    driver.setMaterial(&material, nullptr);
    driver.drawPrimitives(streams, primitives);
    if (backed)
        material.setParameter(id, 0, texture);
}

} // namespace ps
} // namespace collada
} // namespace zanith
