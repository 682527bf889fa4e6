#pragma once

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "zanith/core/rect.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/texture/ITexture.h"

class PostEffects;

namespace zanith::video {
class IVideoDriver;
}

// Base of the full-screen effects drawn in three passes over a reduced copy of
// the scene: the scene is rendered into a capture target, reduced to half and
// to quarter size, then composed at full size into the target that was
// current before the capture. Each pass draws one quad with a material of
// "PostEffect.bsdb". The half- and quarter-size targets exist only when the
// performance profile asks for them and are shared by every effect through a
// reference count; without them an effect draws only its last pass, straight
// from the captured scene. Owned by the post-effects manager; main thread
// only (the shared targets take no lock).
class DecimatedEffect
{
public:
    // The performance profile's post-effect quality (0 default, 1 low,
    // 2 very low) and its shared-targets switch.
    static constexpr int kPostEffectQualityInteger = 7;
    static constexpr int kSharedTargetsFlag = 41;
    static constexpr std::uint32_t kStageCount = 3;
    static constexpr std::uint32_t kDepthStageCount = 2;
    // Four vertices of position and two texture coordinate sets.
    static constexpr std::uint32_t kQuadStride = 28;
    static constexpr std::uint32_t kQuadBytes = 4 * kQuadStride;
    static constexpr const char* kEffectFile = "PostEffect.bsdb";

    DecimatedEffect(PostEffects* manager, bool usesDepth, bool usesDepthChain);
    DecimatedEffect(const DecimatedEffect&) = delete;
    DecimatedEffect& operator=(const DecimatedEffect&) = delete;
    virtual ~DecimatedEffect();

    // Sizes from the driver's current render target, the shared targets (not
    // forced), the stage quads and the materials.
    void Init();
    // The same after a change of screen size, releasing and re-creating the
    // shared targets by force.
    void Reinit();
    // Keeps the capture target and its two textures; when enabled, makes the
    // capture target current for the scene with its depth cleared.
    void BeginCapture(const boost::intrusive_ptr<zanith::video::IRenderTarget>& target,
                      const boost::intrusive_ptr<zanith::video::ITexture>& colour,
                      const boost::intrusive_ptr<zanith::video::ITexture>& depth);
    // Draws the stages after the scene; see the class comment.
    void Render();

    // The three stage effects' names in the effect file.
    virtual const char* const* GetStageNames() const = 0;
    // The two depth-stage effects' names; null when the effect has none.
    virtual const char* const* GetDepthStageNames() const { return nullptr; }
    virtual void SetupStage(std::uint32_t stage);
    virtual void SetupDepthStage(std::uint32_t stage);
    // Writes the parameters the material's renderer has.
    virtual void BindParameters(zanith::video::CMaterial& material, std::uint32_t stage);
    virtual void LoadMaterials();

    // Writes zero into every texel of level 0 (32-bit texels).
    static void ClearTexture(zanith::video::ITexture& texture);

    // The shared targets: the profile's switch, and the targets themselves.
    static bool UsesSharedTargets();
    static zanith::video::IRenderTarget* GetResizedTarget(std::uint32_t level);
    static zanith::video::ITexture* GetResizedColorTexture(std::uint32_t level);
    static zanith::video::IRenderTarget* GetResizedDepthTarget(std::uint32_t level);
    static zanith::video::ITexture* GetResizedDepthTexture(std::uint32_t level);
    static std::int32_t GetColorRefCount() { return s_colorRefCount; }
    static std::int32_t GetDepthRefCount() { return s_depthRefCount; }

    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    const zanith::core::recti& GetStageViewport(std::uint32_t stage) const { return m_stageViewports[stage]; }
    const zanith::core::recti& GetFullViewport() const { return m_fullViewport; }
    zanith::video::CVertexStreams* GetStageQuad(std::uint32_t stage) const { return m_stageQuads[stage].get(); }
    zanith::video::CMaterial* GetStageMaterial(std::uint32_t stage) const { return m_stageMaterials[stage].get(); }
    zanith::video::CMaterial* GetDepthStageMaterial(std::uint32_t stage) const
    {
        return m_depthStageMaterials[stage].get();
    }
    bool IsCapturePending() const { return m_capturePending; }

    // Written by the manager.
    bool m_enabled = false;

protected:
    zanith::video::IVideoDriver* Driver() const;
    static std::int32_t Quality();
    // Sets a float, float pair or triple, or texture parameter when the
    // material's renderer has one of that name.
    static void SetFloat(zanith::video::CMaterial& material, const char* name, float value);
    static void SetFloat2(zanith::video::CMaterial& material, const char* name, float x, float y);
    static void SetFloat3(zanith::video::CMaterial& material, const char* name, float x, float y, float z);
    static void SetTexture(zanith::video::CMaterial& material, const char* name,
                           const boost::intrusive_ptr<zanith::video::ITexture>& texture);

    PostEffects* m_manager;
    boost::intrusive_ptr<zanith::video::CMaterial> m_stageMaterials[kStageCount];
    boost::intrusive_ptr<zanith::video::CMaterial> m_depthStageMaterials[kDepthStageCount];

private:
    void CreateSharedTargets(bool force);
    void ReleaseSharedTargets(bool force);
    void BuildStageQuads();
    void ReadSize();
    // Draws stage quad `quad` with the material SetupStage or SetupDepthStage
    // prepared, in 2D mode without batching.
    void DrawStage(std::uint32_t quad, zanith::video::CMaterial* material);
    // Draws one reduced stage into the shared target, from the outer target.
    void DrawIntoTarget(zanith::video::IRenderTarget* outer,
                        const boost::intrusive_ptr<zanith::video::IRenderTarget>& target, std::uint32_t stage,
                        bool depth);

    std::int32_t m_maxAnisotropy = 4;
    bool m_usesDepth;
    bool m_usesDepthChain;
    boost::intrusive_ptr<zanith::video::IRenderTarget> m_captureTarget;
    boost::intrusive_ptr<zanith::video::ITexture> m_sceneColour;
    boost::intrusive_ptr<zanith::video::ITexture> m_sceneDepth;
    bool m_capturePending = false;
    // Whether this effect's BeginCapture pushed the capture target, so that
    // Render pops exactly what was pushed even when the enabled flag changed.
    bool m_pushed = false;
    // Whether this effect is counted in the shared targets' reference counts.
    bool m_holdsTargets = false;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    boost::intrusive_ptr<zanith::video::CVertexStreams> m_stageQuads[kStageCount];
    zanith::core::recti m_stageViewports[kStageCount];
    zanith::core::recti m_fullViewport;

    static boost::intrusive_ptr<zanith::video::IRenderTarget> s_resizedTarget[2];
    static boost::intrusive_ptr<zanith::video::ITexture> s_resizedColorTexture[2];
    static boost::intrusive_ptr<zanith::video::IRenderTarget> s_resizedDepthTarget[2];
    static boost::intrusive_ptr<zanith::video::ITexture> s_resizedDepthTexture[2];
    static std::int32_t s_colorRefCount;
    static std::int32_t s_depthRefCount;
};
