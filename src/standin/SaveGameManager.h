#pragma once

#include "standin/CallLog.h"

#include <string>

namespace savemanager {

// Stand-in for the save-game manager: created on first use, its
// initialisation with the client id recorded.
class SaveGameManager
{
public:
    static SaveGameManager* GetInstance()
    {
        if (s_instance == nullptr)
            s_instance = new SaveGameManager();
        return s_instance;
    }
    static void Destroy()
    {
        CallLog::Record("SaveGameManager::Destroy");
        delete s_instance;
        s_instance = nullptr;
    }
    void Init(const char* clientId) { CallLog::Record(std::string("SaveGameManager::Init ") + clientId); }

    static inline SaveGameManager* s_instance = nullptr;
};

} // namespace savemanager
