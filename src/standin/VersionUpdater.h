#pragma once

#include <cstdint>
#include <string>

// Stand-in for the version updater of the online features, scripted by
// tests: its check's starts are counted; the update type (0 none, 2
// optional, 3 mandatory), the server's message and the typed messages (2
// "update_optional", 3 "update_mandatory") are what tests set.
class VersionUpdater
{
public:
    static VersionUpdater* GetInstance()
    {
        static VersionUpdater updater;
        return &updater;
    }
    void Start() { ++starts; }
    std::int32_t starts = 0;
    // Builds the update link and opens it (counted here).
    void OpenUpdateLink() { ++linksOpened; }
    std::int32_t linksOpened = 0;
    std::int32_t GetUpdateType() const { return updateType; }
    const char* GetUpdateMessage() const { return updateMessage.c_str(); }
    const char* GetTypedMessage(std::int32_t kind) const
    {
        return kind == 3 ? mandatoryMessage.c_str() : kind == 2 ? optionalMessage.c_str() : "";
    }

    std::int32_t updateType = 0;
    std::string updateMessage;
    std::string optionalMessage;
    std::string mandatoryMessage;
};
