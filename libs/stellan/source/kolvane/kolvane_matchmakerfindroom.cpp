#include "kolvane/MatchmakerFindRoom.h"

namespace kolvane {
namespace matchmaker {

Result FindRoom::SendRequest()
{
    return m_api.FindRoom(GetHostAddress(), m_roomPathId, m_filter);
}

} // namespace matchmaker
} // namespace kolvane
