/*
 * Mixes generated stereo audio through two auxiliary buses into a master bus, in fixed point. A
 * master pass clears two buffers, hands the first to its generators, lets each auxiliary bus add
 * its dry signal to the first and its wet signal to the second, and writes the sum of both. Volume
 * changes only start fades; the manager's Update turns these into atomic gains that the next pass
 * reads. Locks are taken from the manager to a bus, and from the master to an auxiliary bus.
 */
#include "tymp_minibus_system.h"

#include "tymp_custom_dsp.h"
#include "tymp_fixed_point.h"
#include "tymp_mutex.h"
#include "tymp_new.h"
#include "tymp_scoped_lock.h"

#include <cstring>
#include <strings.h>

namespace tymp {
std::atomic<std::int32_t> MinibusDataGeneratorInterface::s_driverSampleRate{44100};
std::atomic<std::int32_t> MinibusDataGeneratorInterface::s_driverCallbackPeriod{2147483647};
std::atomic<std::int32_t> MiniBus::s_driverSampleRate{44100};
MiniBusManager* MiniBusManager::s_pInstance = nullptr;
std::atomic<bool> MiniBusManager::s_isActive{false};

MinibusDataGeneratorInterface::~MinibusDataGeneratorInterface() = default;

namespace {
// The manager lock lives for the whole program and is built on first use, so that
// it exists before any static object can ask for the manager.
Mutex& ManagerMutex()
{
    static Mutex s_busManagerMutex;
    return s_busManagerMutex;
}

// An empty name becomes null just like a failed allocation, so SetNames has to look at its
// arguments to tell the two apart.
char* CopyBusName(const char* name)
{
    if (!name || !*name)
        return nullptr;
    std::size_t length = std::strlen(name);
    char* copy = static_cast<char*>(TYMP_ALLOC(length + 1, "SetNames"));
    if (copy)
        std::memcpy(copy, name, length + 1);
    return copy;
}

// A linear ramp: from 1 to 0 over a duration of 2, an elapsed time of 0.5 gives 0.5 * (0 - 1) / 2
// + 1 = 0.75. The first test also sends a zero duration straight to the target, before any
// division.
float FadeValue(float start, float target, float elapsed, float duration)
{
    if (duration <= elapsed)
        return target;
    if (duration > 0.0f)
        return elapsed * (target - start) / duration + start;
    return start;
}

void AddScaled(int* out, const std::int32_t* in, int samples, std::int32_t gain)
{
    if (gain == fixed::kOne) {
        for (int k = 0; k < samples; ++k)
            out[k] = fixed::Add(out[k], in[k]);
    } else {
        for (int k = 0; k < samples; ++k)
            fixed::MixAdd(out[k], in[k], gain);
    }
}
}

BusRoutingChange::~BusRoutingChange()
{
    TympFree(busName);
    TympFree(routedTo);
}

bool BusRoutingChange::SetNames(const char* bus, const char* to)
{
    // The old copies go first, so the arguments must not point at the names this object currently
    // holds.
    TympFree(busName);
    TympFree(routedTo);
    busName = CopyBusName(bus);
    routedTo = CopyBusName(to);
    return (busName || !bus || !*bus) && (routedTo || !to || !*to);
}

MiniBus::MiniBus() : m_lock(TympNew<Mutex>("MiniBus")) {}

MiniBus::~MiniBus()
{
    TympFree(m_first);
    TympFree(m_second);
    m_generators.Clear();
    TympDelete(m_lock);
}

void MiniBus::AddDataGenerator(MinibusDataGeneratorInterface* generator)
{
    ScopedLock lock(m_lock);
    m_generators.PushBack(generator, "AddDataGenerator");
}

// Waits for a running pass of this bus, since FillBuffer holds the same lock while it calls the
// generators. The result tells DetachLocked whether to try the next bus.
bool MiniBus::RemoveDataGenerator(MinibusDataGeneratorInterface* generator)
{
    ScopedLock lock(m_lock);
    return m_generators.RemoveFirst(generator);
}

void MiniBus::SetBusId(unsigned id)
{
    // Id 0 is the master, 1 and 2 are the auxiliary buses; a larger id leaves the old one in
    // place.
    if (id < 3)
        m_busId = static_cast<std::int32_t>(id);
}

float MiniBus::GetVolume(int which) const
{
    // A gain of 16384 stands for 1.0, so 8192 reads as 0.5.
    if (which == 0)
        return static_cast<float>(GetDryGain()) / 16384.0f;
    if (which == 1)
        return static_cast<float>(GetWetGain()) / 16384.0f;
    return 0.0f;
}

// Grows the buffers but never shrinks them, and keeps both or neither. Old contents are not
// carried over, which is fine because Generate clears them. After a failure the capacity is zero,
// so the next pass tries again. The caller holds the bus lock.
bool MiniBus::Reserve(int frames)
{
    if (frames > m_capacity) {
        TympFree(m_first);
        TympFree(m_second);
        // Two channels of 32-bit samples make eight bytes a frame.
        std::size_t bytes = static_cast<std::size_t>(frames) * 8;
        m_first = static_cast<std::int32_t*>(TYMP_ALLOC(bytes, "FillBuffer"));
        m_second = static_cast<std::int32_t*>(TYMP_ALLOC(bytes, "FillBuffer"));
        if (!m_first || !m_second) {
            TympFree(m_first);
            TympFree(m_second);
            m_first = m_second = nullptr;
            m_capacity = 0;
            return false;
        }
        m_capacity = frames;
    }
    return m_capacity >= 1 && frames >= 1;
}

// Needs a successful Reserve for at least this many frames, because the clears do not check the
// capacity. Generators run under the bus lock: one that called back into the manager would take
// the locks in the opposite order and could deadlock.
void MiniBus::Generate(int frames)
{
    std::memset(m_first, 0, static_cast<std::size_t>(frames) * 8);
    std::memset(m_second, 0, static_cast<std::size_t>(frames) * 8);
    int rate = s_driverSampleRate.load(std::memory_order_relaxed);
    for (std::int32_t i = 0; i < m_generators.Size(); ++i)
        m_generators[i]->GenerateData(m_first, frames, rate);
}

MiniAuxBus::~MiniAuxBus() = default;

void MiniAuxBus::SetVolume(int which, float volume, float fadeTime)
{
    if (which != 0 && which != 1)
        return;
    Fade& fade = which == 0 ? m_dryFade : m_wetFade;
    if (fadeTime > 0.0f) {
        // A new fade starts from the value the running one has reached, so the volume does not
        // jump: a fade from 0 to 1 interrupted at 1 of 4 goes on from 0.25.
        float current = fade.elapsed >= fade.duration ? fade.target
                                                      : (fade.duration > 0.0f
                                                             ? fade.start + (fade.target - fade.start) * fade.elapsed / fade.duration
                                                             : fade.start);
        fade = {current, volume, 0.0f, fadeTime, false};
    } else {
        // The fade is not marked done, because the gain itself is still the old one; the next
        // Update stores the target and then marks it.
        fade = {volume, volume, 0.0f, 0.0f, false};
    }
}

void MiniAuxBus::Update(float dt)
{
    Fade* fades[2] = {&m_dryFade, &m_wetFade};
    std::atomic<std::int32_t>* gains[2] = {&m_dryGain, &m_wetGain};
    for (int i = 0; i < 2; ++i) {
        Fade& fade = *fades[i];
        if (fade.done)
            continue;
        // The update that reaches the duration already stores the target; the one after it stores
        // the same value again and ends the fade.
        if (fade.elapsed < fade.duration)
            fade.elapsed += dt;
        else
            fade.done = true;
        float value = FadeValue(fade.start, fade.target, fade.elapsed, fade.duration);
        gains[i]->store(fixed::ToInt(static_cast<double>(value * 16384.0f)), std::memory_order_relaxed);
    }
}

void MiniAuxBus::SetDSP(CustomDSP* dsp)
{
    ScopedLock lock(m_lock);
    if (dsp) {
        // Configure comes before any change, so a plug-in that refuses the format leaves the bus
        // as it was.
        if (!dsp->Configure(static_cast<float>(s_driverSampleRate.load(std::memory_order_relaxed)), 2, 0))
            return;
        m_dspActive = true;
        // Setting the plug-in the bus already runs is not a detach: its owner
        // may release a plug-in on OnDetach.
        if (m_dsp && m_dsp != dsp)
            m_dsp->OnDetach();
        m_dsp = dsp;
    } else {
        m_dspActive = false;
        if (m_dsp)
            m_dsp->OnDetach();
        m_dsp = nullptr;
    }
}

bool MiniAuxBus::IsDSPActive()
{
    ScopedLock lock(m_lock);
    return m_dspActive;
}

void MiniAuxBus::FillBuffer(int* dryOut, int* wetOut, int frames)
{
    ScopedLock lock(m_lock);
    if (!Reserve(frames))
        return;
    bool hasInput = m_generators.Size() > 0;
    // Without sources or a plug-in the bus would add silence to both outputs.
    if (!hasInput && !(m_dspActive && m_dsp))
        return;
    Generate(frames);
    bool processed = false;
    if (m_dspActive && m_dsp) {
        // The plug-in decides here whether it runs this pass, even without generators. If it
        // declines, the second buffer stays silent and the wet mix below is skipped.
        if (m_dsp->KeepAlive(hasInput)) {
            m_dsp->Process(m_first, m_second, frames);
            processed = true;
        }
        // The exchange clears the request as it reads it, so one request detaches once. It comes
        // after Process, so the last output of the plug-in is still mixed below.
        if (m_detachRequested.exchange(false, std::memory_order_relaxed)) {
            m_dspActive = false;
            m_dsp->OnDetach();
            m_dsp = nullptr;
        }
    }
    // Each gain is read once per pass: the engine's threads may change it meanwhile.
    std::int32_t dry = m_dryGain.load(std::memory_order_relaxed);
    std::int32_t wet = m_wetGain.load(std::memory_order_relaxed);
    if (dry != 0)
        AddScaled(dryOut, m_first, frames * 2, dry);
    if (wet != 0 && processed)
        AddScaled(wetOut, m_second, frames * 2, wet);
}

MiniMasterBus::MiniMasterBus() = default;

MiniMasterBus::~MiniMasterBus()
{
    m_auxBuses.Clear();
}

void MiniMasterBus::Update(float) {}

void MiniMasterBus::AddAuxBus(MiniAuxBus* bus)
{
    ScopedLock lock(m_lock);
    m_auxBuses.PushBack(bus, "AddAuxBus");
}

void MiniMasterBus::RemoveAuxBus(MiniAuxBus* bus)
{
    ScopedLock lock(m_lock);
    m_auxBuses.RemoveFirst(bus);
}

void MiniMasterBus::FillBuffer(int* out, int frames)
{
    ScopedLock lock(m_lock);
    if (!Reserve(frames))
        return;
    // Must come before the auxiliary buses, since it clears both buffers and would wipe out what
    // they add.
    Generate(frames);
    for (std::int32_t i = 0; i < m_auxBuses.Size(); ++i)
        m_auxBuses[i]->FillBuffer(m_first, m_second, frames);
    for (int k = 0; k < frames * 2; ++k)
        out[k] = fixed::Add(m_second[k], m_first[k]);
}

MiniBusManager::MiniBusManager()
{
    m_master = TympNew<MiniMasterBus>("MiniBusManager");
    if (!m_master)
        return;
    m_master->SetBusId(0);
    for (unsigned id = 1; id <= 2; ++id) {
        MiniAuxBus* bus = TympNew<MiniAuxBus>("MiniBusManager");
        // A missing auxiliary bus is tolerated: GetAuxBus answers null for its id, and generators
        // meant for it go to the master.
        if (!bus)
            continue;
        bus->SetBusId(id);
        if (!m_auxBuses.PushBack(bus, "MiniBusManager")) {
            TympDelete(bus);
            continue;
        }
        m_master->AddAuxBus(bus);
    }
    s_isActive.store(true);
}

MiniBusManager::~MiniBusManager()
{
    for (std::int32_t i = 0; i < m_auxBuses.Size(); ++i) {
        // Removal takes the master's lock and so waits for a running pass. Deleting the bus first
        // would leave the master mixing a freed object.
        if (m_master)
            m_master->RemoveAuxBus(m_auxBuses[i]);
        TympDelete(m_auxBuses[i]);
    }
    m_auxBuses.Clear();
    TympDelete(m_master);
}

MiniBusManager* MiniBusManager::GetInstance()
{
    ScopedLock lock(&ManagerMutex());
    if (!s_pInstance) {
        MiniBusManager* manager = TympNew<MiniBusManager>("GetInstance");
        // DetachLocked and AttachDataGenerator use m_master unchecked, so a manager without one is
        // thrown away. The instance then stays null and the next call tries again.
        if (manager && !manager->m_master) {
            TympDelete(manager);
            manager = nullptr;
        }
        s_pInstance = manager;
    }
    return s_pInstance;
}

// Pointers from earlier GetInstance calls are invalid after this. The lock lives outside the
// instance, so it can guard both its creation and its deletion.
void MiniBusManager::DestroyInstance()
{
    ScopedLock lock(&ManagerMutex());
    TympDelete(s_pInstance);
    s_pInstance = nullptr;
}

// Searches by id and not by position, because a bus that could not be made shifts the later one
// forward in the list.
MiniAuxBus* MiniBusManager::GetAuxBus(int index)
{
    for (std::int32_t i = 0; i < m_auxBuses.Size(); ++i)
        if (m_auxBuses[i]->GetBusId() == index)
            return m_auxBuses[i];
    return nullptr;
}

MiniAuxBus* MiniBusManager::FindAuxBus(const char* name)
{
    if (!name)
        return nullptr;
    if (strcasecmp(name, "AUX1") == 0)
        return GetAuxBus(1);
    if (strcasecmp(name, "AUX2") == 0)
        return GetAuxBus(2);
    return nullptr;
}

// Generators get the new rate on their next pass. A plug-in already set is not configured again
// and keeps the rate SetDSP gave it.
void MiniBusManager::SetSampleRate(int rate)
{
    MiniBus::s_driverSampleRate.store(rate, std::memory_order_relaxed);
}

void MiniBusManager::Update(float dt)
{
    ScopedLock lock(&ManagerMutex());
    for (std::int32_t i = 0; i < m_auxBuses.Size(); ++i)
        m_auxBuses[i]->Update(dt);
}

bool MiniBusManager::SetBusDSP(const char* busName, CustomDSP* dsp)
{
    ScopedLock lock(&ManagerMutex());
    MiniAuxBus* bus = FindAuxBus(busName);
    if (!bus)
        return false;
    // One plug-in may not serve both buses, as each would process and detach it separately. A
    // refusal changes neither bus; null is accepted for any known bus.
    MiniAuxBus* other = GetAuxBus(bus->GetBusId() == 1 ? 2 : 1);
    if (dsp && other && other->GetDSP() == dsp)
        return false;
    bus->SetDSP(dsp);
    return true;
}

// The caller holds the manager lock. Stopping at the first bus that had the generator is enough,
// because AttachDataGenerator detaches before it adds and so keeps a generator on one bus.
void MiniBusManager::DetachLocked(MinibusDataGeneratorInterface* generator)
{
    if (m_master->RemoveDataGenerator(generator))
        return;
    if (MiniAuxBus* aux1 = GetAuxBus(1); aux1 && aux1->RemoveDataGenerator(generator))
        return;
    if (MiniAuxBus* aux2 = GetAuxBus(2))
        aux2->RemoveDataGenerator(generator);
}

void MiniBusManager::AttachDataGenerator(int busIndex, MinibusDataGeneratorInterface* generator)
{
    ScopedLock lock(&ManagerMutex());
    DetachLocked(generator);
    MiniBus* bus = nullptr;
    if (busIndex == 1 || busIndex == 2)
        bus = GetAuxBus(busIndex);
    // Any other index, or an auxiliary bus that does not exist, falls back to the master.
    if (!bus)
        bus = m_master;
    bus->AddDataGenerator(generator);
}

void MiniBusManager::DetachDataGenerator(MinibusDataGeneratorInterface* generator)
{
    ScopedLock lock(&ManagerMutex());
    DetachLocked(generator);
}

void MiniBusManager::ApplyBusRoutingChange(const BusRoutingChange* change)
{
    ScopedLock lock(&ManagerMutex());
    if (!change)
        return;
    MiniAuxBus* bus = FindAuxBus(change->busName);
    if (!bus)
        return;
    // Kind 0 changes the dry volume, 1 the wet volume and 2 both; other values change nothing.
    if (change->kind == 0 || change->kind == 2)
        bus->SetVolume(0, change->dryVolume, change->fadeTime);
    if (change->kind == 1 || change->kind == 2)
        bus->SetVolume(1, change->wetVolume, change->fadeTime);
}
}
