#pragma once

#include <string>

#include "kolvane/RequestApi.h"
#include "kolvane/RoomSearch.h"
#include "kolvane/api/Service.h"

namespace kolvane {
namespace matchmaker {

// The room search of the lobby: the rooms of the game that match one filter,
// under the room path id (the client id). It needs the located host only and
// sends no access token. The answer is read by the lobby.
class FindRoom : public RequestApi<RequestHost, api::Matchmaker>
{
public:
    void SetRoomPathId(const std::string& id) { m_roomPathId = id; }
    void SetFilter(const RoomFilter& filter) { m_filter = filter; }

    Result SendRequest() override;

private:
    std::string m_roomPathId;
    RoomFilter m_filter;
};

} // namespace matchmaker
} // namespace kolvane
