#pragma once

#include <cstdint>

#include "kolvane/ManagerBase.h"

namespace webmoor {
class Webmoor;
}

namespace kolvane {

// Owns the room cores of one lobby.
class RoomManager : public ManagerBase
{
public:
    // The argument is the lobby's web library, as its other managers get; the
    // room cores need none. 0x80000007 when already initialised, 0x80000010 when no
    // type id is left.
    Result Initialize(webmoor::Webmoor* owner);

    // The handle type of room cores, taken by the first initialisation.
    static std::uint32_t s_roomManagedTokenId;
};

} // namespace kolvane
