/*
 * Sets the look of particles at birth and over their life. initParticles picks an atlas rectangle,
 * mirrors it and sets a colour, drawing from one shared random state, so a change in the order or
 * number of draws changes every later result. updateParticles then evaluates the curves that are
 * readable, and a readable colour curve replaces the birth colour. The consecutive frame counter
 * is kept between calls.
 */
#include "zanith/collada/particlesystem/CParticleSystemColorModel.h"

#include "zanith/collada/particlesystem/minstdNext.h"
#include "zanith/collada/particlesystem/particleCurves.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace zanith {
namespace collada {
namespace ps {

namespace {

float clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

// A channel in [0, 1] as a byte; values from a file may be out of range or NaN.
std::uint32_t toByte(float value)
{
    // NaN fails the comparison and gives 0. The product is truncated, not rounded: 0.5 becomes
    // 127.
    return value > 0.f ? static_cast<std::uint32_t>(std::min(value, 1.f) * 255.f) : 0u;
}

void mirror(std::int64_t flip, std::int32_t& state, float& a, float& b)
{
    // Only -1 consumes a random number; 1 swaps without a draw and other values do nothing.
    // Swapping two opposite edges mirrors the frame but keeps its area.
    if (flip == 1 || (flip == -1 && minstdNext(state) >= 0.5f))
        std::swap(a, b);
}

// The curve's time for a particle: its age, or with a period, the part of
// the current cycle it has run.
float cycleFactor(const SParticle& p, float period)
{
    // Written as a negation so that a NaN period also falls back to the age.
    if (!(period > 0.f))
        return p.age;
    // Age is a fraction of the life. With a life of 4, an age of 0.75 and a period of 2, 1.5
    // cycles have run and the result is 0.5.
    const float cycles = p.lifeTime * p.age / period;
    return cycles - std::trunc(cycles);
}

} // namespace

CParticleSystemColorModel::~CParticleSystemColorModel() = default;

// Converts the birth colour to hue, saturation and value, moves each of them and alpha by a random
// amount within its amplitude, and converts back. The time matters only for smooth variation.
video::SColor CParticleSystemColorModel::varyColor(float time)
{
    const float r = static_cast<float>(m_Color.getRed()) * 0.003921569f;
    const float g = static_cast<float>(m_Color.getGreen()) * 0.003921569f;
    const float b = static_cast<float>(m_Color.getBlue()) * 0.003921569f;
    const float a = static_cast<float>(m_Color.getAlpha()) * 0.003921569f;
    const float mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const float mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    float h = 0.f;
    // A grey has no hue; keeping 0 avoids a division by zero. Pure green gives 60 * (0 + 2) = 120.
    if (mx != mn) {
        if (r == mx)
            h = 60.f * (g - b) / (mx - mn);
        else if (g == mx)
            h = 60.f * ((b - r) / (mx - mn) + 2.f);
        else
            h = 60.f * ((r - g) / (mx - mn) + 4.f);
        // Reds with more blue than green come out negative: red 1, green 0, blue 0.5 gives -30,
        // which becomes 330.
        if (h < 0.f)
            h += 360.f;
    }
    const float s = mx != 0.f ? (mx - mn) / mx : 0.f;
    const float v = mx;

    const float* amplitude = m_ColorVariation;
    const float* frequency = m_ColorVariationFrequency;
    // One non-zero frequency switches all four channels to smooth variation, and then the shared
    // random state is not advanced here.
    const bool plain = frequency[0] == 0.f && frequency[1] == 0.f && frequency[2] == 0.f && frequency[3] == 0.f;
    float q[4];
    for (std::uint16_t i = 0; i < 4; ++i)
        q[i] = plain ? minstdNext(m_RandomState) : m_SmoothRandom.get(12 + i, frequency[i], time);
    // Maps a draw from 0 to 1 onto the value plus or minus the amplitude: hue 30, amplitude 20 and
    // a draw of 0.75 give 40. Hue is clamped, not wrapped, so 350 moved by 20 stops at 360.
    const float h2 = clamp(h - amplitude[0] + 2.f * amplitude[0] * q[0], 0.f, 360.f);
    const float s2 = clamp(s - amplitude[1] + 2.f * amplitude[1] * q[1], 0.f, 1.f);
    const float v2 = clamp(v - amplitude[2] + 2.f * amplitude[2] * q[2], 0.f, 1.f);
    const float a2 = clamp(a - amplitude[3] + 2.f * amplitude[3] * q[3], 0.f, 1.f);

    // Splits the hue circle into six sectors of 60 degrees. Hue 90 is 1.5, so sector 1 with f =
    // 0.5; at full saturation and value that yields red 0.5, green 1, blue 0.
    const float sector = h2 * 0.016666668f;
    const float i = std::floor(sector);
    const float f = sector - i;
    const float p = v2 * (1.f - s2);
    const float qv = v2 * (1.f - f * s2);
    const float u = v2 * (1.f - (1.f - f) * s2);
    float rgb[3];
    // A hue of exactly 360 is the hue 0 (red), and so is a hue that is not a
    // number (variations from a file can make one).
    switch (i >= 0.f && i < 6.f ? static_cast<int>(i) : 0) {
    case 1: rgb[0] = qv, rgb[1] = v2, rgb[2] = p; break;
    case 2: rgb[0] = p, rgb[1] = v2, rgb[2] = u; break;
    case 3: rgb[0] = p, rgb[1] = qv, rgb[2] = v2; break;
    case 4: rgb[0] = u, rgb[1] = p, rgb[2] = v2; break;
    case 5: rgb[0] = v2, rgb[1] = p, rgb[2] = qv; break;
    default: rgb[0] = v2, rgb[1] = u, rgb[2] = p; break;
    }
    return video::SColor(toByte(rgb[0]), toByte(rgb[1]), toByte(rgb[2]), toByte(a2));
}

void CParticleSystemColorModel::initParticles(SParticle* first, SParticle* last)
{
    // The fields are corrected in place, since both are divisors below and a file or a caller may
    // have set them to 0 or less.
    if (m_FrameColumns < 1)
        m_FrameColumns = 1;
    if (m_FrameRows < 1)
        m_FrameRows = 1;
    const std::int64_t columns = m_FrameColumns;
    const std::int64_t rows = m_FrameRows;
    const std::int64_t frames = rows * columns;
    const bool noVariation = m_ColorVariation[0] == 0.f && m_ColorVariation[1] == 0.f &&
                             m_ColorVariation[2] == 0.f && m_ColorVariation[3] == 0.f;
    // Birth times are spread over the step: t starts at the step's beginning and advances before
    // each particle, so that smooth variation differs between newborns of one step.
    float t = m_Time - m_DeltaTime;
    for (SParticle* p = first; p != last; ++p) {
        t += m_BirthInterval;
        float* rect = p->textureRect;
        if (frames > 1) {
            std::int64_t frame;
            if (m_RandomFrame == -1) {
                // A draw of exactly 1 would name the frame past the last.
                frame = static_cast<std::int64_t>(static_cast<float>(frames) * minstdNext(m_RandomState));
                if (frame >= frames)
                    frame = frames - 1;
            } else {
                // A negative counter counts as frame 0, and the counter restarts before it could
                // overflow.
                frame = (m_NextFrame < 0 ? 0 : m_NextFrame) % frames;
                m_NextFrame = m_NextFrame < 0x7FFFFFFF ? m_NextFrame + 1 : 0;
            }
            // Frames run row by row. In an atlas of 4 columns and 2 rows, frame 6 is column 2, row
            // 1, with the rectangle 0.5, 0.5, 0.75, 1.
            const std::int64_t column = frame % columns;
            const std::int64_t row = frame / columns;
            rect[0] = static_cast<float>(column) / static_cast<float>(columns);
            rect[1] = static_cast<float>(row) / static_cast<float>(rows);
            rect[2] = static_cast<float>(column + 1) / static_cast<float>(columns);
            rect[3] = static_cast<float>(row + 1) / static_cast<float>(rows);
        }
        mirror(m_FlipU, m_RandomState, rect[0], rect[2]);
        mirror(m_FlipV, m_RandomState, rect[1], rect[3]);
        p->color = noVariation ? m_Color : varyColor(t);
    }
}

void CParticleSystemColorModel::updateParticles(SParticle* first, SParticle* last, const video::SColor&)
{
    const SFactorCurve transform(*this, m_TextureTransformCurve, true);
    const SFactorCurve color(*this, m_ColorCurve, true);
    if (!transform.readable && !color.readable)
        return;
    for (SParticle* p = first; p != last; ++p) {
        if (transform.readable) {
            float value[8] = {};
            transform.getValue(cycleFactor(*p, m_TextureTransformPeriod), value);
            const float c = std::cos(value[2]);
            const float s = std::sin(value[2]);
            float* m = p->textureMatrix;
            // Two rows of three: a rotation whose first row is scaled by value[3] and second by
            // value[4], each ending in its offset. The angle is in radians, as std::cos takes it.
            m[0] = c * value[3];
            m[1] = -s * value[3];
            m[2] = value[0];
            m[3] = s * value[4];
            m[4] = c * value[4];
            m[5] = value[1];
        }
        if (color.readable) {
            std::uint8_t value[32] = {};
            color.getValue(cycleFactor(*p, m_ColorPeriod), value);
            // The first bytes of the curve's value are the packed colour; copying them avoids
            // reading the byte buffer through another type.
            std::memcpy(&p->color.color, value, sizeof p->color.color);
        }
    }
}

// Callers get an untyped address and must use the field's exact type: the frame and flip modes are
// 64 bits wide, the atlas counts 32.
void* CParticleSystemColorModel::getParameterAddress(std::uint32_t id)
{
    switch (id) {
    case 22: return &m_TextureTransformCurve;
    case 23: return &m_TextureTransformPeriod;
    case 24: return &m_ColorCurve;
    case 25: return &m_ColorPeriod;
    case 26: return &m_Color;
    case 27: return &m_ColorVariation;
    case 28: return &m_ColorVariationFrequency;
    case 29: return &m_FrameColumns;
    case 30: return &m_FrameRows;
    case 31: return &m_RandomFrame;
    case 32: return &m_FlipU;
    case 33: return &m_FlipV;
    default: return nullptr;
    }
}

} // namespace ps
} // namespace collada
} // namespace zanith
