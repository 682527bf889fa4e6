// Feeds arbitrary bytes to a remote controller as if a peer had sent them,
// split across two receives, after the peer identified itself with the token.
#include "brum/App.h"
#include "brum/EventManager.h"
#include "brum/InputManager.h"
#include "brum/remote/Controller.h"

#include <cstddef>
#include <cstdint>
#include <string>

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
        events->AddEventReceiver(created, 200);
        events->AddEventReceiver(input, 200);
        return created;
    }();
    (void)app;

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
