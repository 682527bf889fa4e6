#pragma once

#include <string>

#include "kolvane/ManagedHandler.h"

namespace webmoor {
class CustomAttributeList;
}

namespace kolvane {

class UserCore;

// A handle on a user of a lobby: a room's owner or member, or the local
// player. The readers answer from the snapshot, which changes only when the
// game asks for changes (HasChanged or Refresh). IsValid: the id resolves.
class User : public ManagedHandler<UserCore>
{
public:
    using ManagedHandler::ManagedHandler;

    Result GetLastError() const override { return GetCoreLastError(); }
    Result GetCredential(std::string& out) const;
    Result GetName(std::string& out) const;
    Result GetClientId(std::string& out) const;
    Result GetAttributes(webmoor::CustomAttributeList& out) const;
    // Publishes the latest description and writes whether it differed.
    Result HasChanged(bool& changed);
    // Publishes the latest description, dropping the flag.
    Result Refresh();

    UserCore* GetCore() const;
};

} // namespace kolvane
