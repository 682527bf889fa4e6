// Irradiance samples: the band constants and their layout, evaluation, the
// blend, the window weights of the field, and how a material takes a sample.

#include "render/IrradianceSample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MaterialBuilders.h"
#include "render/IrradianceField.h"
#include "render/CustomMaterialUserData.h"
#include "zanith/video/material/CMaterial.h"

namespace {

using zanith::core::vector3df;

// kC0 scales coefficient 0, kC1 coefficients 1 to 3, kC2 coefficients 4, 5 and 7, kC3 coefficient
// 6 and kC4 coefficient 8. The signs are applied in the table below.
constexpr float kC0 = 0.2820948f, kC1 = 0.3257350f, kC2 = 0.2731371f, kC3 = 0.0788479f, kC4 = 0.1365686f;

// With a single coefficient set to 1, the constant it lands in reads as the factor itself.
// Coefficient 6 has two rows because it feeds two constants: float 14 takes 3 * kC3, and float 3,
// which it shares with coefficient 0, takes -kC3.
TEST(IrradianceSample, EachCoefficientLandsInItsConstantWithItsBandFactor)
{
    // (coefficient, constant float, factor): channel red, so cAr is floats 0-3,
    // cBr 12-15 and cC's red 24.
    const struct {
        int index, constant;
        float factor;
    } cases[] = {{0, 3, kC0},  {1, 1, -kC1}, {2, 2, kC1},      {3, 0, -kC1}, {4, 12, kC2},
                 {5, 13, -kC2}, {6, 3, -kC3}, {6, 14, 3 * kC3}, {7, 15, -kC2}, {8, 24, kC4}};
    for (const auto& c : cases) {
        IrradianceSample s;
        s.SetChannelCoefficient(0, c.index, 1.0f);
        IrradianceConstants k;
        IrradianceSample::ToConstants(s, k, nullptr);
        EXPECT_NEAR(k.values[c.constant], c.factor, 1e-6f) << "coefficient " << c.index;
    }
    // Green and blue use their own vectors; direction and colour are copied.
    IrradianceSample s;
    // The constant term sits in the fourth float of each channel's vector: float 3 for red, 7 for
    // green and 11 for blue. The values 2 and 3 tell green and blue apart.
    s.SetCoefficient(0, vector3df(1, 2, 3));
    s.SetDirection(vector3df(0.1f, 0.2f, 0.3f));
    s.SetColour(vector3df(4, 5, 6));
    IrradianceConstants k;
    IrradianceSample::ToConstants(s, k, nullptr);
    EXPECT_NEAR(k.values[7], 2 * kC0, 1e-6f);
    EXPECT_NEAR(k.values[11], 3 * kC0, 1e-6f);
    // Floats 27 to 29 hold the direction and 30 to 32 the colour, both without any factor.
    EXPECT_EQ(std::vector<float>(k.values + 27, k.values + 33), (std::vector<float>{0.1f, 0.2f, 0.3f, 4, 5, 6}));

    // The three weights belong to the three bands. Coefficients 0, 1 and 8 are one from each band,
    // so each weight is seen once, multiplied onto the usual factor.
    const float window[3] = {0.5f, 0.25f, 0.125f};
    IrradianceSample one;
    one.SetChannelCoefficient(0, 0, 1.0f);
    one.SetChannelCoefficient(0, 1, 1.0f);
    one.SetChannelCoefficient(0, 8, 1.0f);
    IrradianceSample::ToConstants(one, k, window);
    EXPECT_NEAR(k.values[3], kC0 * 0.5f, 1e-6f);
    EXPECT_NEAR(k.values[1], -kC1 * 0.25f, 1e-6f);
    EXPECT_NEAR(k.values[24], kC4 * 0.125f, 1e-6f);
}

TEST(IrradianceSample, AConstantSampleEvaluatesToItsColourAndTheZOfTheNormalIsNegated)
{
    IrradianceSample constant;
    IrradianceSample::MakeConstant(constant, vector3df(0.25f, 0.5f, 2.0f));
    // 3.5449078 is the inverse of kC0, so the two cancel in ToConstants: 0.25 is stored as about
    // 0.8862 and comes out as 0.25 again.
    EXPECT_NEAR(constant.values[0], 3.5449078f * 0.25f, 1e-6f);
    IrradianceConstants k;
    IrradianceSample::ToConstants(constant, k, nullptr);
    // The linear terms are exactly zero, which leaves nothing that depends on the normal.
    EXPECT_EQ(k.values[0], 0.0f);
    EXPECT_EQ(k.values[1], 0.0f);
    EXPECT_EQ(k.values[2], 0.0f);
    EXPECT_NEAR(k.values[3], 0.25f, 1e-6f);
    for (const vector3df& n : {vector3df(0, 1, 0), vector3df(0.6f, 0, 0.8f), vector3df(-1, 0, 0)}) {
        vector3df out;
        IrradianceSample::Evaluate(constant, n, out, nullptr);
        EXPECT_NEAR(out.X, 0.25f, 1e-5f);
        EXPECT_NEAR(out.Y, 0.5f, 1e-5f);
        EXPECT_NEAR(out.Z, 2.0f, 1e-5f);
    }

    IrradianceSample cleared;
    // Starting from ones shows that Evaluate writes its result even when the sample is all zero.
    vector3df out(1, 1, 1);
    IrradianceSample::Evaluate(cleared, vector3df(0, 1, 0), out, nullptr);
    EXPECT_EQ(out, vector3df(0, 0, 0));

    IrradianceSample r2;
    // Coefficient 2 has a positive factor in the constants, yet a normal along +z gives -kC1 * 2,
    // about -0.6515. The sign comes from Evaluate negating z.
    r2.SetChannelCoefficient(0, 2, 2.0f);
    IrradianceSample::Evaluate(r2, vector3df(0, 0, 1), out, nullptr);
    EXPECT_NEAR(out.X, -kC1 * 2.0f, 1e-6f);
}

TEST(IrradianceSample, LerpBlendsAndNormalisesTheDirection)
{
    IrradianceSample a, b;
    for (int i = 0; i < IrradianceSample::kFloats; ++i) {
        a.values[i] = float(i);
        b.values[i] = float(2 * i);
    }
    // This direction has length 5, so normalising it gives (0, 0.6, 0.8).
    a.SetDirection(vector3df(0, 3, 4));
    IrradianceSample out;
    IrradianceSample::Lerp(out, a, b, 0.0f);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(out.values[i], a.values[i]);
    EXPECT_EQ(out.GetColour(), a.GetColour());
    EXPECT_NEAR(out.GetDirection().Y, 0.6f, 1e-6f);
    EXPECT_NEAR(out.GetDirection().Z, 0.8f, 1e-6f);
    // Lerp normalises even at a blend of 0, while Blend returns the first sample unchanged at that
    // end. Callers that need the stored length must not swap one for the other.
    IrradianceSample::Blend(out, a, b, 0.0f);
    EXPECT_EQ(out.GetDirection(), vector3df(0, 3, 4)) << "a copy keeps the direction whole";

    IrradianceSample::Lerp(out, a, b, 0.5f);
    // Value 10 is 10 in the first sample and 20 in the second, so halfway is 15.
    EXPECT_EQ(out.values[10], 15.0f);

    IrradianceSample zero;
    // A direction of length zero cannot be normalised; it has to stay zero instead of turning into
    // a division by zero.
    IrradianceSample::Lerp(out, zero, zero, 0.3f);
    EXPECT_EQ(out.GetDirection(), vector3df(0, 0, 0));
}

// Kinds 1 to 3 raise a base for each band to the given exponent. For kind 2 at 0.25 that is
// 0.75^0.25, about 0.931, and 0.25^0.25, about 0.707. Kind 7 gets weights of 1, and band 0 is 1
// throughout.
TEST(IrradianceSample, TheFieldsWindowKindsGiveTheirBandWeights)
{
    const float e = 0.25f;
    const struct {
        int kind;
        float w1, w2;
    } cases[] = {{1, std::pow(0.8269933f, e), std::pow(0.4134966f, e)},
                 {2, std::pow(0.75f, e), std::pow(0.25f, e)},
                 {3, std::pow(0.77f, e), std::pow(0.31f, e)},
                 {7, 1.0f, 1.0f}};
    IrradianceField field(false);
    EXPECT_EQ(field.GetWindowWeights(), nullptr);
    for (const auto& c : cases) {
        field.SetWindow(c.kind, e);
        const float* w = field.GetWindowWeights();
        ASSERT_NE(w, nullptr) << c.kind;
        EXPECT_EQ(w[0], 1.0f) << c.kind;
        EXPECT_NEAR(w[1], c.w1, 1e-6f) << c.kind;
        EXPECT_NEAR(w[2], c.w2, 1e-6f) << c.kind;
    }
    // Kind 0 gives a null pointer, which is what the sample functions take for no window, even
    // after another kind has been set.
    field.SetWindow(0, e);
    EXPECT_EQ(field.GetWindowWeights(), nullptr);
}

// A material whose renderer has the three lighting parameters.
class LitMaterial : public ::testing::Test {
protected:
    // The string pool hook is switched on before any named parameter or renderer is made, and
    // TearDown switches it off only after they are released.
    void SetUp() override
    {
        using namespace zanith::video;
        zanith::core::SSharedString::poolHook(true);
        std::vector<SShaderParameterDef> params = {
            materialtest::param("irradianceArray", ESPT_CONSTANT, ESPVT_FLOAT, 28),
            materialtest::param("specDirection", ESPT_CONSTANT, ESPVT_FLOAT3),
            materialtest::param("specIntensity", ESPT_CONSTANT, ESPVT_FLOAT3),
        };
        driver = new materialtest::MaterialDriver();
        shader = new materialtest::FakeShader(1, driver.get(), {}, 0);
        renderer = materialtest::buildRenderer(driver.get(), "lit", std::move(params), {{"t", {{shader, {}, false}}}});
        material = CMaterial::allocate(renderer, "m", 0);
        // User data that resolved nothing: every id absent.
        material->setUserData(new CustomMaterialUserData(nullptr));
    }
    void TearDown() override
    {
        // The objects are released in the reverse of the order they were built in, from the
        // material down to the driver.
        material.reset();
        renderer.reset();
        shader.reset();
        driver.reset();
        zanith::core::SSharedString::poolHook(false);
    }
    // The user data the factory attaches resolves the ids by name.
    void GiveIds() { AttachCustomMaterialUserData(*material); }

    boost::intrusive_ptr<materialtest::MaterialDriver> driver;
    boost::intrusive_ptr<zanith::video::IShader> shader;
    boost::intrusive_ptr<zanith::video::CMaterialRenderer> renderer;
    boost::intrusive_ptr<zanith::video::CMaterial> material;
};

TEST_F(LitMaterial, ASampleReachesTheParametersWhoseIdsTheUserDataHolds)
{
    IrradianceSample s;
    // The values 1 to 27 are all different, so a float that lands in the wrong place cannot go
    // unnoticed.
    for (int i = 0; i < 27; ++i)
        s.values[i] = float(i + 1);
    s.SetDirection(vector3df(0.1f, 0.2f, 0.3f));
    s.SetColour(vector3df(1, 2, 3));
    const std::uint16_t arrayId = renderer->getParameterID("irradianceArray");
    std::vector<float> before(28), after(28);
    ASSERT_TRUE(material->getParameterArray(arrayId, before.data()));

    // The renderer declares all the parameters here, but the user data holds no ids, and it is the
    // ids that decide.
    EXPECT_FALSE(IrradianceSample::MaterialUsesIrradiance(material.get()));
    IrradianceSample::ApplyToMaterial(material.get(), s, nullptr);
    ASSERT_TRUE(material->getParameterArray(arrayId, after.data()));
    EXPECT_EQ(after, before) << "nothing without the ids";

    GiveIds();
    EXPECT_TRUE(IrradianceSample::MaterialUsesIrradiance(material.get()));
    IrradianceSample::ApplyToMaterial(material.get(), s, nullptr);
    IrradianceConstants k;
    IrradianceSample::ToConstants(s, k, nullptr);
    ASSERT_TRUE(material->getParameterArray(arrayId, after.data()));
    // ToConstants fills 33 floats, but this shader declares 28, so the write must stop at the
    // declared length.
    EXPECT_EQ(after, std::vector<float>(k.values, k.values + 28)) << "as many floats as the shader declares";
    vector3df direction, intensity;
    ASSERT_TRUE(material->getParameter(renderer->getParameterID("specDirection"), 0u, direction));
    ASSERT_TRUE(material->getParameter(renderer->getParameterID("specIntensity"), 0u, intensity));
    // The direction's z is negated on its way into specDirection, whereas ToConstants copies it
    // with its sign.
    EXPECT_EQ(direction, vector3df(0.1f, 0.2f, -0.3f));
    EXPECT_EQ(intensity, vector3df(1, 2, 3));
    // A null material must be accepted and ignored.
    IrradianceSample::ApplyToMaterial(nullptr, s, nullptr);
}

} // namespace
