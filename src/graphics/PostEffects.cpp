/*
 * Runs a chain of full-screen effects: the scene is drawn into off-screen targets, then each
 * effect draws its captured texture into the target below. Effects come from a list with
 * priorities plus one current effect that counts as priority 0. PreRender pushes targets in sorted
 * order and PostRender pops and draws in reverse, so the calls must pair up, with the scene-phase
 * pair inside the other one. m_targetIndex picks the slot on both sides. While a decimated effect
 * is enabled, it takes the chain's place.
 */
#include "graphics/PostEffects.h"

#include <algorithm>

#include "render/InfraEffect.h"
#include "render/QuadStrip.h"
#include "render/NukeEffect.h"
#include "render/SelectiveBlurEffect.h"
#include "resources/AKLogger.h"
#include "records/PerformanceProfile.h"
#include "services/GameServices.h"
#include "zanith/IDevice.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"

using zanith::core::recti;
using zanith::core::vector2df;
using zanith::video::IVideoDriver;

PostEffects* PostEffects::s_instance = nullptr;
// Shared by all managers and written at run time despite the k_ prefix. Zero sizes differ from a
// real screen's, so after a reset ScreenSizeChanged asks for a rebuild.
std::int32_t PostEffects::k_screenSize[2] = {0, 0};

const char* const PostEffects::k_effectNames[k_effectCount] = {
    "Null",         "Freeze",     "Photo",      "Bloom",            "Blur",           "DOFBlur",
    "Filter",       "Flash",      "Lens",       "Distortion",       "DepthOfField",   "RadialBlur",
    "RadialCircleBlur", "MenuBackground", "MotionBlur", "Desaturate", "IGM"};

namespace {

constexpr std::uint32_t kBatchingFeature = 2;
constexpr std::uint32_t kClearDepthStencil = 6;
// The performance-profile flag that keeps the Null effect current, so that
// every frame goes through the chain.
constexpr int kAlwaysPostProcessFlag = 33;

} // namespace

void PostEffects::ResetScreenSize()
{
    k_screenSize[0] = 0;
    k_screenSize[1] = 0;
}

PostEffects::PostEffects(zanith::IDevice* device)
    : m_driver(device ? device->getVideoDriver() : nullptr), m_device(device)
{
    // Set first: EffectParamLens::Init reaches the texture manager through this pointer and would
    // skip its sphere texture without it.
    s_instance = this;
    CreateEffectParams();

    m_infraEffect = new InfraEffect(this);
    m_infraEffect->m_inverted = false;
    m_nukeEffect = new NukeEffect(this);
    m_nukeEffect->m_effectFactor = 0.0f;
    m_selectiveBlurEffect = new SelectiveBlurEffect(this);
    // The order here is a ranking: EnabledDecimatedEffect returns the first enabled entry, so
    // infra wins over nuke and nuke over selective blur.
    for (DecimatedEffect* effect : {static_cast<DecimatedEffect*>(m_infraEffect),
                                    static_cast<DecimatedEffect*>(m_nukeEffect),
                                    static_cast<DecimatedEffect*>(m_selectiveBlurEffect)}) {
        effect->Init();
        effect->m_enabled = false;
        m_decimatedEffects.push_back(effect);
    }
}

PostEffects::~PostEffects()
{
    if (s_instance == this)
        s_instance = nullptr;
    // The next manager of this run builds for the screen it finds.
    ResetScreenSize();
    FreeParams();
    ReleaseTargets();
    m_decimatedEffects.clear();
    delete m_infraEffect;
    delete m_nukeEffect;
    delete m_selectiveBlurEffect;
}

void PostEffects::FreeParams()
{
    for (EffectParam*& p : m_params) {
        delete p;
        p = nullptr;
    }
}

bool PostEffects::ValidId(std::uint32_t id, const char* operation) const
{
    if (id < k_effectCount)
        return true;
    AKLogger::LogGeneral("ERROR: PostEffects::%s: effect id %u is not an effect (0-16)\n", operation, id);
    return false;
}

void PostEffects::AddEffect(std::uint32_t id, std::int32_t priority)
{
    if (!ValidId(id, "AddEffect"))
        return;
    // Removing first keeps one entry per id, so adding again changes the priority. It also drops
    // the id as current effect, and the Reset below makes a one-time capture take a new image.
    RemoveEffect(id);
    m_runningEffects.emplace_back(priority, id);
    if (m_params[id])
        m_params[id]->Reset();
}

void PostEffects::RemoveEffect(std::uint32_t id)
{
    if (!ValidId(id, "RemoveEffect"))
        return;
    if (m_currentEffect == static_cast<std::int32_t>(id))
        ResetCurrentEffect();
    m_runningEffects.erase(std::remove_if(m_runningEffects.begin(), m_runningEffects.end(),
                                          [id](const Entry& e) { return e.second == id; }),
                           m_runningEffects.end());
}

bool PostEffects::IsEffectRunning(std::uint32_t id) const
{
    return std::any_of(m_runningEffects.begin(), m_runningEffects.end(),
                       [id](const Entry& e) { return e.second == id; });
}

void PostEffects::SetCurrentEffect(std::uint32_t id)
{
    if (!ValidId(id, "SetCurrentEffect"))
        return;
    m_currentEffect = static_cast<std::int32_t>(id);
    if (m_params[id])
        m_params[id]->Reset();
}

void PostEffects::ResetCurrentEffect()
{
    const Structs::PerformanceProfile* profile = GameServices::Profile();
    const bool always = profile && profile->Flag(kAlwaysPostProcessFlag);
    // -1 stands for no current effect. With the profile flag set Null takes its place, so
    // HasEffects stays true even with an empty list, unless Null is switched off.
    m_currentEffect = always ? static_cast<std::int32_t>(k_null) : -1;
}

void PostEffects::ToggleCurrentEffect()
{
    if (m_currentEffect >= 0 && m_currentEffect < static_cast<std::int32_t>(k_effectCount))
        m_switchedOff[m_currentEffect] = !m_switchedOff[m_currentEffect];
}

bool PostEffects::IsCurrentEffectDrawn() const
{
    return m_currentEffect != -1 && !IsEffectSwitchedOff(static_cast<std::uint32_t>(m_currentEffect));
}

void PostEffects::ClearEffects()
{
    ResetCurrentEffect();
    std::vector<Entry>().swap(m_runningEffects);
}

bool PostEffects::HasEffects() const
{
    return IsCurrentEffectDrawn() || !m_runningEffects.empty();
}

std::vector<PostEffects::Entry> PostEffects::GetSortedEffects() const
{
    std::vector<Entry> sorted = m_runningEffects;
    if (IsCurrentEffectDrawn())
        sorted.emplace_back(0, static_cast<std::uint32_t>(m_currentEffect));
    // Highest priority first. The sort is stable, so equal priorities keep the order of adding,
    // and the current effect, appended last with 0, comes after running ones with 0. Priorities 5
    // and -1 plus a current effect sort as 5, 0, -1.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.first > b.first; });
    return sorted;
}

bool PostEffects::HasSelfSufficientEffect() const
{
    for (const Entry& e : GetSortedEffects())
        if (const EffectParam* p = GetParam(e.second); p && !p->NeedsBasePass())
            return true;
    return false;
}

bool PostEffects::HasEffectNeedingBasePass() const
{
    for (const Entry& e : GetSortedEffects())
        if (const EffectParam* p = GetParam(e.second); p && p->NeedsBasePass())
            return true;
    return false;
}

bool PostEffects::HasScenePhaseEffect() const
{
    for (const Entry& e : GetSortedEffects())
        if (const EffectParam* p = GetParam(e.second); p && p->RunsInScenePhase())
            return true;
    return false;
}

void PostEffects::SetInfraEnabled(bool on)
{
    if (!m_infraEffect)
        return;
    // Switching on and switching off both clear the inversion, so SetInfraInverted has to come
    // after this call to last.
    m_infraEffect->m_inverted = false;
    m_infraEffect->m_enabled = on;
}

void PostEffects::SetInfraInverted(bool on)
{
    if (m_infraEffect)
        m_infraEffect->m_inverted = on;
}

void PostEffects::ToggleInfraInverted()
{
    if (m_infraEffect)
        m_infraEffect->m_inverted = !m_infraEffect->m_inverted;
}

void PostEffects::SetNukeIntensity(float f)
{
    if (!m_nukeEffect)
        return;
    // m_enabled changes only on a crossing: 0 to 0.4 switches the effect on, 0.4 to 0.7 leaves the
    // flag alone, 0.7 to 0 switches it off.
    if (m_nukeEffect->m_effectFactor > 0.0f && f == 0.0f)
        m_nukeEffect->m_enabled = false;
    else if (m_nukeEffect->m_effectFactor == 0.0f && f > 0.0f)
        m_nukeEffect->m_enabled = true;
    m_nukeEffect->m_effectFactor = f;
}

std::uint32_t PostEffects::TargetSlot() const
{
    // The index runs below 0 after a pop without its push.
    if (m_targetCount <= 0)
        return 0;
    // The remainder keeps the sign of the index: with 3 targets, index 4 gives slot 1 and index -1
    // gives -1, brought to slot 2.
    const std::int32_t slot = m_targetIndex % m_targetCount;
    return static_cast<std::uint32_t>(slot < 0 ? slot + m_targetCount : slot);
}

DecimatedEffect* PostEffects::EnabledDecimatedEffect() const
{
    for (DecimatedEffect* effect : m_decimatedEffects)
        if (effect->m_enabled)
            return effect;
    return nullptr;
}

bool PostEffects::ScreenSizeChanged() const
{
    // The screen at the base of the stack: inside the chain the current
    // target is a ping-pong target, smaller than the screen when the render
    // is scaled, and must not make the targets on the stack rebuild.
    const zanith::video::IRenderTarget* screen = m_driver ? m_driver->getBaseRenderTarget() : nullptr;
    if (!screen)
        return false;
    return screen->getWidth() != k_screenSize[0] || screen->getHeight() != k_screenSize[1];
}

void PostEffects::PreRender(bool scenePhase)
{
    if (ScreenSizeChanged())
        RecreateResources();
    if (IsEffectRunning(k_igm))
        RemoveEffect(k_igm);

    if (DecimatedEffect* effect = EnabledDecimatedEffect()) {
        if (scenePhase)
            return;
        // The effect captures into the slot the index points at; the index then moves on and
        // PostRender moves it back, so the same effect must stay enabled between the two calls.
        const std::uint32_t i = TargetSlot();
        effect->BeginCapture(m_renderTargets[i], m_targetTextures[i], m_depthTexture);
        ++m_targetIndex;
        if (m_driver)
            m_driver->clearBuffers(kClearDepthStencil);
        return;
    }

    if (!scenePhase) {
        // The flag is used up here, so it must be set again for each frame that wants the effect.
        // Priority -1 sorts distortion behind effects of 0 and above, and a running one is not
        // added again, which would reset it.
        if (m_distortionMapDrawn) {
            if (!IsEffectRunning(k_distortion))
                AddEffect(k_distortion, -1);
        } else if (IsEffectRunning(k_distortion)) {
            RemoveEffect(k_distortion);
        }
        m_distortionMapDrawn = false;
    }

    if (!HasEffects())
        return;
    // Only the outer phase starts at slot 0; the scene phase goes on counting from there, so its
    // targets stack on top of the outer ones.
    if (!scenePhase)
        m_targetIndex = 0;
    for (const Entry& e : GetSortedEffects()) {
        const EffectParam* p = GetParam(e.second);
        if (p && p->RunsInScenePhase() == scenePhase)
            PushTarget(p->NeedsSceneCapture());
    }
    if (m_targetIndex > 0 && m_driver)
        m_driver->clearBuffers(kClearDepthStencil);
}

void PostEffects::PostRender(bool scenePhase)
{
    if (DecimatedEffect* effect = EnabledDecimatedEffect()) {
        if (scenePhase)
            return;
        effect->Render();
        --m_targetIndex;
        return;
    }
    if (!HasEffects())
        return;
    const std::vector<Entry> sorted = GetSortedEffects();
    // Reverse order undoes the pushes: within a phase, effects pushed as 5, 0, -1 are popped and
    // drawn as -1, 0, 5, each into the target below its own.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        EffectParam* p = GetParam(it->second);
        if (!p || p->RunsInScenePhase() != scenePhase)
            continue;
        // The pop must come before the draw. It moves the index back to the slot this effect
        // captured, and NeedsSceneCapture is asked before Apply sets m_applied; asked afterwards,
        // Freeze, Flash and IGM would answer false and leave their target on the stack.
        PopTarget(p->NeedsSceneCapture());
        RenderEffect(p);
    }
}

recti PostEffects::GetFullViewport() const
{
    const zanith::video::IRenderTarget* current = m_driver ? m_driver->getCurrentRenderTarget() : nullptr;
    return current ? recti(0, 0, current->getWidth(), current->getHeight()) : recti(0, 0, 0, 0);
}

void PostEffects::PushTarget(bool push)
{
    if (push) {
        zanith::video::IRenderTarget* current = m_driver ? m_driver->getCurrentRenderTarget() : nullptr;
        const boost::intrusive_ptr<zanith::video::IRenderTarget>& target = m_renderTargets[TargetSlot()];
        // A target the driver could not make is not pushed; its pop then
        // leaves the stack alone too.
        const bool pushed = current && target && m_driver->pushRenderTarget(target);
        if (pushed) {
            // current was fetched before the push, so this saves the viewport of the target below,
            // while GetFullViewport now measures the new one.
            m_savedViewports.push_back(current->getViewPort());
            target->setViewPort(GetFullViewport());
        }
        m_chainPushes.push_back(pushed);
    }
    // Moves even without a push, so while the order of effects is unchanged, one that reuses its
    // earlier capture still finds it in the same slot.
    ++m_targetIndex;
}

void PostEffects::PopTarget(bool pop)
{
    if (pop) {
        // A pop without its push would take the screen off the stack.
        if (m_chainPushes.empty()) {
            if (!m_unmatchedPopLogged)
                AKLogger::LogGeneral("ERROR: PostEffects: a target pop without its push is ignored\n");
            m_unmatchedPopLogged = true;
        } else {
            const bool pushed = m_chainPushes.back();
            m_chainPushes.pop_back();
            if (pushed)
                PopChainTarget();
        }
    }
    --m_targetIndex;
}

void PostEffects::PopChainTarget()
{
    // Read before the pop, when the current target is still the one being removed. Call this only
    // for a push that succeeded, since m_savedViewports.back() needs an entry.
    zanith::video::IRenderTarget* popped = m_driver->getCurrentRenderTarget();
    const recti from = popped ? popped->getViewPort() : recti(0, 0, 0, 0);
    m_driver->popRenderTarget();
    const recti to = m_savedViewports.back();
    m_savedViewports.pop_back();
    if (zanith::video::IRenderTarget* restored = m_driver->getCurrentRenderTarget())
        restored->setViewPort(to);
    // A scaled render is brought to the size of the target below.
    if (RenderScale() < 1.0f)
        SetCentres(UpdateQuad(from, to));
}

void PostEffects::SetCentres(const vector2df& centre)
{
    if (auto* radial = GetParam<EffectParamRadialBlur>(k_radialBlur))
        radial->center = centre;
    if (auto* circle = GetParam<EffectParamRadialCircleBlur>(k_radialCircleBlur))
        circle->center = centre;
}

void PostEffects::RenderEffect(EffectParam* p)
{
    if (!p || !m_driver || m_targetCount <= 0)
        return;
    const boost::intrusive_ptr<zanith::video::ITexture>& tex = m_targetTextures[TargetSlot()];
    // Other effects can use this slot's texture too, so its filters are put back after the pass.
    const std::uint32_t minFilter = tex ? tex->getMinFilter() : 0;
    const std::uint32_t magFilter = tex ? tex->getMagFilter() : 0;
    // The plain copy must not blur what it brings to the screen.
    if (tex && p == m_params[k_null]) {
        tex->setMinFilter(zanith::video::ETF_NEAREST);
        tex->setMagFilter(zanith::video::ETF_NEAREST);
    }
    m_driver->begin2D();
    m_driver->setFeatureEnabled(kBatchingFeature, false);
    // Values go into the material before setMaterial and the draw. Apply also runs without a
    // material, so the effect is marked applied even when nothing is drawn.
    p->Apply();
    zanith::video::CMaterial* material = p->GetMaterial();
    if (material && m_quad) {
        const std::uint16_t texture0 = material->getMaterialRenderer()->getParameterID("texture0", 0);
        if (texture0 != EffectParam::k_noParameter)
            material->setParameter(texture0, 0, tex);
        m_driver->setMaterial(material, nullptr);
        m_driver->drawPrimitives(*m_quad, QuadStrip());
    }
    m_driver->end2D();
    if (tex) {
        tex->setMinFilter(minFilter);
        tex->setMagFilter(magFilter);
    }
    ++m_passCount;
}
