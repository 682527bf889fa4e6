// Reads arbitrary bytes as a support message and the save it names: the text
// up to the first zero byte is the message's JSON, the rest the downloaded
// save's Base64. A message is accepted only with a storage key of our own
// form, and a converted save reads back whole under the device's key.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "profile/SaveGameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using savemanager::SaveGameManager;
    using savemanager::SaveKey;
    const auto* text = reinterpret_cast<const char*>(data);
    const void* zero = std::memchr(data, 0, size);
    const std::size_t split = zero != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data)
                                              : size;
    Json::Value message;
    if (webmoor::ParseJson(std::string(text, split), message) == 0) {
        std::string token, key;
        if (SaveGameManager::ReadSupportMessage(message, token, key) == SaveGameManager::kOk &&
            !SaveGameManager::IsStorageKey(key))
            std::abort();
    }
    const std::string base64 = split < size ? std::string(text + split + 1, size - split - 1) : std::string();
    std::vector<std::uint8_t> image;
    if (SaveGameManager::ConvertDownloadedSave(base64, SaveKey::Local(), image) == SaveGameManager::kOk &&
        SaveGameManager::VerifyImage(image, SaveKey::Local()) != SaveGameManager::kOk)
        std::abort();
    return 0;
}
