/*
 * Mixes the sources into 16-bit stereo blocks on request. Parameter setters only store values in
 * the driver; each mix pass copies them to statics of the source class, renders the master bus
 * into a 32-bit buffer and clamps the result into the output. Sources reach the mix through the
 * data generator attached to the bus manager at their creation. The driver lock keeps parameter
 * changes and source creation or destruction out of a running pass.
 */
#include "tymp_driver_callback.h"

#include "tymp_driver_callback_source.h"
#include "tymp_fixed_point.h"
#include "tymp_minibus_system.h"
#include "tymp_new.h"
#include "tymp_scoped_lock.h"

#include <cstring>

namespace tymp {
// Both buffers are shared by all driver instances, grow on demand and are freed by Init and the
// destructor.
DriverCallbackInterface::StaticBuffer DriverCallbackInterface::m_sWorkBuffer = {0, nullptr};
DriverCallbackInterface::StaticBuffer DriverCallbackInterface::m_sMixingBuffer = {0, nullptr};

namespace {
// Entry i is the default of global parameter 7 + i.
constexpr float kDefaultTweaks[18] = {0.96f, 0.355f, 0.555f, 40.0f, -0.5f, -0.1f, 0.0f,    0.025f, 5.0f,
                                      1.0f,  0.0f,   3.0f,   12.0f, 6.0f,  0.0f,  0.2f, 1500.0f, 1.0f};
}

DriverCallbackInterface::DriverCallbackInterface()
{
    // m_tweak has no initializer in the class, so it is filled here, before any parameter is set.
    std::memcpy(m_tweak, kDefaultTweaks, sizeof(m_tweak));
}

DriverCallbackInterface::~DriverCallbackInterface()
{
    ScopedLock lock(&m_lock);
    ReleaseStaticBuffers();
}

void DriverCallbackInterface::ReleaseStaticBuffers()
{
    TympFree(m_sWorkBuffer.data);
    TympFree(m_sMixingBuffer.data);
    m_sWorkBuffer = {0, nullptr};
    m_sMixingBuffer = {0, nullptr};
}

bool DriverCallbackInterface::Init(int)
{
    ScopedLock lock(&m_lock);
    // Dropping the buffers also resets their capacities to 0, so the next use allocates afresh;
    // pointers obtained from GetWorkBuffer earlier become invalid.
    ReleaseStaticBuffers();
    return true;
}

void DriverCallbackInterface::SetDefaultParameters()
{
    const float doppler = 1.0f;
    const float speed = 343.3f;
    const std::int32_t model = 1;
    const std::int32_t enable3d = 0;
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    const float orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    float word;
    SetGlobalParameter(0, &doppler);
    SetGlobalParameter(1, &speed);
    // The interface carries only floats, so an integer parameter travels as its bit pattern, which
    // SetGlobalParameter copies back unconverted.
    std::memcpy(&word, &model, sizeof(word));
    SetGlobalParameter(2, &word);
    std::memcpy(&word, &enable3d, sizeof(word));
    SetGlobalParameter(3, &word);
    SetGlobalParameter(4, zero);
    SetGlobalParameter(5, zero);
    SetGlobalParameter(6, orientation);
    for (int i = 0; i < 18; ++i)
        SetGlobalParameter(7 + i, &kDefaultTweaks[i]);
}

void DriverCallbackInterface::Update(float dt)
{
    ScopedLock lock(&m_lock);
    if (MiniBusManager* manager = MiniBusManager::GetInstance())
        manager->Update(dt);
}

void DriverCallbackInterface::SetGlobalParameter(int index, const float* value)
{
    // The upper bound of 24 keeps index - 7 within the 18 tweaks. The pointer must lead to three
    // floats for parameters 4 and 5, six for parameter 6, and one for the others.
    if (!value || index < 0 || index > 24)
        return;
    ScopedLock lock(&m_lock);
    switch (index) {
    case 0:
        m_dopplerFactor = value[0];
        break;
    case 1:
        m_speedOfSound = value[0];
        break;
    case 2:
        // The bits are copied, not converted: passing 1.0f here would store 1065353216 instead of
        // 1.
        std::memcpy(&m_distanceModel, value, sizeof(m_distanceModel));
        break;
    case 3:
        std::memcpy(&m_enable3d, value, sizeof(m_enable3d));
        break;
    case 4:
        std::memcpy(m_listener, value, 3 * sizeof(float));
        break;
    case 5:
        // m_listener holds parameter 4 in elements 0 to 2, parameter 5 in 3 to 5 and parameter 6
        // in 6 to 11.
        std::memcpy(m_listener + 3, value, 3 * sizeof(float));
        break;
    case 6:
        std::memcpy(m_listener + 6, value, 6 * sizeof(float));
        break;
    default:
        m_tweak[index - 7] = value[0];
        break;
    }
}

void DriverCallbackInterface::ApplyBusRoutingChange(int which, const BusRoutingChange* change)
{
    if (which != 0)
        return;
    if (MiniBusManager* manager = MiniBusManager::GetInstance())
        manager->ApplyBusRoutingChange(change);
}

DriverSourceInterface* DriverCallbackInterface::CreateDriverSource()
{
    ScopedLock lock(&m_lock);
    if (!m_active)
        return nullptr;
    auto* source = TympNew<DriverCallbackSourceInterface>("CreateDriverSource", m_nextSourceId);
    if (!source)
        return nullptr;
    // The number advances as soon as a source exists, so a source discarded below for want of a
    // manager leaves a gap but no duplicate.
    ++m_nextSourceId;
    MiniBusManager* manager = MiniBusManager::GetInstance();
    if (!manager) {
        TympDelete(source);
        return nullptr;
    }
    manager->AttachDataGenerator(0, source->GetDataGenerator());
    return source;
}

void DriverCallbackInterface::DestroyDriverSource(DriverSourceInterface* source)
{
    // A null pointer or a source of another driver type fails the cast and is ignored.
    auto* ours = dynamic_cast<DriverCallbackSourceInterface*>(source);
    if (!ours)
        return;
    ScopedLock lock(&m_lock);
    // Detaching comes before deletion, so that the manager is not left with the generator of a
    // destroyed source.
    if (MiniBusManager* manager = MiniBusManager::GetInstance())
        manager->DetachDataGenerator(ours->GetDataGenerator());
    TympDelete(ours);
}

void DriverCallbackInterface::FillBuffer(short* out, int frames)
{
    ScopedLock lock(&m_lock);
    // When inactive, nothing is written to out; the caller keeps whatever the buffer held.
    if (m_active && out && frames > 0)
        _FillBuffer(out, frames);
}

void DriverCallbackInterface::_FillBuffer(short* out, int frames)
{
    using Source = DriverCallbackSourceInterface;
    // The sources read these statics, so they are refreshed before rendering and stay the same for
    // the whole block.
    std::memcpy(Source::s_listenerParameters, m_listener, sizeof(m_listener));
    Source::s_dopplerFactor = m_dopplerFactor;
    // A factor of 2 halves the speed, 343.3 to 171.65; a factor of zero or less leaves it
    // unaltered and avoids the division.
    Source::s_alteredSpeedOfSound = m_dopplerFactor > 0.0f ? m_speedOfSound / m_dopplerFactor : m_speedOfSound;
    Source::s_distanceModel = m_distanceModel;
    Source::s_enable3dSimulation = m_enable3d;
    std::memcpy(Source::s_tweakParameters, m_tweak, sizeof(m_tweak));

    if (m_sMixingBuffer.capacity < frames) {
        TympFree(m_sMixingBuffer.data);
        // Eight bytes per frame are two channels of 32-bit samples, so 512 frames take 4096 bytes.
        m_sMixingBuffer.data = TYMP_ALLOC(static_cast<std::size_t>(frames) * 8, "_FillBuffer");
        // A failed allocation records capacity 0, so the next pass tries again; this one returns
        // with out untouched.
        m_sMixingBuffer.capacity = m_sMixingBuffer.data ? frames : 0;
        if (!m_sMixingBuffer.data)
            return;
    }
    int* mix = static_cast<int*>(m_sMixingBuffer.data);
    // Clearing first means that a missing manager or master bus yields silence, not the previous
    // block.
    std::memset(mix, 0, static_cast<std::size_t>(frames) * 8);
    MiniBusManager* manager = MiniBusManager::GetInstance();
    if (manager && manager->GetMasterBus())
        manager->GetMasterBus()->FillBuffer(mix, frames);
    for (int k = 0; k < frames * 2; ++k) {
        // The 32-bit sum may exceed the output range and is limited only here: 40000 becomes
        // 32767.
        int v = mix[k];
        out[k] = static_cast<short>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
    }
}

std::uint8_t* DriverCallbackInterface::GetWorkBuffer(int bytes)
{
    if (m_sWorkBuffer.capacity >= bytes)
        return static_cast<std::uint8_t*>(m_sWorkBuffer.data);
    // Growing frees the old block without copying it, so earlier contents and pointers are lost.
    TympFree(m_sWorkBuffer.data);
    m_sWorkBuffer.data = bytes > 0 ? TYMP_ALLOC(static_cast<std::size_t>(bytes), "GetWorkBuffer") : nullptr;
    m_sWorkBuffer.capacity = m_sWorkBuffer.data ? bytes : 0;
    return static_cast<std::uint8_t*>(m_sWorkBuffer.data);
}

void DriverCallbackInterface::SetSampleRate(int rate)
{
    // The rate is kept separately by sources, generators and buses, so all three copies must be
    // set together.
    DriverCallbackSourceInterface::s_driverSampleRate.store(rate, std::memory_order_relaxed);
    MinibusDataGeneratorInterface::s_driverSampleRate.store(rate, std::memory_order_relaxed);
    // The bus rate is a static of the bus classes: set it even before the
    // manager exists, so that the first plug-in is configured at the mix rate.
    MiniBus::s_driverSampleRate.store(rate, std::memory_order_relaxed);
}

void DriverCallbackInterface::SetCallbackPeriod(float seconds)
{
    // The period is stored in units of 1/16384 second: 0.03125 s becomes 512.
    std::int32_t period = fixed::ToInt(static_cast<double>(seconds * 16384.0f));
    DriverCallbackSourceInterface::s_driverCallbackPeriod.store(period, std::memory_order_relaxed);
    MinibusDataGeneratorInterface::s_driverCallbackPeriod.store(period, std::memory_order_relaxed);
}
}
