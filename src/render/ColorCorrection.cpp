#include "render/ColorCorrection.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

#include "brum/App.h"
#include "brum/Console.h"
#include "render/SplitString.h"

char ColorCorrection::colorCorrectionBuffer[1024] = "disabled";

bool blackberryForceColorCorrection = false;

namespace {

constexpr const char* kS4Preset = "samsung S4 4.0 8.0880 0.6 1.06 0.1990 -0.2600 -0.1880 -0.0200 -0.0200 -0.0180 "
                                  "0.0490 -0.0500 0.0590 1.1200";
constexpr const char* kI9300Preset = "samsung GT-I9300 4.0 8.0880 0.5790 1.0500 0.1990 -0.2600 -0.1880 -0.0200 "
                                     "-0.0200 -0.0180 0.0490 -0.0500 0.0590 1.1200";
constexpr const char* kI9100Preset = "samsung GT-I9100 4.0 0.0000 0.7200 1.0900 -0.2200 -0.2400 -0.1100 0.0000 "
                                     "0.0000 0.0000 0.1390 0.0000 0.1090 0.9790";
constexpr const char* kDisabled = "disabled";

// Model texts per preset group, in the order they are tested. "I337M" comes
// before "I337" and group 2 before group 3, so the first hit decides.
constexpr const char* kGroup1[] = {"I535", "L720", "I337M", "I337", "i9500", "i9505", "M919", "T919", "i545"};
constexpr const char* kGroup2[] = {"I9300", "Samsung M0", "I9305", "c1ktt",  "m0skt", "I939",         "c1lgt",
                                   "c1skt", "N7000",      "SC-06D", "R530",  "I747",  "T999",         "L710",
                                   "Galaxy Nexus", "N7100", "N7105", "i605", "R950",  "I317",         "T889",
                                   "E250S", "I717",       "SC-05D", "T879",  "E160"};
constexpr const char* kGroup3[] = {"I9100", "i9100", "I9105", "M250",  "D710",  "i9101",  "I9108",
                                   "i9210", "I727",  "SC-03D", "T989", "E110",  "R760",   "R930",
                                   "I777",  "I997",  "SC-02E", "P6800", "P6810", "E150S"};

template <std::size_t N>
bool NameContainsAny(const char* name, const char* const (&texts)[N])
{
    for (const char* text : texts) {
        if (std::strstr(name, text) != nullptr)
            return true;
    }
    return false;
}

const char* PresetFor(const char* name)
{
    if (NameContainsAny(name, kGroup1))
        return kS4Preset;
    if (NameContainsAny(name, kGroup2))
        return kI9300Preset;
    if (blackberryForceColorCorrection || NameContainsAny(name, kGroup3))
        return kI9100Preset;
    return kDisabled;
}

// "%f" of one field, read in the C locale whatever the user's locale is, so
// that a decimal comma locale does not cut "0.6" to 0.
bool ReadFloat(const std::string& field, float& value)
{
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = cLocale != nullptr ? ::uselocale(cLocale) : static_cast<locale_t>(nullptr);
    const bool read = std::sscanf(field.c_str(), "%f", &value) == 1;
    if (previous != nullptr)
        ::uselocale(previous);
    return read && std::isfinite(value);
}

using Matrix3 = std::array<std::array<double, 3>, 3>;

Matrix3 Multiply(const Matrix3& a, const Matrix3& b)
{
    Matrix3 product{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                product[r][c] += a[r][k] * b[k][c];
    return product;
}

Matrix3 Transposed(const Matrix3& m)
{
    Matrix3 t{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t[r][c] = m[c][r];
    return t;
}

Matrix3 RotationX(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return Matrix3{{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}

Matrix3 RotationY(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return Matrix3{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}

Matrix3 RotationZ(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return Matrix3{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

} // namespace

bool ColorCorrection::SelectPreset()
{
    brum::App* app = brum::App::GetInstance();
    const char* name = app != nullptr ? app->GetDeviceName() : nullptr;
    std::snprintf(colorCorrectionBuffer, sizeof(colorCorrectionBuffer), "%s", PresetFor(name != nullptr ? name : ""));
    brum::Println("colorCorrectionBuffer %s", colorCorrectionBuffer);
    return std::strstr(colorCorrectionBuffer, kDisabled) == nullptr;
}

zanith::core::CMatrix4 ColorCorrection::ComputeMatrix()
{
    if (std::strstr(colorCorrectionBuffer, kDisabled) != nullptr)
        return zanith::core::CMatrix4();
    // Manufacturer, model and version, then p0 to p12.
    const std::vector<std::string> fields = SplitString(colorCorrectionBuffer, " ", true);
    Parameters p{};
    if (fields.size() < 3 + p.size())
        return zanith::core::CMatrix4();
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (!ReadFloat(fields[3 + i], p[i]))
            return zanith::core::CMatrix4();
    }
    return BuildMatrix(p);
}

zanith::core::CMatrix4 ColorCorrection::BuildMatrix(const Parameters& p)
{
    constexpr double kPi = 3.14159265358979323846;
    // These two turn the grey axis (1, 1, 1) onto z; the hue turns about z.
    // The turn is applied as the identity plus the turned-back change of the
    // z rotation: the same matrix, but exact where the change is zero, so the
    // neutral preset gives exactly the identity (a plain product of the
    // rotations leaves rounding noise off the diagonal).
    const Matrix3 toZ = Multiply(RotationY(-0.6154797), RotationX(kPi / 4.0));
    Matrix3 turn = RotationZ(p[0] * kPi / 180.0);
    for (int d = 0; d < 3; ++d)
        turn[d][d] -= 1.0;
    Matrix3 hue = Multiply(Transposed(toZ), Multiply(turn, toZ));
    for (int d = 0; d < 3; ++d)
        hue[d][d] += 1.0;

    const double weights[3] = {0.3086, 0.6094, 0.082};
    Matrix3 scale{};
    Matrix3 saturation{};
    for (int c = 0; c < 3; ++c) {
        scale[c][c] = p[12] + p[9 + c];
        const double s = p[1] + p[3 + c];
        for (int j = 0; j < 3; ++j)
            saturation[c][j] = (1.0 - s) * weights[j] + (j == c ? s : 0.0);
    }
    const Matrix3 linear = Multiply(saturation, Multiply(scale, hue));

    // Column-major for column vectors: element 4 * column + row.
    zanith::core::CMatrix4 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[4 * c + r] = static_cast<float>(linear[r][c]);
    for (int c = 0; c < 3; ++c)
        m[12 + c] = p[2] + p[6 + c] - 1.0f;
    return m;
}
