// Plays arbitrary macro text, or reads it from arbitrary bytes, as a macro
// file or a byte form from outside would arrive.
#include "FuzzFramework.h"
#include "brum/ByteArray.h"
#include "brum/EventManager.h"
#include "brum/InputManager.h"
#include "brum/Macro.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Framework& framework = fuzz::GetFramework();
    brum::EventManager* events = framework.events;
    brum::InputManager* input = framework.input;
    if (size == 0)
        return 0;

    brum::Macro macro(events, "", false, 0);
    if (data[0] & 1) {
        brum::ByteArrayReader<> reader(data + 1, data + size);
        macro.ReadData(reader);
    } else {
        macro.SetData(data + 1, static_cast<std::uint32_t>(size - 1));
    }
    macro.Play();
    for (int frame = 0; frame < 64 && macro.GetState() == brum::Macro::STATE_PLAYING; ++frame)
        events->DispatchEvents();
    input->Update();
    return 0;
}
