#include "profile/SaveGame.h"

void SaveGame::QorvCallbackRequestCompleted(std::int32_t, void*, std::int32_t, void*) {}
