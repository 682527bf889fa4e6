#pragma once

#include <cstdint>
#include <string>

#include "kolvane/StorageRecords.h"

// The storage service as an online profile reads it: one read at a time
// (a new read replaces the one before), polled from the profile's frame
// step. The game's form sits on the online client's storage service; tests
// script the replies.
class ProfileStorage
{
public:
    virtual ~ProfileStorage() = default;

    // The service's host and token are set up.
    virtual bool IsInitialized() const = 0;
    virtual bool IsRequestRunning() const = 0;
    virtual bool IsResponseReady() const = 0;
    // The HTTP status of the last reply; false (status untouched) when none.
    virtual bool GetResponseCode(std::int32_t& status) const = 0;
    // The body of the last reply; false when there is none.
    virtual bool GetResponse(std::string& body) const = 0;
    // Starts a read of stored profile data: the selected part of the named
    // player's data, or the logged-in player's own when no credential is
    // given. False when it cannot be started.
    virtual bool GetProfile(const kolvane::storage::GetProfileOptions& request) = 0;
};
