// Feeds arbitrary bytes to a remote controller as if a peer had sent them,
// split across two receives, after the peer identified itself with the token.
#include "FuzzFramework.h"
#include "brum/EventManager.h"
#include "brum/InputManager.h"
#include "brum/remote/Controller.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    brum::InputManager* input = fuzz::GetFramework().input;

    brum::remote::Controller controller(0x7F000001, 9);
    controller.SetAccessToken("t");
    static const std::string hello("RMI\x0Bpeer\0x\0t\0", 11);
    controller.ReceiveData(reinterpret_cast<const std::uint8_t*>(hello.data()), static_cast<std::uint32_t>(hello.size()));

    const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
    controller.ReceiveData(data, static_cast<std::uint32_t>(split));
    controller.ReceiveData(data + split, static_cast<std::uint32_t>(size - split));
    input->Update();
    return 0;
}
