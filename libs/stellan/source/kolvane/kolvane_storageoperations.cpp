// The storage service's operations.
#include "kolvane/ServiceCore.h"
#include "kolvane/ServiceCores.h"
#include "kolvane/Services.h"
#include "kolvane/StorageRequests.h"

namespace kolvane {

Result Storage::GetProfile()
{
    return GetProfile(storage::GetProfileOptions());
}

Result Storage::GetProfile(const storage::GetProfileOptions& options)
{
    return RunOperation<storage::GetProfile>(*this, [&](storage::GetProfile& request) { request.Set(options); });
}

Result Storage::SetProfile(const std::string& object)
{
    return SetProfile(object, storage::SetProfileOptions());
}

Result Storage::SetProfile(const std::string& object, const storage::SetProfileOptions& options)
{
    return RunOperation<storage::SetProfile>(*this,
                                             [&](storage::SetProfile& request) { request.Set(object, options); });
}

Result Storage::DeleteProfile()
{
    return RunOperation<storage::DeleteProfile>(*this, [](storage::DeleteProfile&) {});
}

Result Storage::GetBatchProfiles(const std::string& credentials)
{
    return GetBatchProfiles(credentials, Optional<std::string>());
}

Result Storage::GetBatchProfiles(const std::string& credentials, const Optional<std::string>& includeFields)
{
    return RunOperation<storage::GetBatchProfiles>(
        *this, [&](storage::GetBatchProfiles& request) { request.Set(credentials, includeFields); });
}

Result Storage::GetVisibility()
{
    return RunOperation<storage::GetVisibility>(*this, [](storage::GetVisibility&) {});
}

Result Storage::SetVisibility(const std::string& visibility)
{
    return RunOperation<storage::SetVisibility>(*this,
                                                [&](storage::SetVisibility& request) { request.Set(visibility); });
}

Result Storage::GetMatches(const std::string& matcher)
{
    return GetMatches(matcher, storage::GetMatchesOptions());
}

Result Storage::GetMatches(const std::string& matcher, const storage::GetMatchesOptions& options)
{
    return RunOperation<storage::GetMatches>(*this,
                                             [&](storage::GetMatches& request) { request.Set(matcher, options); });
}

Result Storage::PutData(const std::string& key, const std::string& data)
{
    return PutData(key, data, storage::PutDataOptions());
}

Result Storage::PutData(const std::string& key, const std::string& data, const storage::PutDataOptions& options)
{
    return RunOperation<storage::PutData>(*this, [&](storage::PutData& request) { request.Set(key, data, options); });
}

Result Storage::GetData(const std::string& key)
{
    return GetData(key, storage::GetDataOptions());
}

Result Storage::GetData(const std::string& key, const storage::GetDataOptions& options)
{
    return RunOperation<storage::GetData>(*this, [&](storage::GetData& request) { request.Set(key, options); });
}

Result Storage::DeleteData(const std::string& key)
{
    return DeleteData(key, Optional<std::string>());
}

Result Storage::DeleteData(const std::string& key, const Optional<std::string>& ifMatch)
{
    return RunOperation<storage::DeleteData>(*this, [&](storage::DeleteData& request) { request.Set(key, ifMatch); });
}

} // namespace kolvane
