#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "profile/CloudSave.h"
#include "profile/SaveGameManager.h"
#include "webmoor/Json.h"

namespace savemanager {

// One queued cloud operation: made by the requesting call, run and freed by
// its worker once the callback has returned. The parameters are
// "saveFileName", "credentials", "tallisKeyValue" and "CCMessage".
struct AsyncRequest
{
    void* userData = nullptr;
    SaveGameManager::Callback callback = nullptr;
    SaveGameManager::OpCode operation = SaveGameManager::OP_GET_CLOUD_SAVES;
    Json::Value parameters{Json::objectValue};
    std::vector<CloudSave*> results;
    std::int32_t resultCount = 0;
    // The upload's save and the listed save to restore.
    std::unique_ptr<CloudSave> save;
};

} // namespace savemanager
