#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "profile/SaveKey.h"

namespace savemanager {

// The image of one save in memory: every byte written to its file, in order,
// with the stamp, description and key of the save. This is what the cloud side
// uploads. Copies copy everything, the bytes included.
class CloudSave
{
public:
    // The online layer's credential type of the device's own account.
    static constexpr std::int32_t kDeviceAccount = 11;

    void Append(const void* bytes, std::size_t size);

    const std::uint8_t* Data() const { return m_data.data(); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_data.size()); }
    std::uint32_t AppendPosition() const { return Size(); }
    std::uint32_t AppendCount() const { return m_appendCount; }

    std::int32_t date = 0;
    SaveKey key;
    std::vector<std::string> fileKeys;
    std::string description;
    std::int32_t accountType = kDeviceAccount;

private:
    std::vector<std::uint8_t> m_data;
    std::uint32_t m_appendCount = 0;
};

} // namespace savemanager
