/*
 * Fills and sends the shader values of the post effects. Init takes a material, picks a technique,
 * looks up parameter ids by name and sets default values; Apply sends the current values to the
 * material through Write, which skips ids that were not found. Init has to come before Apply, and
 * values written before Init are lost to the defaults. The kinds call the base method first, since
 * it supplies the material for the look-ups and sets the flag that tells a one-time capture it has
 * run.
 */
#include "graphics/PostEffects.h"

#include "render/DecimatedEffect.h"
#include "records/PerformanceProfile.h"
#include "services/GameServices.h"
#include "zanith/core/SSharedString.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/texture/CTextureManager.h"

using zanith::core::vector2df;
using zanith::core::vector3df;
using zanith::core::vector4df;
using zanith::video::CMaterial;
using zanith::video::CMaterialRenderer;

namespace {

// The application's post-effect technique level: 0 default, 1 "Low",
// 2 "VeryLow" (the profile integer the decimated effects read too).
std::int32_t TechniqueLevel()
{
    const Structs::PerformanceProfile* profile = GameServices::Profile();
    return profile ? profile->Integer(DecimatedEffect::kPostEffectQualityInteger) : 0;
}

} // namespace

// The early return leaves the material stored even when it has no renderer. LookUp makes the same
// two checks, so the kinds can go on with their own Init: their ids become k_noParameter, the
// defaults are still set and Write sends nothing.
void PostEffects::EffectParam::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    m_material = material;
    if (!m_material || !m_material->getMaterialRenderer())
        return;
    const std::int32_t level = TechniqueLevel();
    const char* technique = level == 1 ? "Low" : level == 2 ? "VeryLow" : nullptr;
    if (!technique)
        return;
    const std::uint8_t id =
        m_material->getMaterialRenderer()->getTechniqueID(zanith::core::SSharedString::acquire(technique, false));
    if (id != CMaterialRenderer::InvalidTechnique)
        m_material->setTechnique(id);
}

void PostEffects::EffectParam::Apply()
{
    // Freeze, Flash and IGM answer NeedsSceneCapture with !m_applied, so this line ends their
    // capturing: the first pass draws a fresh image, later passes redraw the same one until Reset.
    m_applied = true;
}

void PostEffects::EffectParam::Reset()
{
    // Only the flag goes back. Parameter values and ids stay, so an effect added a second time
    // starts with the values last written to it, not with the Init defaults.
    m_applied = false;
}

std::uint16_t PostEffects::EffectParam::LookUp(const char* name) const
{
    if (!m_material || !m_material->getMaterialRenderer())
        return k_noParameter;
    return m_material->getMaterialRenderer()->getParameterID(name, 0);
}

void PostEffects::EffectParam::InitBlurOffsets(PostEffectBlurOffsets& offsets) const
{
    offsets.m_blurOffsetXId = LookUp("blurOffsetX");
    offsets.blurOffsetX = 0.002f;
    offsets.m_blurOffsetYId = LookUp("blurOffsetY");
    offsets.blurOffsetY = 0.0025f;
}

void PostEffects::EffectParam::WriteBlurOffsets(const PostEffectBlurOffsets& offsets) const
{
    Write(offsets.m_blurOffsetXId, offsets.blurOffsetX);
    Write(offsets.m_blurOffsetYId, offsets.blurOffsetY);
}

void PostEffects::EffectParamPhoto::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    EffectParam::Init(material);
    m_offsetXId = LookUp("offsetX");
    offsetX = 0.004f;
    m_offsetYId = LookUp("offsetY");
    offsetY = 0.005f;
}

void PostEffects::EffectParamPhoto::Apply()
{
    EffectParam::Apply();
    Write(m_offsetXId, offsetX);
    Write(m_offsetYId, offsetY);
}

void PostEffects::EffectParamBloom::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    EffectParam::Init(material);
    InitBlurOffsets(*this);
    m_thresholdId = LookUp("threshold");
    threshold = vector4df(0.5f, 0.5f, 0.5f, 0.0f);
    m_bloomFactorId = LookUp("bloomFactor");
    bloomFactor = vector4df(1.0f, 1.0f, 1.0f, 1.0f);
}

void PostEffects::EffectParamBloom::Apply()
{
    EffectParam::Apply();
    WriteBlurOffsets(*this);
    Write(m_thresholdId, threshold);
    Write(m_bloomFactorId, bloomFactor);
}

void PostEffects::EffectParamBlur::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    EffectParam::Init(material);
    InitBlurOffsets(*this);
    m_scaleId = LookUp("scale");
    scale = 1.0f;
}

void PostEffects::EffectParamBlur::Apply()
{
    EffectParam::Apply();
    WriteBlurOffsets(*this);
    // Scaled on the way out, not in the field: the default 1.0 reaches the shader as 0.2, and
    // applying twice does not shrink it twice.
    Write(m_scaleId, scale * 0.2f);
}

void PostEffects::EffectParamDOFBlur::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    EffectParam::Init(material);
    InitBlurOffsets(*this);
}

void PostEffects::EffectParamDOFBlur::Apply()
{
    EffectParam::Apply();
    WriteBlurOffsets(*this);
}

void PostEffects::EffectParamFilter::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    EffectParam::Init(material);
    m_offsetXId = LookUp("offsetX");
    offsetX = 0.008f;
    m_offsetYId = LookUp("offsetY");
    offsetY = 0.01f;
    // Strength has no parameter id: the shader sees it only through the three weight rows that
    // Apply multiplies by it.
    strength = 1.0f;
    m_offsetId = LookUp("offset");
    offset = 0.0f;
    m_weight0Id = LookUp("weight0");
    weight0 = vector3df(0.0f, 0.0f, 0.0f);
    m_weight1Id = LookUp("weight1");
    // With the default strength 1 only the Y of the middle row is non-zero, so (0, 1, 0) goes out
    // between two zero rows.
    weight1 = vector3df(0.0f, 1.0f, 0.0f);
    m_weight2Id = LookUp("weight2");
    weight2 = vector3df(0.0f, 0.0f, 0.0f);
}

void PostEffects::EffectParamFilter::Apply()
{
    EffectParam::Apply();
    Write(m_offsetXId, offsetX);
    Write(m_offsetYId, offsetY);
    Write(m_offsetId, offset);
    // The products are temporaries and the stored rows stay unscaled, so strength can change from
    // frame to frame without loss; at 0.5 the default weight1 goes out as (0, 0.5, 0). The three
    // offsets above are not scaled.
    Write(m_weight0Id, vector3df(weight0.X * strength, weight0.Y * strength, weight0.Z * strength));
    Write(m_weight1Id, vector3df(weight1.X * strength, weight1.Y * strength, weight1.Z * strength));
    Write(m_weight2Id, vector3df(weight2.X * strength, weight2.Y * strength, weight2.Z * strength));
}

void PostEffects::EffectParamFlash::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    EffectParam::Init(material);
    m_thresholdId = LookUp("threshold");
    threshold = 0.0f;
}

void PostEffects::EffectParamFlash::Apply()
{
    EffectParam::Apply();
    Write(m_thresholdId, threshold);
}

void PostEffects::EffectParamLens::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    EffectParam::Init(material);
    // The texture manager is reached through the PostEffects instance, so that must be set before
    // this Init runs. If the instance, driver or manager is null, the texture step is skipped and
    // the numeric parameters are still set up.
    PostEffects* manager = PostEffects::s_instance;
    zanith::video::IVideoDriver* driver = manager ? manager->m_driver : nullptr;
    zanith::video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
    // Without the sphere texture the lens draws with whatever "texture1" holds.
    if (const boost::intrusive_ptr<zanith::video::ITexture> sphere =
            textures ? textures->getTexture(k_sphereTexture) : nullptr) {
        // Filter and wrap are set on the texture object itself, so other users of the same texture
        // get them too.
        sphere->setMinFilter(zanith::video::ETF_LINEAR);
        sphere->setMagFilter(zanith::video::ETF_LINEAR);
        for (std::uint32_t axis = 0; axis < 3; ++axis)
            sphere->setWrap(axis, zanith::video::ETC_CLAMP_TO_EDGE);
        Write(LookUp("texture1"), sphere);
    }
    m_scaleId = LookUp("scale");
    scale = -0.25f;
    m_uvScaleId = LookUp("uvScale");
    uvScale = 1.0f;
    m_offsetXId = LookUp("offsetX");
    offsetX = 0.03125f;
    m_offsetYId = LookUp("offsetY");
    offsetY = 0.1875f;
}

void PostEffects::EffectParamLens::Apply()
{
    EffectParam::Apply();
    Write(m_scaleId, scale);
    Write(m_uvScaleId, uvScale);
    Write(m_offsetXId, offsetX);
    Write(m_offsetYId, offsetY);
}

void PostEffects::EffectParamDistortion::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    EffectParam::Init(material);
    m_scaleId = LookUp("scale");
    scale = -0.25f;
}

void PostEffects::EffectParamDistortion::Apply()
{
    EffectParam::Apply();
    Write(m_scaleId, scale);
}

void PostEffects::EffectParamDepthOfField::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    EffectParam::Init(material);
    m_scaleId = LookUp("scale");
    scale = 1.0f;
    m_focusId = LookUp("focus");
    focus = 7.0f;
    m_rangeId = LookUp("range");
    range = 1000.0f;
    m_rangeClearId = LookUp("rangeClear");
    rangeClear = 500.0f;
    InitBlurOffsets(*this);
}

void PostEffects::EffectParamDepthOfField::Apply()
{
    EffectParam::Apply();
    Write(m_scaleId, scale * 0.2f);
    Write(m_focusId, focus);
    // The default range 1000 goes out as 0.001; focus and rangeClear beside it go out as stored,
    // so only range is inverted.
    Write(m_rangeId, 1.0f / range);
    Write(m_rangeClearId, rangeClear);
    WriteBlurOffsets(*this);
}

void PostEffects::EffectParamRadialBlur::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    EffectParam::Init(material);
    m_centerId = LookUp("center");
    // A default only: while the render scale is below 1, PostEffects::SetCentres overwrites this
    // centre when a chain target is popped, before the pass draws.
    center = vector2df(0.5f, 0.5f);
    m_scaleId = LookUp("scale");
    scale = -0.01f;
}

void PostEffects::EffectParamRadialBlur::Apply()
{
    EffectParam::Apply();
    Write(m_centerId, center);
    Write(m_scaleId, scale);
}

void PostEffects::EffectParamRadialCircleBlur::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    EffectParam::Init(material);
    m_centerId = LookUp("center");
    // Overwritten by SetCentres in the same way as the plain radial blur's centre; the two ray
    // values are left alone.
    center = vector2df(0.5f, 0.5f);
    m_scaleId = LookUp("scale");
    scale = -0.01f;
    m_circleRayInId = LookUp("circleRayIn");
    circleRayIn = 0.1f;
    m_circleRayOutId = LookUp("circleRayOut");
    circleRayOut = 0.3f;
}

void PostEffects::EffectParamRadialCircleBlur::Apply()
{
    EffectParam::Apply();
    Write(m_centerId, center);
    Write(m_scaleId, scale);
    Write(m_circleRayInId, circleRayIn);
    Write(m_circleRayOutId, circleRayOut);
}

void PostEffects::EffectParamMenuBackground::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    EffectParam::Init(material);
    m_centerId = LookUp("center");
    // SetCentres does not touch this centre, so a scaled render leaves it as last written.
    center = vector2df(0.25f, 0.3f);
    m_scaleId = LookUp("scale");
    scale = -0.004f;
    m_desaturationId = LookUp("desaturation");
    desaturation = 0.51f;
    m_additiveColorId = LookUp("additiveColor");
    additiveColor = vector3df(0.047f, 0.031f, 0.074f);
    m_multiplyColorId = LookUp("multiplyColor");
    multiplyColor = vector3df(1.473f, 1.195f, 0.933f);
}

void PostEffects::EffectParamMenuBackground::Apply()
{
    EffectParam::Apply();
    Write(m_centerId, center);
    Write(m_scaleId, scale);
    Write(m_desaturationId, desaturation);
    Write(m_additiveColorId, additiveColor);
    Write(m_multiplyColorId, multiplyColor);
}

void PostEffects::EffectParamMotionBlur::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    EffectParam::Init(material);
    InitBlurOffsets(*this);
}

void PostEffects::EffectParamMotionBlur::Apply()
{
    EffectParam::Apply();
    WriteBlurOffsets(*this);
}

void PostEffects::EffectParamDesaturate::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    EffectParam::Init(material);
    m_scaleId = LookUp("scale");
    scale = 1.0f;
}

void PostEffects::EffectParamDesaturate::Apply()
{
    EffectParam::Apply();
    // Sent as stored, without the 0.2 factor that Blur, DepthOfField and IGM put on their scale.
    Write(m_scaleId, scale);
}

void PostEffects::EffectParamIGM::Init(const boost::intrusive_ptr<CMaterial>& material)
{
    EffectParam::Init(material);
    InitBlurOffsets(*this);
    m_scaleId = LookUp("scale");
    // Apply multiplies by 0.2, so the shader receives 0.06.
    scale = 0.3f;
}

void PostEffects::EffectParamIGM::Apply()
{
    EffectParam::Apply();
    WriteBlurOffsets(*this);
    Write(m_scaleId, scale * 0.2f);
}
