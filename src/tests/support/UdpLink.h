#pragma once

// The multiplayer link over real UDP sockets on loopback: a server bound to
// an ephemeral port and clients that find it and join, all in one process
// on one fake clock, pumped in bounded loops.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/CWlanIPhone.h"
#include "support/FakeTimer.h"
#include "support/PipeDevice.h"

namespace gametest {

inline constexpr const char* kUdpTestSecret = "udp match secret";

// The transport with the application's answers set by the test.
class UdpTransport : public CWlanIPhone
{
public:
    explicit UdpTransport(const std::string& secret = kUdpTestSecret)
    {
        // The tests' sockets stay on loopback (a server may be given another).
        SetBindAddress("127.0.0.1");
        SetMatchSecret(secret.data(), secret.size());
    }
    void OpenLink(std::uint32_t slot) { OpenLinkWithoutAuthentication(slot); }

    bool network = true;
    bool loading = false;

protected:
    bool IsNetworkAvailable() override { return network; }
    bool IsLoadingLevel() override { return loading; }
};

class UdpLink
{
public:
    explicit UdpLink(const char* serverBind = "127.0.0.1")
    {
        clock.now = 10000;
        m_server = std::make_unique<UdpTransport>();
        m_server->SetClock(&clock);
        m_server->SetBindAddress(serverBind);
        m_server->m_port = 0;
        m_server->StartServer(true);
        m_server->m_connected = true;
    }

    UdpTransport& Server() { return *m_server; }
    UdpTransport& Client(int index) { return *m_clients[static_cast<std::size_t>(index)]; }
    int ClientCount() const { return static_cast<int>(m_clients.size()); }
    std::uint16_t ServerPort() const { return m_server->GetBoundPort(); }
    // The client handed to its new owner (as a program's transport); the
    // link no longer updates it.
    std::unique_ptr<UdpTransport> TakeClient(int index) { return std::move(m_clients[static_cast<std::size_t>(index)]); }

    // A client that looks for the server at its address (the link then
    // connects it by itself), unless discover is false.
    UdpTransport& AddClient(bool discover = true, const std::string& secret = kUdpTestSecret)
    {
        m_clients.push_back(std::make_unique<UdpTransport>(secret));
        UdpTransport& client = *m_clients.back();
        client.SetClock(&clock);
        client.m_port = ServerPort();
        client.StartClient();
        if (discover) {
            client.SetServerAddress("127.0.0.1");
            client.DiscoverServers();
        }
        return client;
    }

    // A client that searches as the lobby does (discovery to the server's
    // address, nothing connected by itself).
    UdpTransport& AddSearchingClient()
    {
        UdpTransport& client = AddClient(false);
        client.SetBroadcastAddress("127.0.0.1");
        client.DiscoverServers();
        return client;
    }

    // Updates every transport and moves the clock on by step ms, until done
    // says so or after rounds rounds.
    void Pump(std::uint64_t step, const std::function<bool()>& done, int rounds = 500)
    {
        for (int i = 0; i < rounds; ++i) {
            m_server->update();
            for (auto& client : m_clients)
                if (client)
                    client->update();
            clock.now += step;
            if (done())
                return;
        }
    }

    // The clients (every one by default) connected, authenticated and
    // given their ids.
    bool JoinAll(std::vector<UdpTransport*> clients = {})
    {
        if (clients.empty())
            for (auto& client : m_clients)
                if (client)
                    clients.push_back(client.get());
        const auto joined = [&clients] {
            return std::all_of(clients.begin(), clients.end(), [](UdpTransport* client) {
                client->RequestConnectionId();
                return client->m_connectionId != -1;
            });
        };
        Pump(10, joined);
        return joined();
    }

    FakeTimer clock;

private:
    std::unique_ptr<UdpTransport> m_server;
    std::vector<std::unique_ptr<UdpTransport>> m_clients;
};

} // namespace gametest
