#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "brum/Singleton.h"

class AssetFetcher;
class HttpPostRequest;
namespace gametest {
struct VersionUpdaterAccess;
}

// Tells the player that a newer version of the game exists. When the main
// menu first opens (Start, once per process, and only while the online layer
// is initialised) it reads the update status of the service locator's
// configuration ("optional", "required" or "none"), visits the store's
// redirect link with a POST nobody reads, downloads the update messages
// "update_messages_AKW.json" on a fetcher's thread and sends the device's
// language to the account service. The main menu and the menu natives read
// the type and the text; the update prompt's answer opens the store link.
//
// The messages file is outside data: a JSON array of objects with "lang_id"
// (the portal's language number), "update_optional" and "update_mandatory";
// anything else in it is ignored, and a text is cut to kMaxMessageBytes at a
// character boundary. Main thread only; the fetcher's thread is only polled.
class VersionUpdater : public brum::Singleton<VersionUpdater>
{
public:
    enum UpdateType : std::uint32_t
    {
        kNotChecked = 0,
        kNoUpdate = 1,
        kOptionalUpdate = 2,
        kRequiredUpdate = 3,
    };

    static constexpr const char* kMessagesAsset = "update_messages_AKW.json";
    // The built-in texts of an optional and a required update.
    static constexpr std::int32_t kOptionalUpdateText = 262160;
    static constexpr std::int32_t kRequiredUpdateText = 262353;
    // The longest message handed to the menus.
    static constexpr std::size_t kMaxMessageBytes = 1024;

    // Once per process: runs the check and sends the device information when
    // the online layer is initialised. Always true.
    bool Start();
    std::uint32_t GetUpdateType() const { return m_updateType; }
    // The downloaded text for the type (or the current type); empty while
    // the file is not downloaded, when it does not parse or has no element
    // for the player's language, and for a type other than 2 and 3.
    std::string GetUpdateMessage() const { return GetUpdateMessage(m_updateType); }
    std::string GetUpdateMessage(std::uint32_t type) const;
    // The downloaded text for the current type, else the built-in text of
    // the type (empty for types 0 and 1).
    std::string GetUpdateText() const;
    // The store's redirect link; empty without a redirect host setting.
    static std::string GetStoreLink();
    // Opens the store link as OpenUrl does (the alert without the network).
    void OpenStore() const;

    // The message of the type for a game language index (0 to 9) in the
    // messages file's bytes.
    static std::string ReadUpdateMessage(const void* bytes, std::size_t size, std::uint32_t type,
                                         std::int32_t language);
    // The game's language index of a portal language number (0 for one the
    // table lacks).
    static std::int32_t GetGameLanguage(std::int32_t portalLanguage);
    // The language the messages are chosen for: the settings' language,
    // else (none chosen, or no settings) the device's, 10 read as 0.
    static std::int32_t GetMessageLanguage();

private:
    friend class brum::Singleton<VersionUpdater>;
    friend struct gametest::VersionUpdaterAccess;

    VersionUpdater();
    ~VersionUpdater() override;

    void CheckForUpdate();
    void SendDeviceInfo();

    std::uint32_t m_updateType = kNotChecked;
    bool m_started = false;
    std::unique_ptr<AssetFetcher> m_messages;
    std::unique_ptr<HttpPostRequest> m_ping;
};
