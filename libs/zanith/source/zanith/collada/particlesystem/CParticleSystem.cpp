/*
 * Steps a particle effect by running its models in a fixed order over one shared particle array.
 * An update first gathers time until the level-of-detail threshold is met, then generates
 * newborns, initialises them, ages everything, removes the dead and lets the remaining models work
 * on the survivors. The manager is told when the system gains its first live particles or loses
 * its last. Both update and reset hold the busy mark throughout, since they change storage that a
 * reclaim may free.
 */
#include "zanith/collada/particlesystem/CParticleSystem.h"

#include "zanith/collada/particlesystem/CParticleSystemManager.h"
#include "zanith/collada/particlesystem/matrixAxisLength.h"
#include "zanith/collada/particlesystem/minstdNext.h"
#include "zanith/collada/particlesystem/particleCurves.h"
#include "zanith/os/rand15.h"

#include <cmath>
#include <thread>
#include <utility>

namespace zanith {
namespace collada {
namespace ps {

std::vector<std::int32_t> CParticleSystem::ParameterOffsets;

namespace {

// Holds a system's busy mark for the length of a step or a reset, waiting out
// a reclaim that is freeing the system's storage at that moment.
struct SBusy
{
    explicit SBusy(std::atomic<bool>& flag) : m_flag(flag)
    {
        // The acquire here pairs with the release in the destructor, so the new holder sees all
        // that the last one wrote. The mark is not recursive: taking it twice on one thread would
        // spin for ever.
        while (m_flag.exchange(true, std::memory_order_acquire))
            std::this_thread::yield();
    }
    ~SBusy() { m_flag.store(false, std::memory_order_release); }
    std::atomic<bool>& m_flag;
};

} // namespace

void* CParticleSystem::operator new(std::size_t size)
{
    void* memory = memory::allocate(size);
    if (!memory)
        throw std::bad_alloc(); // as the global operator new would
    return memory;
}

void CParticleSystem::operator delete(void* pointer) { memory::release(pointer); }

CParticleSystem::~CParticleSystem() = default;

void CParticleSystem::updateLod()
{
    if (!m_WorldMatrix)
        return;
    const core::CMatrix4& w = *m_WorldMatrix;
    // The scale is refreshed before the level-of-detail checks, so it stays current even when
    // those are switched off by equal distances.
    m_WorldScale = core::vector3df(getMatrixAxisLength(w, 0), getMatrixAxisLength(w, 4), getMatrixAxisLength(w, 8));
    if (m_LodNearDistance == m_LodFarDistance || !m_CameraMatrix)
        return;
    const core::CMatrix4& v = *m_CameraMatrix;
    // Recovers the camera's position from the view matrix by rotating its translation back and
    // negating it. With no rotation and a translation of (0, 0, -10) the camera is at (0, 0, 10).
    const core::vector3df camera(v[3] - (v[12] * v[0] + v[13] * v[1] + v[14] * v[2]),
                                 v[7] - (v[12] * v[4] + v[13] * v[5] + v[14] * v[6]),
                                 v[11] - (v[12] * v[8] + v[13] * v[9] + v[14] * v[10]));
    const core::vector3df d = w.getTranslation() - camera;
    const float distance = std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z);
    // With near 10 and far 30, a distance of 20 gives 0.5. Only the lower end is clamped, so a
    // distance of 50 gives 2.
    const float factor = (distance - m_LodNearDistance) / (m_LodFarDistance - m_LodNearDistance);
    m_LodFactor = factor >= 0.f ? factor : 0.f; // also 0 for a factor that is not a number
}

// Gives the time that must gather before a step runs, read from a curve at the level-of-detail
// factor. Without a readable curve it is -1, which gathered time does not fall below, so every
// update steps.
float CParticleSystem::getStepThreshold()
{
    if (!m_UpdateRateLod || !m_AnimationBlock)
        return -1.f;
    const SAnimationAccessor curve = getAccessor(*this, m_UpdateRateLod);
    if (!isCurveReadable(curve))
        return -1.f;
    return getCurveFloat(curve, getCurveLength(curve) * m_LodFactor);
}

// Fills each dead slot from the front with the last live particle from the back, so order is not
// kept. Ages 0.2, 1, 0.5, 1, 0.9 become 0.2, 0.9, 0.5 and live ends at 3. An age that is not a
// number counts as dead.
void CParticleSystem::compact()
{
    SParticle* front = m_Particles.data();
    SParticle* end = front + m_Particles.size();
    std::size_t live = m_Particles.size();
    while (front != end) {
        if (front->age < 1.f) {
            ++front;
            continue;
        }
        --live;
        SParticle* back = end - 1;
        while (back != front && !(back->age < 1.f)) {
            --live;
            --back;
        }
        if (back == front)
            break;
        std::swap(*front, *back);
        end = back;
        ++front;
    }
    m_Particles.resize(live);
}

void CParticleSystem::update(float timeStep, const video::SColor& modulation)
{
    SBusy busy(m_IsBusy);
    updateLod();
    const float threshold = getStepThreshold();
    m_StepAccumulator += timeStep;
    m_SnapshotTimer += timeStep;
    if (m_StepAccumulator < threshold)
        return;

    m_PreviousTime = m_Time;
    m_Time += timeStep;
    // The models get all the time gathered over skipped calls: with a threshold of 0.1 and calls
    // of 0.03, the fourth call steps by 0.12.
    m_DeltaTime = m_StepAccumulator;
    m_StepAccumulator = 0.f;

    SParticle* const born = generate();
    if (m_Particles.empty()) {
        if (m_WorldMatrix)
            m_LastWorldMatrix = *m_WorldMatrix;
        return;
    }

    SParticle* const end = m_Particles.data() + m_Particles.size();
    const std::size_t newborns = static_cast<std::size_t>(end - born);
    if (newborns > 0) {
        // Five newborns in a step of 0.1 give an interval of 0.02. It is set before the models
        // initialise the newborns; the other branch avoids a division by zero.
        m_BirthInterval = m_DeltaTime / static_cast<float>(newborns);
        CParticleSystemLifeModel::initParticles(born, end);
        CParticleSystemColorModel::initParticles(born, end);
        CParticleSystemSizeModel::initParticles(born, end);
        CParticleSystemEmitterModel::initParticles(born, end);
        CParticleSystemForcesModel::initParticles(born, end);
        CParticleSystemMotionModel::initParticles(born, end);
        CParticleSystemSpinModel::initParticles(born, end);
    } else {
        m_BirthInterval = m_DeltaTime;
    }
    CParticleSystemLifeModel::updateParticles(m_Particles.data(), end);
    // Ageing comes first so that particles dying in this step are dropped before the remaining
    // models run. This leaves the earlier end pointer out of date, hence the new range below.
    compact();

    CParticleSystemManager& manager = CParticleSystemManager::getInstance();
    // The manager is called only when the state changes, not on every step.
    if (m_Particles.empty() && m_IsActive)
        manager.deactivate(this);
    else if (!m_Particles.empty() && !m_IsActive)
        manager.activate(this);

    SParticle* const first = m_Particles.data();
    SParticle* const last = first + m_Particles.size();
    // All these models work on the same particles, each on what the earlier ones left there in
    // this step, so their order affects the result.
    CParticleSystemColorModel::updateParticles(first, last, modulation);
    CParticleSystemSizeModel::updateParticles(first, last);
    CParticleSystemMotionModel::updateSpeedFactors(first, last);
    CParticleSystemForcesModel::updateParticles(first, last);
    CParticleSystemMotionModel::integrate(first, last);
    CParticleSystemSpinModel::updateParticles(first, last);
    CParticleSystemRenderDataModel::updateParticles(first, last);

    if (m_WorldMatrix && m_SnapshotTimer >= UpdateLastWorldMatrixPeriod) {
        m_LastWorldMatrix = *m_WorldMatrix;
        m_SnapshotTimer = 0.f;
    }
}

void CParticleSystem::reset()
{
    SBusy busy(m_IsBusy);
    // A seed other than 0 gives the same starting state at every reset, while 0 takes a new random
    // one.
    m_RandomState = toRandomState(m_RandomSeed != 0 ? m_RandomSeed : os::rand15());
    // Swapping with an empty vector gives the memory back; clear would keep the capacity.
    ParticleVector().swap(m_Particles);
    m_Time = 0.f;
    m_PreviousTime = 0.f;
    m_StepAccumulator = 0.f;
    m_SnapshotTimer = 0.f;
    if (m_IsActive)
        CParticleSystemManager::getInstance().freeParticles(this);
    // These 18 draws also advance the state that later generation goes on from, so changing their
    // number changes every seeded effect.
    for (std::uint16_t channel = 0; channel < 18; ++channel) {
        minstdNext(m_RandomState);
        m_SmoothRandom.setChannelOffset(channel, static_cast<std::uint32_t>(m_RandomState));
    }
    CParticleSystemGenerationModel::reset();
    CParticleSystemSizeModel::reset();
    CParticleSystemColorModel::reset();
    CParticleSystemEmitterModel::reset();
    CParticleSystemMotionModel::reset();
    CParticleSystemForcesModel::reset();
    CParticleSystemSpinModel::reset();
    CParticleSystemLifeModel::reset();
    CParticleSystemRenderDataModel::reset();
}

void* CParticleSystem::getParameterAddress(std::uint32_t id)
{
    // The offset table serves only once it is completely filled; until then, and for ids marked
    // -1, the models are asked in turn and the first non-null answer wins. One offset fits every
    // system because the class is final and so has a single layout.
    if (ParameterOffsets.size() == ParameterCount && id < ParameterCount && ParameterOffsets[id] >= 0)
        return reinterpret_cast<char*>(this) + ParameterOffsets[id];
    if (void* address = CParticleSystemGenerationModel::getParameterAddress(id))
        return address;
    if (void* address = CParticleSystemEmitterModel::getParameterAddress(id))
        return address;
    if (void* address = CParticleSystemLifeModel::getParameterAddress(id))
        return address;
    if (void* address = CParticleSystemSizeModel::getParameterAddress(id))
        return address;
    if (void* address = CParticleSystemMotionModel::getParameterAddress(id))
        return address;
    if (void* address = CParticleSystemForcesModel::getParameterAddress(id))
        return address;
    if (void* address = CParticleSystemSpinModel::getParameterAddress(id))
        return address;
    if (void* address = CParticleSystemColorModel::getParameterAddress(id))
        return address;
    if (void* address = CParticleSystemRenderDataModel::getParameterAddress(id))
        return address;
    switch (id) {
    case 0: return &m_AnimationBlock;
    case 3: return &m_BakerKind;
    case 5: return &m_LocalSpace;
    case 6: return &m_ScaleSizes;
    case 7: return &m_ScaleVelocities;
    case 92: return &m_LodNearDistance;
    case 93: return &m_UpdateRateLod;
    case 96: return &m_OrientationMode;
    case 97: return &m_AxesRelative;
    case 98: return &m_RightAxis;
    case 99: return &m_UpAxis;
    default: return nullptr;
    }
}

} // namespace ps
} // namespace collada
} // namespace zanith
