/*
 * Stores, blends and evaluates nine-coefficient lighting samples and hands them to materials.
 * ToConstants is the centre: it turns a sample into 33 packed floats, which Evaluate uses on the
 * CPU and ApplyToMaterial writes to shader parameters. The node and mesh-buffer calls end in
 * ApplyToMaterial, which skips a material without the expected user data. The coefficients lie
 * channel by channel, followed by the direction and the colour.
 */
#include "render/IrradianceSample.h"

#include "render/CustomMaterialUserData.h"
#include "zanith/scene/IMesh.h"
#include "zanith/scene/IMeshSceneNode.h"
#include "zanith/video/material/CMaterial.h"

#include <algorithm>
#include <cmath>

namespace {
using zanith::core::vector3df;

// sqrt(pi) and the band constants made from it, computed once.
struct BandConstants {
    float s, c0, c1, c2, c3, c4;
    // The values are about c0 0.2821, c1 0.3257, c2 0.2731, c3 0.0788 and c4 0.1366. c0 scales
    // band 0, c1 band 1 and the others band 2.
    BandConstants()
    {
        s = std::sqrt(3.14159265f);
        c0 = 0.5f / s;
        c1 = std::sqrt(3.0f) / (3.0f * s);
        c2 = std::sqrt(15.0f) / (8.0f * s);
        c3 = std::sqrt(5.0f) / (16.0f * s);
        c4 = c2 / 2.0f;
    }
};

// Built on the first call; C++ makes that initialisation happen once even with several threads.
const BandConstants& Bands()
{
    static const BandConstants bands;
    return bands;
}

// Null for a null material, and also when the user data is absent or of another type, so callers
// need one test.
CustomMaterialUserData* UserDataOf(const zanith::video::CMaterial* material)
{
    return material ? dynamic_cast<CustomMaterialUserData*>(material->getUserData()) : nullptr;
}

}

void IrradianceSample::Clear()
{
    std::fill(values, values + kFloats, 0.0f);
}

// The finite test comes first because comparisons with NaN are false, so clamp would hand a NaN
// back.
void IrradianceSample::Sanitise()
{
    for (float& v : values)
        v = std::isfinite(v) ? std::clamp(v, -kLargestValue, kLargestValue) : 0.0f;
}

// Green (channel 1) coefficient 4 goes to slot 13. Indices out of range are ignored, so a write
// cannot spill into another channel or the direction and colour; GetChannelCoefficient makes no
// such check.
void IrradianceSample::SetChannelCoefficient(int channel, int index, float value)
{
    if (channel >= 0 && channel < 3 && index >= 0 && index < 9)
        values[channel * 9 + index] = value;
}

void IrradianceSample::SetCoefficient(int index, const vector3df& rgb)
{
    SetChannelCoefficient(0, index, rgb.X);
    SetChannelCoefficient(1, index, rgb.Y);
    SetChannelCoefficient(2, index, rgb.Z);
}

namespace {
void PutVector(float* at, const vector3df& v)
{
    at[0] = v.X;
    at[1] = v.Y;
    at[2] = v.Z;
}
}

// Stored as given, without normalising.
void IrradianceSample::SetDirection(const vector3df& direction)
{
    PutVector(values + kDirection, direction);
}

vector3df IrradianceSample::GetDirection() const
{
    return vector3df(values[kDirection], values[kDirection + 1], values[kDirection + 2]);
}

void IrradianceSample::SetColour(const vector3df& colour)
{
    PutVector(values + kColour, colour);
}

vector3df IrradianceSample::GetColour() const
{
    return vector3df(values[kColour], values[kColour + 1], values[kColour + 2]);
}

// All 33 floats are interpolated and the direction is then rescaled. Halfway between (1,0,0) and
// (0,1,0) it is (0.5,0.5,0), which becomes (0.707,0.707,0). Opposite directions cancel at t = 0.5,
// and the length test avoids dividing by 0. t is not clamped.
void IrradianceSample::Lerp(IrradianceSample& out, const IrradianceSample& a, const IrradianceSample& b, float t)
{
    for (int i = 0; i < kFloats; ++i)
        out.values[i] = a.values[i] + t * (b.values[i] - a.values[i]);
    float* d = out.values + kDirection;
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0.0f) {
        const float inverse = 1.0f / length;
        d[0] *= inverse;
        d[1] *= inverse;
        d[2] *= inverse;
    }
}

void IrradianceSample::Blend(IrradianceSample& out, const IrradianceSample& a, const IrradianceSample& b, float t)
{
    if (t == 0.0f)
        out = a;
    else if (t == 1.0f)
        out = b;
    else
        Lerp(out, a, b, t);
}

// Fills the band-0 slot of each channel. Since c0 is 0.5 / sqrt(pi), a colour of 0.5 is stored as
// 1.772 and comes back as 0.5 when no window is given. The direction and colour stay zero.
void IrradianceSample::MakeConstant(IrradianceSample& out, const vector3df& colour)
{
    out.Clear();
    const float twoSqrtPi = 2.0f * Bands().s;
    out.values[0] = twoSqrtPi * colour.X;
    out.values[9] = twoSqrtPi * colour.Y;
    out.values[18] = twoSqrtPi * colour.Z;
}

// Slots 0 to 11 hold the cA vectors, 12 to 23 the cB, 24 to 26 cC and 27 to 32 the direction and
// colour. The layout must match Evaluate and the shaders that read the array.
void IrradianceSample::ToConstants(const IrradianceSample& sample, IrradianceConstants& out, const float* window)
{
    const BandConstants& b = Bands();
    const float w0 = window ? window[0] : 1.0f, w1 = window ? window[1] : 1.0f, w2 = window ? window[2] : 1.0f;
    // The window is folded in here, one weight per band, so users of the constants need not know
    // about it.
    const float c0 = b.c0 * w0, c1 = b.c1 * w1, c2 = b.c2 * w2, c3 = b.c3 * w2, c4 = b.c4 * w2;
    for (int channel = 0; channel < 3; ++channel) {
        const float* x = sample.values + channel * 9;
        float* cA = out.values + channel * 4;
        float* cB = out.values + 12 + channel * 4;
        cA[0] = -c1 * x[3];
        cA[1] = -c1 * x[1];
        cA[2] = c1 * x[2];
        // x[6] stands for c3 * (3 z * z - 1): the -1 is folded into this constant term and the 3 z
        // * z goes to cB[2].
        cA[3] = c0 * x[0] - c3 * x[6];
        cB[0] = c2 * x[4];
        cB[1] = -c2 * x[5];
        cB[2] = 3.0f * c3 * x[6];
        cB[3] = -c2 * x[7];
        out.values[24 + channel] = c4 * x[8];
    }
    // Copied unchanged: no window weight applies, and the direction's z keeps its sign.
    std::copy(sample.values + kDirection, sample.values + kFloats, out.values + 27);
}

// Sums the polynomial that ToConstants prepared, so the two must change together. For a
// MakeConstant sample only cA[3] is not zero, and the result is the same for any normal.
void IrradianceSample::Evaluate(const IrradianceSample& sample, const vector3df& normal, vector3df& out,
                                const float* window)
{
    IrradianceConstants k;
    ToConstants(sample, k, window);
    const float vx = normal.X, vy = normal.Y, vz = -normal.Z;
    float result[3];
    for (int channel = 0; channel < 3; ++channel) {
        const float* cA = k.values + channel * 4;
        const float* cB = k.values + 12 + channel * 4;
        result[channel] = cA[0] * vx + cA[1] * vy + cA[2] * vz + cA[3] + cB[0] * (vx * vy) + cB[1] * (vy * vz) +
                          cB[2] * (vz * vz) + cB[3] * (vz * vx) + k.values[24 + channel] * (vx * vx - vy * vy);
    }
    out = vector3df(result[0], result[1], result[2]);
}

void IrradianceSample::ApplyToMaterial(zanith::video::CMaterial* material, const IrradianceSample& sample,
                                       const float* window)
{
    const CustomMaterialUserData* data = UserDataOf(material);
    if (!data)
        return;
    IrradianceConstants k;
    ToConstants(sample, k, window);

    const std::uint16_t arrayId = data->GetParameterId(CustomMaterialUserData::kIrradianceArray);
    if (arrayId != CustomMaterialUserData::kNoParameter) {
        // As many floats as the shader declares, from the start of the
        // constants block, never more than the block holds.
        const zanith::video::SShaderParameterDef* def = material->getParameterDef(arrayId);
        // A shader declaring 27 floats gets the coefficients without the direction and colour, and
        // one declaring 40 gets 33.
        if (def && def->isValid() && def->ValueType == zanith::video::ESPVT_FLOAT)
            material->setParameterArray(arrayId, k.values, 0u, std::min<std::uint32_t>(def->ArraySize, 33u));
    }
    const std::uint16_t directionId = data->GetParameterId(CustomMaterialUserData::kSpecDirection);
    if (directionId != CustomMaterialUserData::kNoParameter) {
        const vector3df d = sample.GetDirection();
        // The z is negated to go from the sample's frame to the engine's, as Evaluate does with
        // the normal.
        material->setParameter(directionId, 0u, vector3df(d.X, d.Y, -d.Z));
    }
    const std::uint16_t intensityId = data->GetParameterId(CustomMaterialUserData::kSpecIntensity);
    if (intensityId != CustomMaterialUserData::kNoParameter)
        material->setParameter(intensityId, 0u, sample.GetColour());
}

bool IrradianceSample::MaterialUsesIrradiance(const zanith::video::CMaterial* material)
{
    const CustomMaterialUserData* data = UserDataOf(material);
    return data && data->GetParameterId(CustomMaterialUserData::kIrradianceArray) != CustomMaterialUserData::kNoParameter;
}

bool IrradianceSample::MaterialUsesIrradiance(const zanith::scene::IMesh* mesh, std::uint32_t buffer)
{
    return mesh && MaterialUsesIrradiance(mesh->getMaterial(buffer).get());
}

// The pointer returned by getMaterial is a temporary that lives until the call ends, so the
// material stays held while it is written.
void IrradianceSample::ApplyToMeshBuffer(zanith::scene::IMesh* mesh, std::uint32_t buffer,
                                         const IrradianceSample& sample, const float* window)
{
    if (mesh)
        ApplyToMaterial(mesh->getMaterial(buffer).get(), sample, window);
}

// Holds its own reference to the mesh, so it cannot go away during the loop.
void IrradianceSample::ApplyToNode(zanith::scene::IMeshSceneNode* node, const IrradianceSample& sample,
                                   const float* window)
{
    const boost::intrusive_ptr<zanith::scene::IMesh> mesh = node ? node->getMesh() : nullptr;
    if (!mesh)
        return;
    for (std::uint32_t i = 0; i < mesh->getMeshBufferCount(); ++i)
        ApplyToMeshBuffer(mesh.get(), i, sample, window);
}
