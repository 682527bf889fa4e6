/*
 * Carries the arguments for sending, reading and deleting messages, registering devices and
 * managing list subscriptions. The caller fills the public fields, and SendRequest later passes
 * them on in the order the call object expects, returning its result. Message and device
 * operations also name a transport, while the list and subscription ones do not. No field is
 * checked here, so an empty message id or list name reaches the call object as it is.
 */
#pragma once

#include <string>

#include "kolvane/Enumerations.h"
#include "kolvane/MessagingRecords.h"
#include "kolvane/RequestApi.h"
#include "kolvane/RequestHostToken.h"
#include "kolvane/api/Messaging.h"

namespace kolvane {
namespace messaging {

// The requests of the messaging service, one per operation, built with the
// located host and the messaging token from copies of the call's arguments.
class SendMessageToUser : public RequestApi<RequestHostToken, api::Messaging>
{
public:
    Result SendRequest() override
    {
        return m_api.SendMessageToUser(GetHostAddress(), GetAccessToken(), transport, userName, credentialType, from,
                                       body, options);
    }

    // The braces value-initialise it, so a request whose transport was not set still passes a
    // defined value rather than an indeterminate one.
    Transport transport{};
    std::string userName;
    std::string credentialType;
    std::string from;
    std::string body;
    MessageOptions options;
};

class RetrieveMessages : public RequestApi<RequestHostToken, api::Messaging>
{
public:
    Result SendRequest() override
    {
        return m_api.RetrieveMessages(GetHostAddress(), GetAccessToken(), transport, deleteAfterReading);
    }

    Transport transport{};
    // Off by default, so a caller has to ask for deletion explicitly.
    bool deleteAfterReading = false;
};

class RetrieveMessage : public RequestApi<RequestHostToken, api::Messaging>
{
public:
    Result SendRequest() override
    {
        return m_api.RetrieveMessage(GetHostAddress(), GetAccessToken(), transport, messageId);
    }

    Transport transport{};
    std::string messageId;
};

class DeleteMessage : public RequestApi<RequestHostToken, api::Messaging>
{
public:
    Result SendRequest() override
    {
        // Takes the same transport and messageId pair as RetrieveMessage, which has no deletion
        // flag of its own.
        return m_api.DeleteMessage(GetHostAddress(), GetAccessToken(), transport, messageId);
    }

    Transport transport{};
    std::string messageId;
};

class RegisterDevice : public RequestApi<RequestHostToken, api::Messaging>
{
public:
    Result SendRequest() override
    {
        return m_api.RegisterDevice(GetHostAddress(), GetAccessToken(), transport, endpoint);
    }

    Transport transport{};
    std::string endpoint;
};

class ListRegisteredDevices : public RequestApi<RequestHostToken, api::Messaging>
{
public:
    Result SendRequest() override { return m_api.ListRegisteredDevices(GetHostAddress(), GetAccessToken(), transport); }

    Transport transport{};
};

class SubscribeToList : public RequestApi<RequestHostToken, api::Messaging>
{
public:
    Result SendRequest() override { return m_api.SubscribeToList(GetHostAddress(), GetAccessToken(), listName); }

    std::string listName;
};

class UnsubscribeFromList : public RequestApi<RequestHostToken, api::Messaging>
{
public:
    Result SendRequest() override { return m_api.UnsubscribeFromList(GetHostAddress(), GetAccessToken(), listName); }

    std::string listName;
};

class ShowSubscriptions : public RequestApi<RequestHostToken, api::Messaging>
{
public:
    // Has no fields to fill in, so it can be sent as constructed once host and token are
    // available.
    Result SendRequest() override { return m_api.ShowSubscriptions(GetHostAddress(), GetAccessToken()); }
};

} // namespace messaging
} // namespace kolvane
