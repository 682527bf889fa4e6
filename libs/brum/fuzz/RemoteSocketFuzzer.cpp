// Feeds arbitrary bytes to a listening remote controller through a real
// loopback connection, so that they go through its accepting, receiving and
// per-update bounds. The first byte chooses whether the peer first answers the
// challenge with the right token.
#include "FuzzFramework.h"
#include "RemotePeer.h"
#include "brum/Socket.h"
#include "brum/remote/Controller.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr const char* kToken = "t";

std::uint16_t FreePort()
{
    brum::Socket probe;
    probe.OpenTcp(brum::Socket::OPTION_REUSE_ADDRESS);
    probe.Bind(brum::SocketAddress(0x7F000001, 0));
    brum::SocketAddress local;
    probe.GetLocalAddress(&local);
    return local.mPort;
}

// A loaded machine is slow, not faulty: waits are bounded by time rather
// than by a number of tries.
bool WaitUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ::usleep(100);
    }
    return true;
}

struct Listener
{
    Listener()
    {
        // Another process can take the free port before the controller binds
        // it: another port is tried then.
        for (int attempt = 0; attempt < 10 && (controller == nullptr || !controller->IsListening()); ++attempt) {
            port = FreePort();
            controller.reset(new brum::remote::Controller(0, port));
            controller->SetAccessToken(kToken);
            controller->Update();
        }
        if (!controller->IsListening())
            std::abort();
    }
    std::uint16_t port = 0;
    std::unique_ptr<brum::remote::Controller> controller;
};

int Connect(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        std::abort();
    timeval timeout{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(0x7F000001);
    // Closed with a reset rather than left in TIME-WAIT: thousands of runs
    // would otherwise use up the loopback's ports.
    linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // A listener that refuses is a finding; a machine out of ports is not.
        if (errno != EADDRNOTAVAIL && errno != EAGAIN && errno != EINTR)
            std::abort();
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::GetFramework();
    static Listener listener;
    brum::remote::Controller& controller = *listener.controller;
    if (size == 0)
        return 0;
    const bool prove = (data[0] & 1) != 0;

    const int fd = Connect(listener.port);
    if (fd < 0)
        return 0;
    // The listener takes the connection in and sends its challenge.
    std::string challenge;
    const bool challenged = WaitUntil([&] {
        controller.Update();
        char buffer[64];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0)
            challenge.append(buffer, static_cast<std::size_t>(got));
        return challenge.size() >= 20;
    });
    if (!challenged)
        std::abort();

    std::string bytes;
    if (prove) {
        brum::remote::Controller::Nonce listenerNonce;
        std::copy(challenge.begin() + 4, challenge.begin() + 20, listenerNonce.begin());
        remotepeer::Nonce mine;
        mine.fill(0x33);
        bytes = remotepeer::Challenge(mine) + remotepeer::Answer(kToken, 'C', listenerNonce, mine);
    }
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
    ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (prove) {
        for (int i = 0; i < 100 && !controller.IsPeerAuthorised(); ++i)
            controller.Update();
    }
    for (std::size_t i = 0; i < 4 + bytes.size() / 1024; ++i)
        controller.Update();

    ::close(fd);
    const bool letGo = WaitUntil([&] {
        controller.Update();
        return !controller.IsConnected();
    });
    if (!letGo)
        std::abort(); // a closed connection must be let go
    return 0;
}
