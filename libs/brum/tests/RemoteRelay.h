#pragma once

// A man in the middle between a connecting remote controller and a real
// listener. It does not know the access token: it takes the connecting side in
// on its own port, connects to the listener and passes every byte through
// unchanged, so both sides link through it. Messages from the listener can be
// held back instead, to be replayed, reordered or altered, and the relay can
// send bytes of its own to the connecting side. Pumped from the test's thread.
#include "brum/Socket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace remotepeer {

class Relay
{
public:
    Relay(std::uint16_t ownPort, std::uint16_t listenerPort) : mListenerPort(listenerPort)
    {
        mListening = mFront.OpenTcp(brum::Socket::OPTION_REUSE_ADDRESS | brum::Socket::OPTION_NO_DELAY) &&
                     mFront.Bind(brum::SocketAddress(kLoopback, ownPort)) && mFront.Listen(1);
    }

    bool IsListening() const { return mListening; }

    // Moves what arrived on either side to the other; once per update of the
    // controllers.
    void Pump()
    {
        if (mConnector < 0) {
            mConnector = mFront.Accept(nullptr);
            if (mConnector < 0)
                return;
            mBack.OpenTcp(brum::Socket::OPTION_NO_DELAY);
        }
        if (!mBackConnected)
            mBackConnected = mBack.Connect(brum::SocketAddress(kLoopback, mListenerPort));
        if (!mBackConnected)
            return;

        char buffer[4096];
        int count;
        while ((count = mFront.Receive(buffer, sizeof(buffer), mConnector)) > 0)
            mBack.Send(buffer, static_cast<std::uint32_t>(count));
        while ((count = mBack.Receive(buffer, sizeof(buffer))) > 0)
            mFromListener.append(buffer, static_cast<std::size_t>(count));
        // Whole messages only, so that held ones can be moved about.
        while (mFromListener.size() >= 4 && static_cast<unsigned char>(mFromListener[3]) >= 4 &&
               static_cast<unsigned char>(mFromListener[3]) <= mFromListener.size()) {
            const std::size_t length = static_cast<unsigned char>(mFromListener[3]);
            const std::string message = mFromListener.substr(0, length);
            mFromListener.erase(0, length);
            if (hold)
                held.push_back(message);
            else
                SendToConnector(message);
        }
    }

    void SendToConnector(const std::string& bytes)
    {
        mFront.Send(bytes.data(), static_cast<std::uint32_t>(bytes.size()), mConnector);
    }

    // While set, messages from the listener are kept in held instead of passed on.
    bool hold = false;
    std::vector<std::string> held;

private:
    static constexpr std::uint32_t kLoopback = 0x7F000001;

    std::uint16_t mListenerPort;
    brum::Socket mFront;
    brum::Socket mBack;
    bool mListening = false;
    int mConnector = -1;
    bool mBackConnected = false;
    std::string mFromListener;
};

} // namespace remotepeer
