#pragma once

// The parameter objects of the post effects: one kind per effect id, each
// holding its material, the values of the material's shader parameters
// (public: the game animates an effect by writing them between frames) and
// the ids of those parameters, looked up once. Apply writes the values into
// the material just before the pass. Included by graphics/PostEffects.h.

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "zanith/core/vector2d.h"
#include "zanith/core/vector3d.h"
#include "zanith/core/vector4d.h"
#include "zanith/video/material/CMaterial.h"

struct PostEffectBlurOffsets;

class PostEffects::EffectParam
{
public:
    static constexpr std::uint16_t k_noParameter = 0xFFFF;

    EffectParam() = default;
    EffectParam(const EffectParam&) = delete;
    EffectParam& operator=(const EffectParam&) = delete;
    virtual ~EffectParam() = default;

    // Stores the material and picks its technique from the application's
    // post-effect technique level ("Low" for 1, "VeryLow" for 2); a renderer
    // without that technique keeps the material's own. Kinds then look up
    // their parameter ids and set their defaults.
    virtual void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material);
    // Marks the object applied; kinds then write their values.
    virtual void Apply();
    virtual void Reset();
    virtual bool NeedsSceneCapture() const { return true; }
    virtual bool RunsInScenePhase() const { return false; }
    virtual bool NeedsBasePass() const { return false; }

    zanith::video::CMaterial* GetMaterial() const { return m_material.get(); }
    bool IsApplied() const { return m_applied; }

protected:
    // The parameter's id in the material's renderer, searched from index 0.
    std::uint16_t LookUp(const char* name) const;
    template <class V>
    void Write(std::uint16_t id, const V& value) const
    {
        if (id != k_noParameter && m_material)
            m_material->setParameter(id, 0, value);
    }
    void InitBlurOffsets(PostEffectBlurOffsets& offsets) const;
    void WriteBlurOffsets(const PostEffectBlurOffsets& offsets) const;

    boost::intrusive_ptr<zanith::video::CMaterial> m_material;
    bool m_applied = false;
};

// "blurOffsetX" 0.002 and "blurOffsetY" 0.0025, written as stored; shared by
// the blur-like kinds.
struct PostEffectBlurOffsets
{
    float blurOffsetX = 0.0f;
    float blurOffsetY = 0.0f;
    std::uint16_t m_blurOffsetXId = PostEffects::EffectParam::k_noParameter;
    std::uint16_t m_blurOffsetYId = PostEffects::EffectParam::k_noParameter;
};

class PostEffects::EffectParamNull : public EffectParam
{
};

// Captures the scene once and redraws it until reset.
class PostEffects::EffectParamFreeze : public EffectParam
{
public:
    bool NeedsSceneCapture() const override { return !m_applied; }
};

class PostEffects::EffectParamPhoto : public EffectParam
{
public:
    void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material) override;
    void Apply() override;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    std::uint16_t m_offsetXId = k_noParameter;
    std::uint16_t m_offsetYId = k_noParameter;
};

class PostEffects::EffectParamBloom : public EffectParam, public PostEffectBlurOffsets
{
public:
    void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material) override;
    void Apply() override;
    zanith::core::vector4df threshold;
    zanith::core::vector4df bloomFactor;
    std::uint16_t m_thresholdId = k_noParameter;
    std::uint16_t m_bloomFactorId = k_noParameter;
};

// "scale" is written × 0.2.
class PostEffects::EffectParamBlur : public EffectParam, public PostEffectBlurOffsets
{
public:
    void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material) override;
    void Apply() override;
    float scale = 0.0f;
    std::uint16_t m_scaleId = k_noParameter;
};

class PostEffects::EffectParamDOFBlur : public EffectParam, public PostEffectBlurOffsets
{
public:
    void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material) override;
    void Apply() override;
};

// The weight rows are written multiplied by the strength.
class PostEffects::EffectParamFilter : public EffectParam
{
public:
    void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material) override;
    void Apply() override;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float strength = 0.0f;
    float offset = 0.0f;
    zanith::core::vector3df weight0;
    zanith::core::vector3df weight1;
    zanith::core::vector3df weight2;
    std::uint16_t m_offsetXId = k_noParameter;
    std::uint16_t m_offsetYId = k_noParameter;
    std::uint16_t m_offsetId = k_noParameter;
    std::uint16_t m_weight0Id = k_noParameter;
    std::uint16_t m_weight1Id = k_noParameter;
    std::uint16_t m_weight2Id = k_noParameter;
};

// Captures the scene once, like Freeze.
class PostEffects::EffectParamFlash : public EffectParam
{
public:
    void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material) override;
    void Apply() override;
    bool NeedsSceneCapture() const override { return !m_applied; }
    float threshold = 0.0f;
    std::uint16_t m_thresholdId = k_noParameter;
};

// Binds "sphere_normal_tga" as "texture1" once, at Init.
class PostEffects::EffectParamLens : public EffectParam
{
public:
    static constexpr const char* k_sphereTexture = "sphere_normal_tga";
    void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material) override;
    void Apply() override;
    float scale = 0.0f;
    float uvScale = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    std::uint16_t m_scaleId = k_noParameter;
    std::uint16_t m_uvScaleId = k_noParameter;
    std::uint16_t m_offsetXId = k_noParameter;
    std::uint16_t m_offsetYId = k_noParameter;
};

// Reads the finished scene and the distortion map: runs in the scene phase.
class PostEffects::EffectParamDistortion : public EffectParam
{
public:
    void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material) override;
    void Apply() override;
    bool RunsInScenePhase() const override { return true; }
    bool NeedsBasePass() const override { return true; }
    float scale = 0.0f;
    std::uint16_t m_scaleId = k_noParameter;
};

// "scale" is written × 0.2 and "range" as its reciprocal (a stored 0 gives
// +inf, as the shader expects of an unbounded range).
class PostEffects::EffectParamDepthOfField : public EffectParam, public PostEffectBlurOffsets
{
public:
    void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material) override;
    void Apply() override;
    float scale = 0.0f;
    float focus = 0.0f;
    float range = 0.0f;
    float rangeClear = 0.0f;
    std::uint16_t m_scaleId = k_noParameter;
    std::uint16_t m_focusId = k_noParameter;
    std::uint16_t m_rangeId = k_noParameter;
    std::uint16_t m_rangeClearId = k_noParameter;
};

class PostEffects::EffectParamRadialBlur : public EffectParam
{
public:
    void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material) override;
    void Apply() override;
    zanith::core::vector2df center;
    float scale = 0.0f;
    std::uint16_t m_centerId = k_noParameter;
    std::uint16_t m_scaleId = k_noParameter;
};

class PostEffects::EffectParamRadialCircleBlur : public EffectParam
{
public:
    void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material) override;
    void Apply() override;
    zanith::core::vector2df center;
    float scale = 0.0f;
    float circleRayIn = 0.0f;
    float circleRayOut = 0.0f;
    std::uint16_t m_centerId = k_noParameter;
    std::uint16_t m_scaleId = k_noParameter;
    std::uint16_t m_circleRayInId = k_noParameter;
    std::uint16_t m_circleRayOutId = k_noParameter;
};

class PostEffects::EffectParamMenuBackground : public EffectParam
{
public:
    void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material) override;
    void Apply() override;
    zanith::core::vector2df center;
    float scale = 0.0f;
    float desaturation = 0.0f;
    zanith::core::vector3df additiveColor;
    zanith::core::vector3df multiplyColor;
    std::uint16_t m_centerId = k_noParameter;
    std::uint16_t m_scaleId = k_noParameter;
    std::uint16_t m_desaturationId = k_noParameter;
    std::uint16_t m_additiveColorId = k_noParameter;
    std::uint16_t m_multiplyColorId = k_noParameter;
};

class PostEffects::EffectParamMotionBlur : public EffectParam, public PostEffectBlurOffsets
{
public:
    void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material) override;
    void Apply() override;
};

class PostEffects::EffectParamDesaturate : public EffectParam
{
public:
    void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material) override;
    void Apply() override;
    float scale = 0.0f;
    std::uint16_t m_scaleId = k_noParameter;
};

// The in-game-menu background: captures the scene once; "scale" is written
// × 0.2.
class PostEffects::EffectParamIGM : public EffectParam, public PostEffectBlurOffsets
{
public:
    void Init(const boost::intrusive_ptr<zanith::video::CMaterial>& material) override;
    void Apply() override;
    bool NeedsSceneCapture() const override { return !m_applied; }
    float scale = 0.0f;
    std::uint16_t m_scaleId = k_noParameter;
};
