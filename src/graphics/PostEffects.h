#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/IRenderBuffer.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/texture/ITexture.h"

namespace zanith {
class IDevice;
namespace video {
class IVideoDriver;
}
} // namespace zanith

class DecimatedEffect;
class InfraEffect;
class NukeEffect;
class SelectiveBlurEffect;

// The game's full-screen post-processing and the owner of every off-screen
// target the game draws into: the ping-pong targets of the effect chain, their
// shared depth, the distortion map, the plane reflection and the shadow map.
//
// An effect is one full-screen pass of a screen quad with the material of its
// parameter object (ids 0 to 16, see EffectId). Running effects carry a
// priority; one more effect may be current (priority 0). PreRender redirects
// drawing into targets in descending priority, PostRender draws the passes
// back towards the screen in reverse, so the highest priority draws last. The
// screen phase wraps a state's drawing, the scene phase the level's passes.
// While one of the three decimated effects is enabled it replaces the chain.
//
// One instance (s_instance), made by the application when its render-target
// count is at least 1. Main (rendering) thread only.
class PostEffects
{
public:
    class EffectParam;
    class EffectParamNull;
    class EffectParamFreeze;
    class EffectParamPhoto;
    class EffectParamBloom;
    class EffectParamBlur;
    class EffectParamDOFBlur;
    class EffectParamFilter;
    class EffectParamFlash;
    class EffectParamLens;
    class EffectParamDistortion;
    class EffectParamDepthOfField;
    class EffectParamRadialBlur;
    class EffectParamRadialCircleBlur;
    class EffectParamMenuBackground;
    class EffectParamMotionBlur;
    class EffectParamDesaturate;
    class EffectParamIGM;

    enum EffectId : std::uint32_t
    {
        k_null = 0,
        k_freeze,
        k_photo,
        k_bloom,
        k_blur,
        k_dofBlur,
        k_filter,
        k_flash,
        k_lens,
        k_distortion,
        k_depthOfField,
        k_radialBlur,
        k_radialCircleBlur,
        k_menuBackground,
        k_motionBlur,
        k_desaturate,
        k_igm,
        k_effectCount
    };
    // The material of each effect in "PostEffect.bsdb", by id.
    static const char* const k_effectNames[k_effectCount];

    using Entry = std::pair<std::int32_t, std::uint32_t>; // (priority, id)

    explicit PostEffects(zanith::IDevice* device);
    PostEffects(const PostEffects&) = delete;
    PostEffects& operator=(const PostEffects&) = delete;
    virtual ~PostEffects();

    // Chain control. Ids outside 0-16 (they come from menus, natives and
    // scripts) are refused with a log line.
    void AddEffect(std::uint32_t id, std::int32_t priority);
    void RemoveEffect(std::uint32_t id);
    bool IsEffectRunning(std::uint32_t id) const;
    void SetCurrentEffect(std::uint32_t id);
    void ResetCurrentEffect();
    // Flips the on/off switch of the current effect (none current: nothing).
    // An effect switched off is not drawn while it is current, and stays off
    // until switched on again, so the player's choice outlives a change of
    // the current effect.
    void ToggleCurrentEffect();
    bool IsEffectSwitchedOff(std::uint32_t id) const { return id < k_effectCount && m_switchedOff[id]; }
    void ClearEffects();
    bool HasEffects() const;
    std::vector<Entry> GetSortedEffects() const;
    bool HasSelfSufficientEffect() const;
    bool HasEffectNeedingBasePass() const;
    bool HasScenePhaseEffect() const;

    // The decimated effects.
    void SetInfraEnabled(bool on);
    void SetInfraInverted(bool on);
    void ToggleInfraInverted();
    void SetNukeIntensity(float f);

    // Frame.
    void PreRender(bool scenePhase);
    void PostRender(bool scenePhase);
    void BeginShadowMap();
    void EndShadowMap();
    void BeginPlaneReflection();
    void EndPlaneReflection();
    void BeginDistortionMap();
    void EndDistortionMap();
    // The in-game menus' background: the scene captured once, then that
    // picture drawn through the effect in each frame. Answers whether the
    // scene must be drawn this frame (the first, and the first at another
    // screen size, which makes the targets again).
    bool BeginInGameMenu();
    void EndInGameMenu();
    // The background holds a picture of the screen's size: the next
    // BeginInGameMenu draws no scene.
    bool HoldsInGameMenuPicture() const;

    // The parameter object of an effect id; null outside 0-16 or when the
    // resources could not be built.
    EffectParam* GetParam(std::uint32_t id) const { return id < k_effectCount ? m_params[id] : nullptr; }
    template <class Kind>
    Kind* GetParam(std::uint32_t id) const
    {
        return static_cast<Kind*>(GetParam(id));
    }
    std::int32_t GetCurrentEffect() const { return m_currentEffect; }
    const std::vector<Entry>& GetRunningEffects() const { return m_runningEffects; }
    std::int32_t GetTargetIndex() const { return m_targetIndex; }
    std::int32_t GetTargetCount() const { return m_targetCount; }
    zanith::video::IRenderTarget* GetRenderTarget(std::uint32_t i) const
    {
        return i < 2 ? m_renderTargets[i].get() : nullptr;
    }
    zanith::video::ITexture* GetTargetTexture(std::uint32_t i) const
    {
        return i < 2 ? m_targetTextures[i].get() : nullptr;
    }
    zanith::video::ITexture* GetDepthTexture() const { return m_depthTexture.get(); }
    zanith::video::IRenderBuffer* GetDepthBuffer() const { return m_depthBuffer.get(); }
    zanith::video::ITexture* GetDistortionTexture() const { return m_distortionTexture.get(); }
    zanith::video::ITexture* GetPlaneReflectionTexture() const { return m_reflectionTexture.get(); }
    zanith::video::ITexture* GetShadowTexture() const { return m_shadowTexture.get(); }
    zanith::video::ITexture* GetShadowDepthTexture() const { return m_shadowDepthTexture.get(); }
    zanith::video::CVertexStreams* GetQuad() const { return m_quad.get(); }
    zanith::video::IBuffer* GetQuadBuffer() const { return m_quadBuffer.get(); }
    InfraEffect* GetInfraEffect() const { return m_infraEffect; }
    NukeEffect* GetNukeEffect() const { return m_nukeEffect; }
    SelectiveBlurEffect* GetSelectiveBlurEffect() const { return m_selectiveBlurEffect; }
    bool IsDistortionMapDrawn() const { return m_distortionMapDrawn; }
    std::size_t GetSavedViewportCount() const { return m_savedViewports.size(); }

    // Rewrites the screen quad: texture coordinates of the source rectangle
    // (half-texel shifted) on the destination's corners. Answers the centre of
    // the texture coordinates; a source without width or height leaves the
    // quad as it was and answers (0.5, 0.5).
    zanith::core::vector2df UpdateQuad(const zanith::core::recti& source, const zanith::core::recti& destination);
    // (0, 0, width, height) of the driver's current target.
    zanith::core::recti GetFullViewport() const;

    // Full-screen passes drawn; the application zeroes it per screen.
    std::int32_t m_passCount = 0;

    // Read by the decimated effects: the device's video driver, the
    // selective blur's lens-dirt texture and the depth effect's two values.
    zanith::video::IVideoDriver* m_driver = nullptr;
    boost::intrusive_ptr<zanith::video::ITexture> m_lensDirtTexture;
    float m_depthValues[2] = {};

    static PostEffects* s_instance;
    // Width and height of the screen the targets were built for.
    static std::int32_t k_screenSize[2];
    // Forgets the screen size (the next PreRender rebuilds); for a new run.
    static void ResetScreenSize();

private:
    // The application's render scale; 1.0 without an application.
    static float RenderScale();
    void CreateEffectParams();
    void RecreateResources();
    void ReleaseTargets();
    void FreeParams();
    void PushTarget(bool push);
    void PopTarget(bool pop);
    void PopChainTarget();
    void RenderEffect(EffectParam* p);
    bool ValidId(std::uint32_t id, const char* operation) const;
    // The ping-pong slot of the target index.
    std::uint32_t TargetSlot() const;
    DecimatedEffect* EnabledDecimatedEffect() const;
    bool IsCurrentEffectDrawn() const;
    bool ScreenSizeChanged() const;
    void PushNamedTarget(const boost::intrusive_ptr<zanith::video::IRenderTarget>& target);
    void PopNamedTarget(const boost::intrusive_ptr<zanith::video::IRenderTarget>& target);
    void CreateQuad();
    void SetCentres(const zanith::core::vector2df& centre);

    zanith::IDevice* m_device;
    std::int32_t m_currentEffect = -1;
    bool m_switchedOff[k_effectCount] = {};
    std::vector<Entry> m_runningEffects;
    EffectParam* m_params[k_effectCount] = {};
    std::int32_t m_targetCount = 0;
    boost::intrusive_ptr<zanith::video::IRenderTarget> m_renderTargets[2];
    boost::intrusive_ptr<zanith::video::ITexture> m_targetTextures[2];
    boost::intrusive_ptr<zanith::video::IRenderBuffer> m_depthBuffer;
    boost::intrusive_ptr<zanith::video::ITexture> m_depthTexture;
    bool m_distortionMapDrawn = false;
    boost::intrusive_ptr<zanith::video::IRenderTarget> m_distortionTarget;
    boost::intrusive_ptr<zanith::video::ITexture> m_distortionTexture;
    boost::intrusive_ptr<zanith::video::IRenderTarget> m_reflectionTarget;
    boost::intrusive_ptr<zanith::video::ITexture> m_reflectionTexture;
    boost::intrusive_ptr<zanith::video::IRenderTarget> m_shadowTarget;
    boost::intrusive_ptr<zanith::video::ITexture> m_shadowTexture;
    boost::intrusive_ptr<zanith::video::ITexture> m_shadowDepthTexture;
    std::int32_t m_targetIndex = 0;
    boost::intrusive_ptr<zanith::video::CVertexStreams> m_quad;
    boost::intrusive_ptr<zanith::video::IBuffer> m_quadBuffer;
    InfraEffect* m_infraEffect = nullptr;
    NukeEffect* m_nukeEffect = nullptr;
    SelectiveBlurEffect* m_selectiveBlurEffect = nullptr;
    std::vector<DecimatedEffect*> m_decimatedEffects;
    std::deque<zanith::core::recti> m_savedViewports;
    // Whether each open chain push reached the driver, innermost last.
    std::vector<bool> m_chainPushes;
    bool m_unmatchedPopLogged = false;
};

#include "graphics/PostEffectParams.h"
