#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

#include "zanith/core/vector3d.h"

namespace zanith {
namespace scene {
class IMesh;
class IMeshSceneNode;
}
namespace video {
class CMaterial;
}
}

// The seven shader vectors a sample reduces to, with its dominant light: cAr,
// cAg, cAb, cBr, cBg, cBb (four floats each), cC (three), the dominant
// direction (three) and colour (three).
struct IrradianceConstants {
    float values[33] = {};
};

// The incoming light at a point as nine spherical-harmonics coefficients per
// colour channel (bands 0 to 2), with a dominant light direction and colour:
// 33 floats, the 132-byte record of the irradiance file.
struct IrradianceSample {
    static constexpr int kFloats = 33;
    static constexpr int kDirection = 27;
    static constexpr int kColour = 30;

    float values[kFloats] = {};

    // The largest magnitude a value read from a file keeps: far beyond any
    // lighting, small enough that no blend of samples overflows.
    static constexpr float kLargestValue = 1e6f;

    void Clear();
    // Values that are not finite become 0 and the others are held to
    // +-kLargestValue, so that no NaN or infinity reaches a shader.
    void Sanitise();
    void SetChannelCoefficient(int channel, int index, float value);
    float GetChannelCoefficient(int channel, int index) const { return values[channel * 9 + index]; }
    void SetCoefficient(int index, const zanith::core::vector3df& rgb);
    void SetDirection(const zanith::core::vector3df& direction);
    zanith::core::vector3df GetDirection() const;
    void SetColour(const zanith::core::vector3df& colour);
    zanith::core::vector3df GetColour() const;

    // out = a + t (b - a) for the coefficients and the colour; the blended
    // direction is normalised (a zero one stays zero).
    static void Lerp(IrradianceSample& out, const IrradianceSample& a, const IrradianceSample& b, float t);
    // Lerp, except that t exactly 0 or 1 copies a or b whole, so that a
    // direction taken whole is not renormalised.
    static void Blend(IrradianceSample& out, const IrradianceSample& a, const IrradianceSample& b, float t);
    // The sample of a uniform environment of colour (it evaluates to colour).
    static void MakeConstant(IrradianceSample& out, const zanith::core::vector3df& colour);
    // window: three band weights, or null for none.
    static void ToConstants(const IrradianceSample& sample, IrradianceConstants& out, const float* window);
    // The irradiance towards normal, whose z is taken negated (the sample's
    // frame has the engine's -z as its z); not clamped, not normalised.
    static void Evaluate(const IrradianceSample& sample, const zanith::core::vector3df& normal,
                         zanith::core::vector3df& out, const float* window);

    // Writes the constants into the material's "irradianceArray",
    // "specDirection" and "specIntensity" parameters, those whose ids its user
    // data holds.
    static void ApplyToMaterial(zanith::video::CMaterial* material, const IrradianceSample& sample,
                                const float* window);
    static bool MaterialUsesIrradiance(const zanith::video::CMaterial* material);
    static bool MaterialUsesIrradiance(const zanith::scene::IMesh* mesh, std::uint32_t buffer);
    static void ApplyToMeshBuffer(zanith::scene::IMesh* mesh, std::uint32_t buffer, const IrradianceSample& sample,
                                  const float* window);
    static void ApplyToNode(zanith::scene::IMeshSceneNode* node, const IrradianceSample& sample, const float* window);
};
