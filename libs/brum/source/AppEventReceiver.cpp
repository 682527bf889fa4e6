#include "brum/AppEventReceiver.h"

#include "brum/Clock.h"
#include "brum/CoreEvent.h"
#include "brum/EventManager.h"
#include "brum/PropertyMap.h"

namespace brum {

const char* const gPropertySessionStart = "session.start";
const char* const gPropertySessionRunningDuration = "session.runningDuration";
const char* const gPropertySessionTimeInBackground = "session.timeInBackground";
const char* const gPropertySessionResumeCount = "session.resumeCount";

AppEventReceiver::AppEventReceiver(App* app, EventManager* events) : app(app), mEvents(events)
{
    mEnabled = true;
    sessionStart = pausedAt = static_cast<std::uint64_t>(GetMilliseconds());
    if (PropertyMap* properties = PropertyMap::sThis)
    {
        properties->SetProperty(gPropertySessionStart,
                                PropertyMap::Value::Int64(static_cast<std::int64_t>(sessionStart)), true);
        properties->SetProperty(gPropertySessionRunningDuration, PropertyMap::Value::Int64(0), true);
        properties->SetProperty(gPropertySessionTimeInBackground, PropertyMap::Value::Int64(0), true);
        properties->SetProperty(gPropertySessionResumeCount, PropertyMap::Value::Int32(0), true);
    }
    if (mEvents != nullptr)
        mEvents->AddEventReceiver(this, 200);
}

AppEventReceiver::~AppEventReceiver()
{
    if (mEvents != nullptr)
        mEvents->RemoveEventReceiver(this);
}

bool AppEventReceiver::OnEvent(const CoreEvent& event)
{
    if (event.type != AET_SYSTEM)
        return false;
    const std::int32_t value = static_cast<const AppEvent&>(event).value;
    if (value == 2)
    {
        pausedAt = static_cast<std::uint64_t>(GetMilliseconds());
    }
    else if (value == 1)
    {
        PropertyMap* properties = PropertyMap::sThis;
        if (properties == nullptr)
            return false;
        const std::int64_t elapsed = GetMilliseconds() - static_cast<std::int64_t>(pausedAt);
        const PropertyMap::Lookup background =
            properties->GetProperty(gPropertySessionTimeInBackground, PropertyMap::TYPE_INT64);
        const std::int64_t before = background.status == PropertyMap::STATUS_FOUND ? background.value.i64 : 0;
        properties->SetProperty(gPropertySessionTimeInBackground, PropertyMap::Value::Int64(before + elapsed),
                                false);
        const PropertyMap::Lookup resumes =
            properties->GetProperty(gPropertySessionResumeCount, PropertyMap::TYPE_INT32);
        const std::int32_t count = resumes.status == PropertyMap::STATUS_FOUND ? resumes.value.i32 : 0;
        properties->SetProperty(gPropertySessionResumeCount, PropertyMap::Value::Int32(count + 1), false);
    }
    return false;
}

} // namespace brum
