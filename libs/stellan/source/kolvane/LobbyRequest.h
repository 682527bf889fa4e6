#pragma once

#include <cstdint>
#include <string>

#include "kolvane/LobbyRequestBase.h"

namespace kolvane {

// Raw bytes of the game phase, sent unchanged; no reply is awaited, so the
// request is done once it is written.
class LobbyRequest : public LobbyRequestBase
{
public:
    LobbyRequest(const void* bytes, std::uint32_t size)
        : LobbyRequestBase(std::string(), -1, false, false), m_bytes(static_cast<const char*>(bytes), size)
    {
    }

    const char* GetData() const override { return m_bytes.data(); }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(m_bytes.size()); }

private:
    std::string m_bytes;
};

} // namespace kolvane
