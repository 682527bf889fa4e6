#include "kolvane/ControllerCore.h"

#include <cstring>

#include "kolvane/HostAddress.h"
#include "kolvane/LobbyJSONRequest.h"
#include "kolvane/LobbyRequest.h"
#include "kolvane/RoomCore.h"
#include "webmoor/ExternalAlloc.h"
#include "webmoor/Json.h"

namespace kolvane {

Result ControllerCore::Terminate()
{
    for (std::string& buffer : m_buffers)
        std::string().swap(buffer);
    m_readIndex = m_writeIndex = 0;
    return TCPBase::Terminate();
}

Result ControllerCore::Close(bool dropRequests)
{
    if (dropRequests)
        m_readIndex = m_writeIndex = 0;
    m_slot.clear();
    m_gameConnected = false;
    return TCPBase::Close(dropRequests);
}

Result ControllerCore::Initialize(const Token& token, const Host& authHost, webmoor::Webmoor* library)
{
    const Result initialized = TCPBase::Initialize(token, authHost, library);
    if (initialized != kSuccess)
        return initialized;
    for (std::string& buffer : m_buffers) {
        std::string fresh;
        fresh.reserve(kSlotBytes);
        buffer.swap(fresh);
    }
    m_readIndex = m_writeIndex = 0;
    return kSuccess;
}

Result ControllerCore::ConnectGame(RoomCore* room, const std::string& host, std::int32_t port)
{
    if (IsReady())
        return kErrorInvalidState;
    // The address comes from the lobby server's answer.
    if (!room || !IsValidHostAddress(host) || host.find(':') != std::string::npos)
        return kErrorInvalidArgument;
    SetHost(host);
    SetPort(port);
    std::string roomId;
    if (room->GetRoomId(roomId) != kSuccess)
        return kErrorNotAvailable;
    Json::Value message;
    message["action"] = "connect game";
    message["room_id"] = roomId;
    LobbyJSONRequest* request = webmoor::ExternalAlloc::New<LobbyJSONRequest>(host, port, message);
    if (!request)
        return kErrorOutOfMemory;
    return PushRequest(request);
}

Result ControllerCore::Send(const void* bytes, std::uint32_t size)
{
    if (!IsReady() || (!bytes && size != 0))
        return kErrorInvalidState;
    LobbyRequest* request = webmoor::ExternalAlloc::New<LobbyRequest>(bytes, size);
    if (!request)
        return kErrorOutOfMemory;
    return PushRequest(request);
}

Result ControllerCore::Receive(void* buffer, std::uint32_t capacity, std::uint32_t& length)
{
    if (!IsReady() || IsReceiveQueueEmpty())
        return kErrorInvalidState;
    const std::string& message = m_buffers[m_readIndex];
    length = static_cast<std::uint32_t>(message.size());
    if (message.size() > capacity || (!buffer && !message.empty()))
        return kErrorOutOfMemory;
    if (!message.empty())
        std::memcpy(buffer, message.data(), message.size());
    m_readIndex = (m_readIndex + 1) % kRingSlots;
    return kSuccess;
}

Result ControllerCore::HandleMessage(const char* bytes, std::uint32_t size)
{
    if (m_gameConnected) {
        if ((m_writeIndex + 1) % kRingSlots != m_readIndex) {
            m_buffers[m_writeIndex].assign(bytes, size);
            m_writeIndex = (m_writeIndex + 1) % kRingSlots;
        }
        return kSuccess;
    }
    Json::Value parsed;
    if (webmoor::ParseJson(std::string(bytes, size), parsed) != webmoor::kSuccess)
        return SetLastError(kErrorOperationFailed);
    const std::string action = webmoor::JsonText(webmoor::GetJsonMember(parsed, "action"));
    if (action == "login")
        return kSuccess;
    if (action == "connect game" && webmoor::JsonTruth(webmoor::GetJsonMember(parsed, "success"))) {
        m_slot = webmoor::JsonText(webmoor::GetJsonMember(parsed, "slot"));
        m_gameConnected = true;
        return kSuccess;
    }
    return SetLastError(kErrorOperationFailed);
}

} // namespace kolvane
