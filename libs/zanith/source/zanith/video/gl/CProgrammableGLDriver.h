#pragma once

#include "zanith/video/gl/CCommonGLDriverBase.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/shader/CUniformValueCache.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {

class CGLSLShader;
class CGlobalMaterialParameterManager;
class CLight;
class CMaterial;
class CVertexStreams;
struct SAttributeStreamMap;
struct SRenderPass;

// The shader side of the GL driver: the cache of transform matrices with the
// products, inverses and transposes derived from them on demand, and the upload
// of material, global and automatic parameters into the uniforms of a program.
class CProgrammableGLDriver : public CCommonGLDriverBase
{
public:
    // Matrix semantics: 76 to 79 are stored, 80 to 103 derived.
    static constexpr std::uint32_t FirstMatrixSemantic = 76;
    static constexpr std::uint32_t MatrixCount = 28;

    // The matrix of a transformation state as it was set.
    using IVideoDriver::getTransform;
    // The current matrix of a matrix semantic, computed first when dirty;
    // identity for other semantics.
    const core::CMatrix4& getTransform(std::uint32_t semantic, std::uint32_t index) const;
    const core::CMatrix4& getTransform(std::uint32_t semantic) const { return getTransform(semantic, 0); }
    // The cached matrix of a transformation state (projection as GL sees it).
    const core::CMatrix4& getCachedTransform(E_TRANSFORMATION_STATE state) const { return getTransform(77u + state, 0); }
    std::uint32_t getDirtyTransforms() const { return m_dirtyTransforms; }
    // The two 16-bit limits of the layer.
    std::uint16_t getLayerLimit(std::uint32_t i) const { return i < 2 ? m_layerLimits[i] : 0; }

    // Material parameters of bindings [first, end) of a pass; answers the next
    // free texture unit. streams and map may be null.
    std::uint16_t commitCurrentMaterialParameters(IShader* shader, CMaterial* material,
                                                  const CMaterialRenderer::SBinding* first,
                                                  const CMaterialRenderer::SBinding* end, CVertexStreams* streams,
                                                  const SAttributeStreamMap* map, std::uint16_t unit = 0);
    // The same with values of the global parameter manager.
    std::uint16_t commitGlobalParameters(IShader* shader, CGlobalMaterialParameterManager* globals,
                                         const CMaterialRenderer::SBinding* first,
                                         const CMaterialRenderer::SBinding* end, CVertexStreams* streams,
                                         const SAttributeStreamMap* map, std::uint16_t unit);
    // Parameters the driver computes itself.
    void commitCurrentMaterialAutomaticParameters(IShader* shader, const SShaderParameterID* first,
                                                  const SShaderParameterID* end, CVertexStreams* streams,
                                                  const SAttributeStreamMap* map);
    void commitLightParameter(CLight* light, const SShaderParameterDef& parameter);
    // Material, global and automatic parameters of one pass of the requested
    // material, in that order. Without streams only the material parameters.
    void commitPassParameters(const SRenderPass& pass, CVertexStreams* streams, const SAttributeStreamMap* map);
    // Binds a texture (the default for its sampler kind when null) on a unit
    // and points the sampler at it.
    void bindTextureParameter(const SShaderParameterDef& parameter, std::int32_t location, ITexture* texture,
                              std::uint16_t unit);

protected:
    using CCommonGLDriverBase::CCommonGLDriverBase;

    void setTransformImpl(E_TRANSFORMATION_STATE state, const core::CMatrix4& matrix, const core::aabbox3df& bounds,
                          std::uint32_t index) override;
    // Sets a texture on a unit for a draw; the texture layer of the driver
    // does the GL work. The default only records it as bound.
    virtual bool bindTextureUnit(std::uint32_t unit, ITexture* texture, std::uint32_t type);
    // The same for a texture named by a material or a light: the texture layer
    // first asks the texture manager which texture stands for it now.
    virtual bool bindTexture(std::uint32_t unit, ITexture* texture, std::uint32_t type)
    {
        return bindTextureUnit(unit, texture, type);
    }
    // Marks what depends on stored matrix k (76 + k) dirty.
    void markDependants(std::uint32_t stored);
    // The program in use, whose uniforms the uploads below go to (null: a
    // program that keeps no values, or none).
    void setUniformProgram(IShader* shader);
    // GL's state may have changed behind the driver: every program's kept
    // uniform values are forgotten, and the next upload of each is sent.
    static void forgetUniformValues();

    // Derived entries are filled in by const readers.
    mutable core::CMatrix4 m_transforms[MatrixCount];
    mutable std::uint32_t m_dirtyTransforms = 0x0FFFFFF0u;
    // The world translation twice, as given with the world matrix.
    float m_worldBounds[6] = {0, 0, 0, 0, 0, 0};
    std::uint16_t m_layerLimits[2] = {8, 6};
    // What GL was last given: render states of a pass and output states. The
    // full reset at start-up makes GL match them.
    detail::renderpass::SRenderState m_renderStateCache;
    detail::driver::SRenderState m_outputStateCache;

private:
    void computeTransform(std::uint32_t k) const;
    // Commits the value each binding names in [first, end), its definition
    // found by source in block; answers the next free texture unit.
    template <class Source>
    std::uint16_t commitBindings(IShader* shader, const Source& source, const std::uint8_t* block,
                                 const CMaterialRenderer::SBinding* first, const CMaterialRenderer::SBinding* end,
                                 CVertexStreams* streams, const SAttributeStreamMap* map, std::uint16_t unit);
    std::uint16_t commitValue(IShader* shader, const SShaderParameterDef& programParameter,
                              const SShaderParameterDef& valueDef, const std::uint8_t* block, CVertexStreams* streams,
                              const SAttributeStreamMap* map, std::uint16_t unit);
    void commitTextureValue(const SShaderParameterDef& programParameter, ITexture* texture, std::uint16_t& unit);

    // Uniform uploads into the program in use, left out when the location
    // already holds the value.
    bool sendsUniform(std::int32_t location, CUniformValueCache::EKind kind, const void* data, std::uint32_t bytes);
    void sendUniform1i(std::int32_t location, std::int32_t value);
    void sendUniform1f(std::int32_t location, float value);
    void sendUniform1iv(std::int32_t location, std::int32_t count, const std::int32_t* values);
    void sendUniform2iv(std::int32_t location, std::int32_t count, const std::int32_t* values);
    void sendUniform3iv(std::int32_t location, std::int32_t count, const std::int32_t* values);
    void sendUniform4iv(std::int32_t location, std::int32_t count, const std::int32_t* values);
    void sendUniform1fv(std::int32_t location, std::int32_t count, const float* values);
    void sendUniform2fv(std::int32_t location, std::int32_t count, const float* values);
    void sendUniform3fv(std::int32_t location, std::int32_t count, const float* values);
    void sendUniform4fv(std::int32_t location, std::int32_t count, const float* values);
    void sendUniform4(std::int32_t location, float x, float y, float z, float w);
    void sendUniformMatrix2fv(std::int32_t location, std::int32_t count, unsigned char transpose, const float* values);
    void sendUniformMatrix3fv(std::int32_t location, std::int32_t count, unsigned char transpose, const float* values);
    void sendUniformMatrix4fv(std::int32_t location, std::int32_t count, unsigned char transpose, const float* values);

    boost::intrusive_ptr<IShader> m_uniformShader;
    CGLSLShader* m_uniformProgram = nullptr;

    // Per call of a commit: the texture-coordinate scale parameter last
    // uploaded for each attribute, for the offset parameter that follows.
    float m_rememberedScale[32][3] = {};
    std::uint32_t m_rememberedScaleMask = 0;
};

} // namespace video
} // namespace zanith
