/*
 * Turns requests for 2D rectangles, images, image runs and circles into calls on the video driver.
 * Rectangles and images first select one of three shared materials through setMaterialForTexture,
 * which creates them on first use, then hand destination, source, four corner colours and clip to
 * draw2DImageImpl. The position-based image calls and the run all end in the one image path that
 * takes a destination rectangle. Circles go straight to draw2DLine and select no material here. A
 * material keeps the last texture set on it until another replaces it or releaseTextures clears
 * it.
 */
#include "zanith/video/C2DDriver.h"

#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace zanith {
namespace video {

namespace {

constexpr std::uint32_t UntexturedKind = 4;
constexpr std::uint32_t AlphaKind = 10;
constexpr std::uint32_t TexturedKind = 7;
const SColor White(0xFFFFFFFFu);

// Without a material the answer is 0xFFFF, which setTexture takes as "no parameter" and then does
// nothing.
std::uint16_t textureParameterOf(const CMaterial* material)
{
    return material ? material->getMaterialRenderer()->getParameterIDBySemantic(ESPT_TEXTURE, 0) : 0xFFFF;
}

void setTexture(CMaterial* material, std::uint16_t parameter, ITexture* texture)
{
    if (material && parameter != 0xFFFF)
        material->setParameter(parameter, 0u, boost::intrusive_ptr<ITexture>(texture));
}

} // namespace

C2DDriver::C2DDriver(const boost::intrusive_ptr<IVideoDriver>& driver) : m_driver(driver) {}

// The body runs before the members are destroyed, so the materials are let go while m_driver still
// holds its reference.
C2DDriver::~C2DDriver()
{
    m_textured.reset();
    m_alpha.reset();
    m_untextured.reset();
}

// The flag is set even when no manager was found, so creation is tried just once and the material
// pointers may stay null; the code that uses them tests for that.
void C2DDriver::initMaterials()
{
    if (m_initialised)
        return;
    CMaterialRendererManager* manager = m_driver ? m_driver->getMaterialRendererManager() : nullptr;
    if (manager) {
        m_untextured = manager->createMaterial(m_driver.get(), UntexturedKind, nullptr, nullptr);
        m_alpha = manager->createMaterial(m_driver.get(), AlphaKind, nullptr, nullptr);
        m_textured = manager->createMaterial(m_driver.get(), TexturedKind, nullptr, nullptr);
    }
    m_alphaTextureParameter = textureParameterOf(m_alpha.get());
    m_textureParameter = textureParameterOf(m_textured.get());
    m_initialised = true;
}

// The answer is the shared material itself, not a copy: the next call with another texture and the
// same useAlphaChannel replaces the texture in it.
boost::intrusive_ptr<CMaterial> C2DDriver::getMaterial(ITexture* texture, bool useAlphaChannel)
{
    initMaterials();
    if (!texture)
        return m_untextured;
    if (useAlphaChannel) {
        setTexture(m_alpha.get(), m_alphaTextureParameter, texture);
        return m_alpha;
    }
    setTexture(m_textured.get(), m_textureParameter, texture);
    return m_textured;
}

boost::intrusive_ptr<CMaterial> C2DDriver::setMaterialForTexture(ITexture* texture, bool useAlphaChannel)
{
    const boost::intrusive_ptr<CMaterial> material = getMaterial(texture, useAlphaChannel);
    if (m_driver)
        m_driver->setMaterial(material, nullptr);
    // Written on each call because the material is shared: otherwise a texture without an alpha
    // companion would inherit the flag left by the texture before it. A null texture clears it.
    if (material)
        material->setAlphaTextureFlag(texture && texture->getState().AlphaTexture);
    return material;
}

void C2DDriver::draw2DRectangle(SColor color, const core::recti& rectangle, const core::recti* clip)
{
    draw2DRectangle(rectangle, color, color, color, color, clip);
}

void C2DDriver::draw2DRectangle(const core::recti& rectangle, SColor c1, SColor c2, SColor c3, SColor c4,
                                const core::recti* clip)
{
    setMaterialForTexture(nullptr, false);
    // draw2DImageImpl takes the corners in the same order as the colours of draw2DImage, going
    // round the rectangle. So c1 is top-left, c2 bottom-left, c3 top-right and c4 bottom-right,
    // and the last two change places here.
    const SColor colors[4] = {c1, c2, c4, c3};
    if (m_driver)
        m_driver->draw2DImageImpl(rectangle, core::recti(0, 0, 0, 0), colors, clip);
}

void C2DDriver::draw2DImage(ITexture* texture, const core::recti& destination, const core::recti& source,
                            const core::recti* clip, const SColor* colors, bool useAlphaChannel)
{
    setMaterialForTexture(texture, useAlphaChannel);
    const SColor white[4] = {White, White, White, White};
    if (m_driver)
        m_driver->draw2DImageImpl(destination, source, colors ? colors : white, clip);
}

void C2DDriver::draw2DImage(ITexture* texture, const core::vector2di& position, const core::recti& source,
                            const core::recti* clip, SColor color, bool useAlphaChannel)
{
    // In 64 bits and held in range: a position far out at the end of the
    // range (an element aligned to a huge parent) cannot overflow.
    const auto edge = [](std::int64_t value) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    };
    // The absolute value keeps the destination upright when the source has its corners swapped: X
    // from 64 to 32 still gives a width of 32. The source itself is passed on unchanged.
    const std::int64_t width = std::llabs(std::int64_t(source.LowerRightCorner.X) - source.UpperLeftCorner.X);
    const std::int64_t height = std::llabs(std::int64_t(source.LowerRightCorner.Y) - source.UpperLeftCorner.Y);
    // At X = 2147483600 with a width of 100 the right edge would be 2147483700; edge holds it at
    // 2147483647.
    const core::recti destination(position.X, position.Y, edge(position.X + width), edge(position.Y + height));
    const SColor colors[4] = {color, color, color, color};
    draw2DImage(texture, destination, source, clip, colors, useAlphaChannel);
}

void C2DDriver::draw2DImage(ITexture* texture, const core::vector2di& position)
{
    if (!texture)
        return;
    const core::recti source(0, 0, static_cast<std::int32_t>(texture->getWidth()),
                             static_cast<std::int32_t>(texture->getHeight()));
    draw2DImage(texture, position, source, nullptr, White, false);
}

void C2DDriver::draw2DImageRun(ITexture* texture, const core::vector2di& position,
                               const core::recti* sourceRectangles, std::uint32_t rectangleCount,
                               const std::int32_t* indices, std::uint32_t indexCount, std::int32_t spacing,
                               const core::recti* clip, SColor color, bool useAlphaChannel)
{
    if (!sourceRectangles || !indices)
        return;
    // The pen position: each drawn rectangle moves it on by its width plus spacing, a skipped
    // index does not move it. From X = 10 with widths 8 and 6 and spacing 1, the images land at 10
    // and 19, also with an invalid index between them.
    core::vector2di at = position;
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        // Indices come from the caller's text: one outside the rectangles
        // names nothing.
        if (indices[i] < 0 || static_cast<std::uint32_t>(indices[i]) >= rectangleCount)
            continue;
        const core::recti& source = sourceRectangles[indices[i]];
        draw2DImage(texture, at, source, clip, color, useAlphaChannel);
        at.X += source.LowerRightCorner.X - source.UpperLeftCorner.X + spacing;
    }
}

void C2DDriver::draw2DCircle(const core::vector2di& centre, float radius, SColor color, std::int32_t segmentCount)
{
    if (!m_driver)
        return;
    if (segmentCount < 1) {
        m_driver->draw2DLine(core::vector2di(0, 0), core::vector2di(0, 0), color);
        return;
    }
    // The angle between corners, a full turn in radians divided by the count. Corner 0 lies at
    // centre.Y + radius because sine gives X and cosine gives Y: with 4 segments, radius 10 and
    // centre (0, 0) the corners are (0, 10), (10, 0), (0, -10) and (-10, 0).
    const float step = 6.2831855f / static_cast<float>(segmentCount);
    const auto pointAt = [&](std::int32_t i) {
        const float a = static_cast<float>(i) * step;
        return core::vector2di(centre.X + static_cast<std::int32_t>(std::sin(a) * radius),
                               centre.Y + static_cast<std::int32_t>(std::cos(a) * radius));
    };
    const core::vector2di first = pointAt(0);
    core::vector2di previous = first;
    for (std::int32_t i = 1; i < segmentCount; ++i) {
        const core::vector2di point = pointAt(i);
        m_driver->draw2DLine(point, previous, color);
        previous = point;
    }
    // Closes the outline with the stored first point; computing corner segmentCount instead could,
    // through float rounding and truncation, end a pixel away from it.
    m_driver->draw2DLine(previous, first, color);
}

void C2DDriver::releaseTextures()
{
    // Has to come before the textures are cleared, since batched draws may still need the textures
    // the materials hold.
    if (m_driver)
        m_driver->flushBatch();
    setTexture(m_alpha.get(), m_alphaTextureParameter, nullptr);
    setTexture(m_textured.get(), m_textureParameter, nullptr);
    if (m_alpha)
        m_alpha->setAlphaTextureFlag(false);
    if (m_textured)
        m_textured->setAlphaTextureFlag(false);
}

} // namespace video
} // namespace zanith
