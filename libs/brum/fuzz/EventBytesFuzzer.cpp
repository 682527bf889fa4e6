// Decodes events from arbitrary bytes, as they arrive from a remote peer, and
// delivers what decodes so that the devices apply it.
#include "brum/App.h"
#include "brum/AppEventSerializer.h"
#include "brum/ByteArray.h"
#include "brum/EventManager.h"
#include "brum/InputManager.h"

#include <cstddef>
#include <cstdint>

namespace {

class FuzzApp : public brum::App
{
public:
    FuzzApp(brum::EventManager* events, brum::InputManager* input) : App(events, input, nullptr, nullptr)
    {
        mRunning = true;
    }
    bool OnEvent(const brum::CoreEvent&) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static brum::EventManager* events = new brum::EventManager();
    static brum::InputManager* input = new brum::InputManager();
    static FuzzApp* app = [] {
        FuzzApp* created = new FuzzApp(events, input);
        created->SetWindowSize(1280, 720);
        created->SetOrientation(4);
        events->AddEventReceiver(created, 200);
        events->AddEventReceiver(input, 200);
        return created;
    }();
    (void)app;

    brum::ByteArrayReader<> reader(data, data + size);
    for (int i = 0; i < 64 && reader.GetRemaining() >= 4; ++i)
    {
        std::uint16_t type = 0;
        reader.PeekU16(type);
        brum::EventSerializer* serializer = events->GetSerializer(type);
        if (serializer == nullptr)
        {
            reader.Skip(4);
            continue;
        }
        brum::EventSlot record;
        brum::CoreEvent* event = serializer->Deserialize(record, reader);
        if (event == nullptr)
            break;
        events->SendEvent(*event);
    }
    input->Update();
    return 0;
}
