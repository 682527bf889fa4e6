// Feeds arbitrary bytes to a remote controller on the receiving side as if a
// peer had sent them, split across two receives, after the peer answered the
// controller's challenge: every input starts from an authorised session, so the
// event decoders are reached.
#include "FuzzFramework.h"
#include "RemotePeer.h"
#include "brum/EventManager.h"
#include "brum/InputManager.h"
#include "brum/remote/Controller.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    brum::InputManager* input = fuzz::GetFramework().input;

    brum::remote::Controller controller(0x7F000001, 9);
    controller.SetAccessToken("t");
    const std::string proof = fuzz::ListenerProof("t", controller.GetLocalNonce());
    controller.ReceiveData(reinterpret_cast<const std::uint8_t*>(proof.data()), static_cast<std::uint32_t>(proof.size()));
    if (!controller.IsPeerAuthorised())
        std::abort();

    const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
    controller.ReceiveData(data, static_cast<std::uint32_t>(split));
    controller.ReceiveData(data + split, static_cast<std::uint32_t>(size - split));
    input->Update();
    return 0;
}
