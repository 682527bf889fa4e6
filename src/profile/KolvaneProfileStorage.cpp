/*
 * Passes the profile's storage calls on to a service handle of its own and turns the client's
 * result codes into true or false.
 */
#include "profile/KolvaneProfileStorage.h"

KolvaneProfileStorage::KolvaneProfileStorage(const kolvane::Client& client)
{
    // A client handle that names no client gives an empty service handle.
    if (client.IsInitialized())
        m_storage = client.GetStorage();
}

KolvaneProfileStorage::~KolvaneProfileStorage() { m_storage.Release(); }

bool KolvaneProfileStorage::IsInitialized() const { return m_storage.IsInitialized(); }

bool KolvaneProfileStorage::IsRequestRunning() const { return m_storage.IsRequestRunning(); }

bool KolvaneProfileStorage::IsResponseReady() const { return m_storage.IsResponseReady(); }

bool KolvaneProfileStorage::GetResponseCode(std::int32_t& status) const
{
    std::uint32_t code = 0;
    // On failure the caller's status keeps its old value.
    if (m_storage.GetResponseCode(code) != kolvane::kSuccess)
        return false;
    status = static_cast<std::int32_t>(code);
    return true;
}

bool KolvaneProfileStorage::GetResponse(std::string& body) const
{
    return m_storage.GetResponse(body) == kolvane::kSuccess;
}

bool KolvaneProfileStorage::GetProfile(const kolvane::storage::GetProfileOptions& request)
{
    // True means only that the call was accepted; the outcome is read through GetResponseCode and
    // GetResponse.
    return m_storage.GetProfile(request) == kolvane::kSuccess;
}
