#pragma once

#include <string>

#include "kolvane/UserData.h"
#include "kolvane/base/ManagedHandled.h"

namespace kolvane {

// One user as a lobby server describes it: a room's owner, a member or the
// local player. Every update writes the live record; CommitChanges publishes
// it to the snapshot that the User handle reads. No lock: users are written and
// read on the thread that drives the client's update.
class UserCore : public base::ManagedHandled
{
public:
    UserCore() = default;
    // Applies a user object to the live record at once.
    explicit UserCore(const Json::Value& object) { UpdateFromJson(object); }

    bool IsDeletable() override { return m_referenceCount == 0; }
    // Empties both records.
    Result Terminate() override;

    // Reads a user object into the live record; always 0.
    Result UpdateFromJson(const Json::Value& object);
    Result ResetLiveData();
    // Copies the live record into the snapshot when they differ; true then.
    bool CommitChanges();

    bool HasCredential() const { return !m_snapshot.credential.empty(); }
    bool HasLiveCredential() const { return !m_data.credential.empty(); }

    // Readers never fail: an empty field reads as "".
    Result GetLiveCredential(std::string& out) const;
    Result GetLiveName(std::string& out) const;
    Result GetLiveClientId(std::string& out) const;
    Result GetCredential(std::string& out) const;
    Result GetName(std::string& out) const;
    Result GetClientId(std::string& out) const;
    // The snapshot's attributes.
    Result GetAttributes(webmoor::CustomAttributeList& out) const;

    const UserData& GetSnapshot() const { return m_snapshot; }
    const UserData& GetLiveData() const { return m_data; }

private:
    UserData m_snapshot;
    UserData m_data;
};

} // namespace kolvane
