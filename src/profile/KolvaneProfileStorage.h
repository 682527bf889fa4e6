#pragma once

#include <cstdint>
#include <string>

#include "kolvane/Client.h"
#include "kolvane/Services.h"
#include "profile/ProfileStorage.h"

// The profile's reads on the online client's storage service: a service
// object of its own, released with this object.
class KolvaneProfileStorage : public ProfileStorage
{
public:
    explicit KolvaneProfileStorage(const kolvane::Client& client);
    ~KolvaneProfileStorage() override;
    KolvaneProfileStorage(const KolvaneProfileStorage&) = delete;
    KolvaneProfileStorage& operator=(const KolvaneProfileStorage&) = delete;

    bool IsInitialized() const override;
    bool IsRequestRunning() const override;
    bool IsResponseReady() const override;
    bool GetResponseCode(std::int32_t& status) const override;
    bool GetResponse(std::string& body) const override;
    bool GetProfile(const kolvane::storage::GetProfileOptions& request) override;

private:
    kolvane::Storage m_storage;
};
