#pragma once

#include <cstdint>

#include "kolvane/ServiceCore.h"
#include "kolvane/ServiceManagerBase.h"
#include "kolvane/Token.h"

namespace kolvane {

// The manager of one backend service S (a handle class of Services.h): makes a
// new core for every service asked for and deletes it once released.
template <typename S>
class ServiceManager : public ServiceManagerBase
{
public:
    ServiceManager() { s_coreObjectTypeId = KindTypeId<S>(); }
    ~ServiceManager() override = default;

    // A new service with the token (empty for the services without one); an
    // empty handle when not initialised or when the core is refused.
    S CreateService(const Token& token = Token())
    {
        ManagerLock lock(*this);
        if (!lock || !m_initialized)
            return S();
        typename S::Core* core = AddNew<typename S::Core>(s_coreObjectTypeId, [&](ServiceCore& made) {
            ServiceInfo info;
            info.clientId = m_clientId;
            info.host = m_host;
            info.token = token;
            info.library = m_library;
            return made.SetInfo(info);
        });
        return core ? S(core->GetHandleId()) : S();
    }

    // The handle type id of the service's cores; 0 when none was left, and then
    // every core is refused.
    static inline std::uint32_t s_coreObjectTypeId = 0;
};

} // namespace kolvane
