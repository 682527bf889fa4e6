// Feeds arbitrary bytes to a remote controller on the receiving side as if a
// peer had sent them, after the peer answered the controller's challenge: every
// input starts from an authorised session. With the first byte odd the bytes
// arrive as they are, split across two receives (framing, sequence numbers and
// tags are checked); with it even they are cut into messages (a kind byte, a
// length byte, that many payload bytes) that the harness seals with the
// session's key, so the event decoders are reached.
#include "RemotePeer.h"
#include "FuzzFramework.h"
#include "brum/EventManager.h"
#include "brum/InputManager.h"
#include "brum/remote/Controller.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Feed(brum::remote::Controller& controller, const std::string& bytes)
{
    controller.ReceiveData(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    brum::InputManager* input = fuzz::GetFramework().input;

    brum::remote::Controller controller(0x7F000001, 9);
    controller.SetAccessToken("t");
    remotepeer::Session session;
    Feed(controller, remotepeer::ListenerProof("t", controller.GetLocalNonce(), &session));
    if (!controller.IsPeerAuthorised())
        std::abort();
    if (size == 0)
        return 0;

    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) != 0) {
        const std::size_t split = data[0] % (bytes.size() + 1);
        Feed(controller, bytes.substr(0, split));
        Feed(controller, bytes.substr(split));
    } else {
        std::string sealed;
        for (std::size_t at = 0; at + 2 <= bytes.size();) {
            const char kind = bytes[at];
            const std::size_t length = static_cast<unsigned char>(bytes[at + 1]) % 200;
            const std::string payload = bytes.substr(at + 2, length);
            sealed += session.Seal(kind, payload);
            at += 2 + payload.size();
        }
        Feed(controller, sealed);
    }
    input->Update();
    return 0;
}
