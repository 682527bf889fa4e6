#pragma once

// The online profile's storage service and neighbours, scripted by a test.
//
// StorageServer holds what the service would answer: per player (credential
// name, or the logged-in player's for a read that names none) and selector a
// reply with its HTTP status, its body and the frames it takes (polls of the
// request's progress) before it is ready; a read of anything it does not
// hold answers 404 at once; it counts the reads it serves.
// FakeOnlineProfileHost makes the profiles'
// storage services over one server, answers whether the client is up, the
// logged-in credential and whether the profile operations are idle, keeps
// the creations asked of it until the test completes them (the stored
// profile appears and the profile reads itself again, as the operations
// make it), and is the host while it lives (the one before comes back
// after). FakeOnlineProfile is a valid online profile on such a host for
// tests that only need one.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kolvane/Client.h"
#include "profile/OnlineProfileHost.h"
#include "profile/PlayerProfileOnline.h"
#include "profile/ProfileStorage.h"
#include "webmoor/Webmoor.h"

namespace gametest {

struct StorageReply
{
    std::int32_t status = 200;
    std::string body;
    std::int32_t frames = 0;
};

class StorageServer
{
public:
    void Put(const std::string& credential, const std::string& selector, StorageReply reply)
    {
        m_data[{credential, selector}] = std::move(reply);
    }
    void Remove(const std::string& credential, const std::string& selector) { m_data.erase({credential, selector}); }
    // Serves a read: the stored reply, or 404.
    StorageReply Answer(const std::string& credential, const std::string& selector)
    {
        ++m_reads[{credential, selector}];
        const auto found = m_data.find({credential, selector});
        return found != m_data.end() ? found->second : StorageReply{404, std::string(), 0};
    }
    // The reads the server has served of that data.
    std::int32_t Reads(const std::string& credential, const std::string& selector) const
    {
        const auto found = m_reads.find({credential, selector});
        return found != m_reads.end() ? found->second : 0;
    }

    // Reads fail to start while set.
    bool refuseStarts = false;

private:
    std::map<std::pair<std::string, std::string>, StorageReply> m_data;
    std::map<std::pair<std::string, std::string>, std::int32_t> m_reads;
};

class ScriptedProfileStorage : public ProfileStorage
{
public:
    ScriptedProfileStorage(StorageServer& server, const std::string& loggedIn, bool initialized)
        : m_server(server), m_loggedIn(loggedIn), m_initialized(initialized)
    {
    }

    bool IsInitialized() const override { return m_initialized; }
    bool IsRequestRunning() const override
    {
        if (!m_started || m_framesLeft <= 0)
            return false;
        --m_framesLeft;
        return true;
    }
    bool IsResponseReady() const override { return m_started && m_framesLeft <= 0; }
    bool GetResponseCode(std::int32_t& status) const override
    {
        if (!IsResponseReady())
            return false;
        status = m_reply.status;
        return true;
    }
    bool GetResponse(std::string& body) const override
    {
        if (!IsResponseReady())
            return false;
        body = m_reply.body;
        return true;
    }
    bool GetProfile(const kolvane::storage::GetProfileOptions& request) override
    {
        m_started = false;
        if (!m_initialized || m_server.refuseStarts)
            return false;
        const std::string player = request.credential.isSet ? request.credential.value : m_loggedIn;
        m_reply = m_server.Answer(player, request.selector.isSet ? request.selector.value : std::string());
        m_framesLeft = m_reply.frames;
        m_started = true;
        return true;
    }

private:
    StorageServer& m_server;
    std::string m_loggedIn;
    bool m_initialized;
    bool m_started = false;
    mutable std::int32_t m_framesLeft = 0;
    StorageReply m_reply;
};

class FakeOnlineProfileHost : public OnlineProfileHost
{
public:
    FakeOnlineProfileHost() : m_previous(&Current()) { Install(this); }
    ~FakeOnlineProfileHost() override { Install(m_previous); }
    FakeOnlineProfileHost(const FakeOnlineProfileHost&) = delete;
    FakeOnlineProfileHost& operator=(const FakeOnlineProfileHost&) = delete;

    std::unique_ptr<ProfileStorage> CreateStorage(const kolvane::Client&) override
    {
        return std::make_unique<ScriptedProfileStorage>(server, loggedIn, storageUp);
    }
    bool IsClientInitialized(const kolvane::Client&) const override { return clientUp; }
    std::string GetLoggedInCredential() const override { return loggedIn; }
    bool IsProfileOperationsIdle() const override { return operationsIdle; }
    void CreateProfile(PlayerProfileOnline& profile) override { m_creations.push_back(&profile); }
    PlayerProfileLocal* GetLocalProfile() const override { return local; }

    // The server makes the profiles asked for, with body as the stored
    // profile object, and each profile reads itself again.
    void CompleteCreations(const std::string& body)
    {
        for (PlayerProfileOnline* profile : m_creations) {
            server.Put(profile->GetCredential(), "_AKWProfile", {200, body, 0});
            profile->LoadOnlineProfile(false);
        }
        m_creations.clear();
    }
    std::size_t PendingCreations() const { return m_creations.size(); }

    StorageServer server;
    std::string loggedIn = "player";
    bool clientUp = true;
    bool storageUp = true;
    bool operationsIdle = true;
    PlayerProfileLocal* local = nullptr;

private:
    OnlineProfileHost* m_previous;
    std::vector<PlayerProfileOnline*> m_creations;
};

class FakeOnlineProfile
{
public:
    explicit FakeOnlineProfile(const char* credential = "player") : profile(kolvane::Client(), webmoor::Webmoor(), credential)
    {
        profile.ValidateProfile();
    }

    FakeOnlineProfileHost host;
    PlayerProfileOnline profile;
};

} // namespace gametest
