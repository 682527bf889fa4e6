#pragma once

// The game tests' kit kinds (KitKinds.h): pooled characters and objects
// whose deactivation and hiding, rockets, match objects and pick-ups whose
// reset (and the pick-up's deactivation), and a frame device whose driver's
// scene calls and whose end are recorded in the call log, and the recording
// sound manager reset with each application scope (its plays cleared at a
// match level's end). The test program puts
// them in place before its first case (CallLogRecording.cpp).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "support/ApplicationFixture.h"
#include "support/CallLog.h"
#include "support/KitKinds.h"
#include "support/RecordingSoundManager.h"
#include "weapons/PickableObject.h"
#include "weapons/Rocket.h"

namespace gametest {

// A character whose deactivation sets the inactive bit and is recorded as
// "Deactivate <name>"; hiding is recorded as "Hide <name>".
class PooledCharacter : public Character
{
public:
    using Character::Character;
    void Deactivate(std::int32_t) override
    {
        m_runtimeFlags |= kRuntimeInactive;
        CallLog::Record(std::string("Deactivate ") + GetName());
    }
    void Hide() override { CallLog::Record(std::string("Hide ") + GetName()); }
};

// The same for objects of any other kind.
class PooledObject : public GameObject
{
public:
    using GameObject::GameObject;
    void Deactivate(std::int32_t) override
    {
        m_runtimeFlags |= kRuntimeInactive;
        CallLog::Record(std::string("Deactivate ") + GetName());
    }
    void Hide() override { CallLog::Record(std::string("Hide ") + GetName()); }
};

// A rocket of the pool: resetting it takes it out of the pool (recorded as
// "Reset <name>").
class PooledRocket : public Rocket
{
public:
    using Rocket::Rocket;
    void Reset() override
    {
        m_runtimeFlags &= ~kRuntimeInactive;
        CallLog::Record(std::string("Reset ") + GetName());
    }
};

// A pooled object whose reset is recorded as "Reset <name>".
class MatchObject : public PooledObject
{
public:
    using PooledObject::PooledObject;
    void Reset() override { CallLog::Record(std::string("Reset ") + GetName()); }
};

// A pick-up whose deactivation and reset are recorded.
class MatchPickUp : public PickableObject
{
public:
    using PickableObject::PickableObject;
    void Deactivate(std::int32_t) override { CallLog::Record(std::string("Deactivate ") + GetName()); }
    void Reset() override { CallLog::Record(std::string("Reset ") + GetName()); }
};

// The frame driver with its scene calls recorded.
class RecordingFrameDriver : public FrameDriver
{
public:
    using FrameDriver::FrameDriver;

    bool beginScene(std::int32_t screen) override
    {
        CallLog::Record("driver beginScene " + std::to_string(screen));
        return FrameDriver::beginScene(screen);
    }
    bool endScene() override
    {
        CallLog::Record("driver endScene");
        return FrameDriver::endScene();
    }
    bool begin2D() override
    {
        CallLog::Record("driver begin2D");
        return FrameDriver::begin2D();
    }
    bool end2D() override
    {
        CallLog::Record("driver end2D");
        return FrameDriver::end2D();
    }
    void swapBuffers(std::uint32_t flags) override
    {
        CallLog::Record("driver swapBuffers");
        FrameDriver::swapBuffers(flags);
    }
    // Recorded clears reach the driver when the frame ends.
    void clearBuffersImpl(std::uint32_t flags) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "driver clear %u colour %08X stencil mask %u", flags,
                      getOutputState().ClearColor, getOutputState().Word & 0xFFu);
        CallLog::Record(text);
    }
};

// The frame device over the recording driver; its end is recorded.
class RecordingFrameDevice : public FrameDevice
{
public:
    RecordingFrameDevice() : FrameDevice(&MakeDriver) {}
    ~RecordingFrameDevice() override { CallLog::Record("FrameDevice::~FrameDevice"); }

private:
    static FrameDriver* MakeDriver(zanith::IDevice* device) { return new RecordingFrameDriver(device); }
};

// The calls of the call log that begin with the prefix, in order.
inline std::vector<std::string> LoggedCalls(const std::string& prefix)
{
    std::vector<std::string> calls;
    for (const std::string& call : CallLog::Calls())
        if (call.rfind(prefix, 0) == 0)
            calls.push_back(call);
    return calls;
}

// Whether a recording fake recorded the call.
inline bool Logged(const std::string& call)
{
    const std::vector<std::string>& calls = CallLog::Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The kits make the recording kinds from now on.
inline void UseRecordingKinds()
{
    KitKinds& kinds = KitKinds::Current();
    kinds.character = &KitKinds::Make<Character, PooledCharacter>;
    kinds.object = &KitKinds::Make<GameObject, PooledObject>;
    kinds.matchObject = &KitKinds::Make<GameObject, MatchObject>;
    kinds.pickUp = &KitKinds::Make<PickableObject, MatchPickUp>;
    kinds.pooledRocket = &KitKinds::Make<Rocket, PooledRocket>;
    kinds.device = [] { return static_cast<FrameDevice*>(new RecordingFrameDevice()); };
    kinds.applicationReset = [] { RecordingSoundManager::Get().Reset(); };
    kinds.matchLevelEnd = [] { RecordingSoundManager::Get().plays.clear(); };
}

} // namespace gametest
