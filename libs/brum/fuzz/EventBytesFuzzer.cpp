// Decodes events from arbitrary bytes, as they arrive from a remote peer, and
// delivers what decodes so that the devices apply it.
#include "FuzzFramework.h"
#include "brum/AppEventSerializer.h"
#include "brum/ByteArray.h"
#include "brum/EventManager.h"
#include "brum/InputManager.h"

#include <cstddef>
#include <cstdint>

// Treats the input as back-to-back records, each decoded by the serializer its leading 16-bit type
// selects, against one framework whose state carries over between inputs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Framework& framework = fuzz::GetFramework();
    brum::EventManager* events = framework.events;
    brum::InputManager* input = framework.input;
    static const bool oriented = [&framework] {
        framework.app->SetOrientation(4);
        return true;
    }();
    (void)oriented;

    brum::ByteArrayReader<> reader(data, data + size);
    for (int i = 0; i < 64 && reader.GetRemaining() >= 4; ++i)
    {
        std::uint16_t type = 0;
        reader.PeekU16(type);
        brum::EventSerializer* serializer = events->GetSerializer(type);
        if (serializer == nullptr)
        {
            // The type was only peeked, so without this skip every later pass would meet the same
            // unknown type; 12 such bytes use up three passes.
            reader.Skip(4);
            continue;
        }
        brum::EventSlot record;
        brum::CoreEvent* event = serializer->Deserialize(record, reader);
        if (event == nullptr)
            break;
        events->SendEvent(*event);
    }
    // Runs once per input, after the loop, even when a failed decode ended it early.
    input->Update();
    return 0;
}
