/*
 * Steps a set of particle records with plain loops, for timing beside the particle system. Each
 * step adds the births that are due, ages the records, removes the dead and then moves and sorts
 * the rest. Births come before ageing, so a newborn starts with a time shift that the full step
 * then makes up for. The random draws share one generator state, so adding, dropping or reordering
 * a draw changes every value after it. What is left over from the birth count and the last corner
 * of the emitter box are carried from step to step.
 */
#pragma once

// A particle system step written as one plain loop per pass over an array of
// particle records: the same models' arithmetic as the particle system (its
// births with their random draws, ageing, compaction, the per-step passes and
// the back-to-front sort), without curves, forces or noise generators, which
// the benchmarks that use it leave unset. The peer of a system step set up
// with the same parameters.

#include "zanith/core/CMatrix4.h"
#include "zanith/core/vector3d.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace particlebench {

using zanith::core::CMatrix4;
using zanith::core::vector3df;

// The parameters the models read, with the particle system's defaults. Kept in
// memory so that the loop multiplies by them as the models do rather than
// folding them away.
struct SPlainParameters
{
    float birthRate = 1.f, rateScale = 1.f, rateVariation = 0.f;
    std::size_t maxParticles = 1;
    // The life variation is the full width of the spread: 2 with a variation of 1 gives lives from
    // 1.5 to 2.5. The size, speed and spin variations are amplitudes to either side.
    float lifeTime = 0.f, lifeVariation = 0.f;
    std::uint32_t color = 0xFFFFFFFFu;
    // Amplitudes for hue in degrees, then saturation, value and alpha on a scale of 0 to 1.
    float colorVariation[4] = {0.f, 0.f, 0.f, 0.f};
    vector3df size{1.f, 1.f, 1.f}, sizeVariation{0.f, 0.f, 0.f}, sizeScale{1.f, 1.f, 1.f};
    // A box domain of the default 2 x 2 x 2.
    float boxWidth = 2.f, boxHeight = 2.f, boxDepth = 2.f;
    // With both left at zero each particle gets a random direction.
    vector3df direction{0.f, 0.f, 0.f}, directionVariation{0.f, 0.f, 0.f};
    float speed = 0.f, speedVariation = 0.f, speedScale = 0.f;
    float randomFactor = 0.f, randomFactorVariation = 0.f, randomScale = 1.f;
    // A change time of zero means the wandering direction is never redrawn after birth.
    float randomChangeTime = 0.f, randomness = 0.f;
    // Spin speeds are in degrees a second; the angle they add to is in radians.
    float spinSpeed = 0.f, spinSpeedVariation = 0.f, spinScale = 0.f;
    vector3df axis{0.f, 0.f, 0.f}, axisVariation{0.f, 0.f, 0.f}, pivot{0.f, 0.f, 0.f};
    // Null: no world matrix, the emitter at the origin.
    const CMatrix4* world = nullptr;
};

// A particle record with the fields the models write.
struct SPlainParticle
{
    vector3df position, velocity, direction;
    float speedFactor;
    std::uint32_t color;
    float textureRect[4];
    // The age is a fraction of the life, not seconds: a particle is dead from 1 on.
    float age, lifeTime;
    // baseSize is the size drawn at birth and size the scaled one; the pivot is scaled by their
    // ratio.
    vector3df size, baseSize;
    float spinSpeed, spinAngle;
    vector3df spinAxis;
    float spinBaseSpeed;
    vector3df pivot;
    float motionRandomFactor;
    vector3df motionRandomDirection;
    float cameraDistanceSq;
};

// The minimal standard generator, in the same steps as the system's.
inline float draw(std::int32_t& state)
{
    // Computes 48271 * state mod 2147483647 without leaving 32 bits, as 2147483647 = 44488 * 48271
    // + 3399. From 123456789, hi is 2775 and lo 2589, so next is 124973619 - 9432225 = 115541394,
    // and the draw about 0.054. A state of zero would stay zero.
    const std::int32_t hi = state / 44488;
    const std::int32_t lo = state % 44488;
    std::int32_t next = 48271 * lo - 3399 * hi;
    if (next < 0)
        next += 2147483647;
    state = next;
    return static_cast<float>(static_cast<double>(next) * 4.656612875245797e-10);
}

// Maps a draw onto -amplitude to +amplitude: 0.75 with 30 gives 15. A zero amplitude still uses up
// a draw.
inline float variation(std::int32_t& state, float amplitude) { return -amplitude + draw(state) * 2.f * amplitude; }

inline vector3df centredDraws(std::int32_t& state)
{
    // Drawn in separate declarators to fix their order, which the arguments of a call would leave
    // open.
    const float a = draw(state), b = draw(state), c = draw(state);
    return vector3df(a - 0.5f, b - 0.5f, c - 0.5f);
}

// A pivot of 0.5 on a particle grown from 2 to 3 becomes 0.75. A zero base size gives 0 instead of
// a division by zero.
inline float pivotRatio(float pivot, float size, float base) { return base != 0.f ? pivot * size / base : 0.f; }

inline float clamped(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

inline std::uint32_t toByte(float value)
{
    // Truncates rather than rounds, so 0.5 becomes 127. Values above 1 are capped before the
    // conversion so that they cannot spill into the next channel.
    return value > 0.f ? static_cast<std::uint32_t>(std::min(value, 1.f) * 255.f) : 0u;
}

// The base colour varied in hue, saturation, value and alpha by four draws.
inline std::uint32_t variedColor(const SPlainParameters& m, std::int32_t& random)
{
    const float r = static_cast<float>(m.color & 0xFF) * 0.003921569f;
    const float g = static_cast<float>((m.color >> 8) & 0xFF) * 0.003921569f;
    const float b = static_cast<float>((m.color >> 16) & 0xFF) * 0.003921569f;
    const float a = static_cast<float>(m.color >> 24) * 0.003921569f;
    const float mx = std::max(r, std::max(g, b));
    const float mn = std::min(r, std::min(g, b));
    float h = 0.f;
    // Greys have no hue and would divide by zero here, so they keep 0.
    if (mx != mn) {
        // The largest channel picks the third of the colour circle: (1, 0.5, 0) gives 60 * 0.5 =
        // 30 degrees. Red with more blue than green comes out negative and is brought round by
        // 360.
        h = r == mx ? 60.f * (g - b) / (mx - mn)
                    : (g == mx ? 60.f * ((b - r) / (mx - mn) + 2.f) : 60.f * ((r - g) / (mx - mn) + 4.f));
        if (h < 0.f)
            h += 360.f;
    }
    const float s = mx != 0.f ? (mx - mn) / mx : 0.f;
    float q[4];
    // The four draws are made even where an amplitude is zero, so a varied colour always uses up
    // the same number.
    for (float& each : q)
        each = draw(random);
    const float* amplitude = m.colorVariation;
    // The hue stops at the ends of its range instead of wrapping: 10 with amplitude 20 and a draw
    // of 0 gives -10, held at 0.
    const float h2 = clamped(h - amplitude[0] + 2.f * amplitude[0] * q[0], 0.f, 360.f);
    const float s2 = clamped(s - amplitude[1] + 2.f * amplitude[1] * q[1], 0.f, 1.f);
    const float v2 = clamped(mx - amplitude[2] + 2.f * amplitude[2] * q[2], 0.f, 1.f);
    const float a2 = clamped(a - amplitude[3] + 2.f * amplitude[3] * q[3], 0.f, 1.f);
    const float sector = h2 * 0.016666668f;
    const float i = std::floor(sector);
    const float f = sector - i;
    const float p = v2 * (1.f - s2), qv = v2 * (1.f - f * s2), u = v2 * (1.f - (1.f - f) * s2);
    float rgb[3];
    // A hue of 360 lands in sector 6 and takes the default case, where the fraction of 0 makes it
    // the same red as hue 0.
    switch (i >= 0.f && i < 6.f ? static_cast<int>(i) : 0) {
    case 1: rgb[0] = qv, rgb[1] = v2, rgb[2] = p; break;
    case 2: rgb[0] = p, rgb[1] = v2, rgb[2] = u; break;
    case 3: rgb[0] = p, rgb[1] = qv, rgb[2] = v2; break;
    case 4: rgb[0] = u, rgb[1] = p, rgb[2] = v2; break;
    case 5: rgb[0] = v2, rgb[1] = p, rgb[2] = qv; break;
    default: rgb[0] = v2, rgb[1] = u, rgb[2] = p; break;
    }
    return toByte(rgb[0]) | toByte(rgb[1]) << 8 | toByte(rgb[2]) << 16 | toByte(a2) << 24;
}

class PlainParticleStep
{
public:
    explicit PlainParticleStep(const SPlainParameters& parameters) : m(parameters)
    {
        // Letting the address escape keeps the compiler from folding the parameters into the loops
        // as constants.
        benchmark::DoNotOptimize(&m);
        // Room for the largest count up front, so that no step has to reallocate.
        particles.reserve(m.maxParticles);
        corner = vector3df(-m.boxWidth / 2.f, -m.boxHeight / 2.f, -m.boxDepth / 2.f);
    }

    void step(float dt)
    {
        const CMatrix4 identity;
        const CMatrix4& world = m.world ? *m.world : identity;
        if (m.world)
            worldScale = vector3df(axisLength(world, 0), axisLength(world, 4), axisLength(world, 8));
        generate(dt, world);
        age(dt);
        compact();
        update(dt);
    }

    std::vector<SPlainParticle> particles;

private:
    static float axisLength(const CMatrix4& w, unsigned first)
    {
        return std::sqrt(w[first] * w[first] + w[first + 1] * w[first + 1] + w[first + 2] * w[first + 2]);
    }

    void generate(float dt, const CMatrix4& world)
    {
        // The fraction of a birth left over is carried on. At 500 a second and 1/30 s, 16.67 gives
        // 16 births, then 17.33 gives 17 and 17.0 gives 17: 50 in three steps.
        const float base = carry + m.birthRate * m.rateScale * dt;
        const float extra = m.rateVariation * dt * (2.f * draw(random) - 1.f);
        // The two parts are truncated separately and the sum may be zero or negative; the
        // difference stays in carry for the next step.
        const std::int64_t n = static_cast<std::int64_t>(base) + static_cast<std::int64_t>(extra);
        carry = base + extra - static_cast<float>(n);
        const std::size_t before = particles.size();
        std::size_t target = n > 0 ? before + static_cast<std::size_t>(n) : before;
        // carry has already been reduced by the full count, so births cut off here are not made up
        // later.
        if (target > m.maxParticles)
            target = m.maxParticles;
        particles.resize(target);
        // Taken after the resize, which may move the array.
        SPlainParticle* const born = particles.data() + before;
        SPlainParticle* const end = particles.data() + particles.size();
        const std::size_t newborns = target - before;
        // Nothing to set up, and the interval below would divide by zero.
        if (newborns == 0)
            return;
        const float interval = dt / static_cast<float>(newborns);

        // Spreads the births over the step. With dt 0.1 and four births the shifts are -0.075,
        // -0.05, -0.025 and 0 s; ageing by the full step then leaves ages of 0.025, 0.05, 0.075
        // and 0.1 s.
        float lifeShift = interval - dt;
        for (SPlainParticle* p = born; p != end; ++p) {
            p->lifeTime = m.lifeTime + (draw(random) - 0.5f) * m.lifeVariation;
            p->age = 0.f;
            if (p->lifeTime != 0.f) {
                p->age = lifeShift / p->lifeTime;
                lifeShift += interval;
            }
            // A life of zero or less is marked dead at once: an age of 2 makes compact remove it
            // in this step, and the negative life keeps age from dividing by it.
            if (!(p->lifeTime > 0.f)) {
                p->age = 2.f;
                p->lifeTime = -1.f;
            }
        }

        const bool plainColor = m.colorVariation[0] == 0.f && m.colorVariation[1] == 0.f &&
                                m.colorVariation[2] == 0.f && m.colorVariation[3] == 0.f;
        for (SPlainParticle* p = born; p != end; ++p) {
            p->textureRect[0] = p->textureRect[1] = 0.f;
            p->textureRect[2] = p->textureRect[3] = 1.f;
            p->color = plainColor ? m.color : variedColor(m, random);
        }

        // Indexing from X relies on X, Y and Z lying next to each other in the vector.
        const float* size = &m.size.X;
        const float* sizeVariation = &m.sizeVariation.X;
        for (SPlainParticle* p = born; p != end; ++p) {
            float* b = &p->baseSize.X;
            for (int i = 0; i < 3; ++i)
                b[i] = (size[i] - sizeVariation[i]) + 2.f * sizeVariation[i] * draw(random);
            p->size = p->baseSize * m.sizeScale;
        }

        // The box follows the world matrix; births spread from where it stood.
        vector3df edges[3] = {{m.boxWidth, 0.f, 0.f}, {0.f, m.boxHeight, 0.f}, {0.f, 0.f, m.boxDepth}};
        if (m.world) {
            // The old corner has to be saved before it is replaced, because the births are spread
            // between the two.
            previousCorner = corner;
            corner = world.transformVect(vector3df(-m.boxWidth / 2.f, -m.boxHeight / 2.f, -m.boxDepth / 2.f));
            for (vector3df& edge : edges)
                edge = world.rotateVect(edge);
        }
        // Four births take 0.25, 0.5, 0.75 and 1 of the way, so the last one starts from the box's
        // present place.
        const float fractionStep = 1.f / static_cast<float>(newborns);
        float fraction = 0.f;
        for (SPlainParticle* p = born; p != end; ++p) {
            fraction += fractionStep;
            const float u1 = draw(random), u2 = draw(random), u3 = draw(random);
            p->position = previousCorner + (corner - previousCorner) * fraction + edges[0] * u1 + edges[1] * u2 +
                          edges[2] * u3;
        }

        // One draw for the whole batch: particles born in the same step share their wandering
        // strength.
        const float batch = 2.f * m.randomFactorVariation * (draw(random) - 0.5f);
        const bool randomDirection = isZero(m.direction) && isZero(m.directionVariation);
        float shift = interval - dt;
        for (SPlainParticle* p = born; p != end; ++p) {
            const float speedVariation = m.speedVariation != 0.f ? variation(random, m.speedVariation) : 0.f;
            vector3df d;
            if (randomDirection) {
                d = centredDraws(random).normalize();
            } else {
                const float x = variation(random, m.directionVariation.X);
                const float y = variation(random, m.directionVariation.Y);
                const float z = variation(random, m.directionVariation.Z);
                // Only a set direction is turned with the world matrix; random ones are used as
                // drawn.
                d = world.rotateVect(m.direction + vector3df(x, y, z));
                d.normalize();
            }
            p->direction = d;
            p->velocity = d * (m.speed + speedVariation);
            p->motionRandomFactor = m.randomFactor + batch;
            p->motionRandomDirection = centredDraws(random);
            // Moves the particle back by the part of the step before its birth, the first of four
            // by 0.075 s. With a speed scale of 1, the full move in update then leaves it 0.025 s
            // of travel.
            p->position += p->velocity * shift;
            shift += interval;
        }

        const float* axis = &m.axis.X;
        const float* axisVariation = &m.axisVariation.X;
        for (SPlainParticle* p = born; p != end; ++p) {
            float spinVariation = 0.f;
            if (m.spinSpeedVariation != 0.f)
                spinVariation = 2.f * m.spinSpeedVariation * draw(random) - m.spinSpeedVariation;
            p->spinBaseSpeed = m.spinSpeed + spinVariation;
            p->spinSpeed = p->spinBaseSpeed * m.spinScale;
            p->pivot = scaledPivot(*p);
            // A draw can round to 1, and fmod then turns the full circle into 0.
            p->spinAngle = std::fmod(draw(random) * 6.2831855f, 6.2831855f);
            vector3df spinAxis;
            for (int i = 0; i < 3; ++i)
                (&spinAxis.X)[i] = (axis[i] - axisVariation[i]) + 2.f * axisVariation[i] * draw(random);
            p->spinAxis = spinAxis.normalize();
        }
    }

    void age(float dt)
    {
        for (SPlainParticle& p : particles)
            if (p.lifeTime > 0.f)
                p.age += dt / p.lifeTime;
    }

    // The dead swapped out for the live at the back, as the system compacts.
    void compact()
    {
        SPlainParticle* front = particles.data();
        SPlainParticle* last = front + particles.size();
        std::size_t live = particles.size();
        // Records before front are live and those from last on are dead. For dead A, live B, dead
        // C, live D, A swaps with D, B is passed and C finds no live partner, leaving D, B. The
        // order is lost, which the later sort makes good.
        while (front != last) {
            if (front->age < 1.f) {
                ++front;
                continue;
            }
            --live;
            SPlainParticle* back = last - 1;
            while (back != front && !(back->age < 1.f)) {
                --live;
                --back;
            }
            // No live record is left behind this dead one, and live has already been lowered for
            // each dead record found.
            if (back == front)
                break;
            std::swap(*front, *back);
            last = back;
            ++front;
        }
        particles.resize(live);
    }

    void update(float dt)
    {
        // Starts inside out, so that the first particle sets both corners.
        vector3df low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
        const vector3df camera(0.f, 0.f, 0.f);
        for (SPlainParticle& p : particles) {
            p.speedFactor = m.speedScale;
            p.position += p.velocity * (p.speedFactor * dt);
            if (m.randomChangeTime != 0.f) {
                const float seconds = p.lifeTime * p.age;
                // True when this step crossed a multiple of the change time. With 0.25 and a step
                // of 1/30, 0.26 s gives 1 and 0.227 s gives 0, so the direction changes.
                if (std::trunc(seconds / m.randomChangeTime) != std::trunc((seconds - dt) / m.randomChangeTime)) {
                    // Added to the old direction, so a small randomness bends the path and a large
                    // one nearly replaces it.
                    p.motionRandomDirection += centredDraws(random) * m.randomness;
                    p.motionRandomDirection.normalize();
                }
            }
            p.position += p.motionRandomDirection * (m.randomScale * p.motionRandomFactor * dt);
            p.pivot = scaledPivot(p);
            p.spinSpeed = p.spinBaseSpeed * m.spinScale;
            // Degrees to radians: 90 degrees a second over 1/30 s adds 3 degrees, about 0.052.
            p.spinAngle += dt * 0.017453292f * p.spinSpeed;
            p.cameraDistanceSq = p.position.getDistanceFromSQ(camera);
            for (const vector3df& c : {p.position - p.size, p.position + p.size}) {
                low = vector3df(std::min(low.X, c.X), std::min(low.Y, c.Y), std::min(low.Z, c.Z));
                high = vector3df(std::max(high.X, c.X), std::max(high.Y, c.Y), std::max(high.Z, c.Z));
            }
        }
        // Farthest first. Squared distances sort in the same order as distances and save the
        // square root.
        std::sort(particles.begin(), particles.end(), [](const SPlainParticle& a, const SPlainParticle& b) {
            return a.cameraDistanceSq > b.cameraDistanceSq;
        });
        // Nothing else reads the bounding box, so without these two calls the compiler could drop
        // its computation.
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(high);
    }

    static bool isZero(const vector3df& v) { return v.X == 0.f && v.Y == 0.f && v.Z == 0.f; }

    vector3df scaledPivot(const SPlainParticle& p) const
    {
        return vector3df(pivotRatio(m.pivot.X, p.size.X, p.baseSize.X), pivotRatio(m.pivot.Y, p.size.Y, p.baseSize.Y),
                         pivotRatio(m.pivot.Z, p.size.Z, p.baseSize.Z));
    }

    SPlainParameters m;
    vector3df corner, previousCorner{0.f, 0.f, 0.f};
    vector3df worldScale{1.f, 1.f, 1.f};
    // The generator's state, the same at the start of each instance, so runs with equal parameters
    // and steps repeat exactly.
    std::int32_t random = 123456789;
    float carry = 0.f;
};

} // namespace particlebench
