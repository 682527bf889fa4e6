#pragma once

#include <cstdint>

#include "kolvane/ManagerBase.h"

namespace kolvane {

// Owns the user cores of one lobby.
class UserManager : public ManagerBase
{
public:
    // Takes the lobby's library like its sibling managers; users need none.
    // 0x80000007 when already initialised, 0x80000010 when no type id is left.
    Result Initialize(webmoor::Webmoor* library);

    // The handle type id of its cores, taken by the first initialisation.
    static std::uint32_t s_userManagedTokenId;
};

} // namespace kolvane
