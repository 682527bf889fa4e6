// Reads arbitrary bytes as a stored table of contents of the cloud saves: the
// Base64, the cipher and the JSON, then the listing and the upload's choice
// of a slot on whatever the table holds. A table that reads lists one save per
// member, and a table that took a save is written and read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "profile/SaveGameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using savemanager::CloudSave;
    using savemanager::SaveGameManager;
    Json::Value table;
    const std::string stored(reinterpret_cast<const char*>(data), size);
    if (SaveGameManager::DecodeTOC(stored, table) != SaveGameManager::kOk)
        return 0;
    std::vector<CloudSave*> list;
    SaveGameManager::ListTOC(table, 11, list);
    const Json::Value& toc = table["TOC"];
    if (list.size() != (toc.isObject() ? toc.size() : 0u))
        std::abort();
    for (CloudSave* save : list)
        delete save;

    CloudSave save;
    save.date = 7;
    save.description = "fuzz";
    const std::string key = SaveGameManager::PlaceInTOC(table, save);
    if (!SaveGameManager::IsStorageKey(key))
        std::abort();
    std::string written;
    Json::Value again;
    if (SaveGameManager::EncodeTOC(table, written) == SaveGameManager::kOk &&
        (SaveGameManager::DecodeTOC(written, again) != SaveGameManager::kOk || !(again == table)))
        std::abort();
    return 0;
}
