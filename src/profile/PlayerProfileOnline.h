#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>

#include "kolvane/Client.h"
#include "profile/PlayerProfileBase.h"
#include "webmoor/Json.h"
#include "webmoor/Webmoor.h"

class ProfileStorage;

// A player's profile as the online storage service keeps it, named by the
// player's credential name. It only reads: the profile object ("_AKWProfile")
// and, for the player logged in on this device, the credits of the service's
// inventory ("_inventory.gold"), through a small state machine that the
// profile manager steps every frame. A read that fails is tried twice more;
// a missing profile of the logged-in player is created through the profile
// operations; reads and creation give up after 60 seconds. While loaded, the
// logged-in player's profile checks the stored "LastOnlineDate" now and then
// and reads itself again, merging, when it changed. It also holds what only
// the online game has: the server clock, the next supply crate's time, the
// texts the profile operations hand over, and the lottery (prizes that can
// still be won, paying a prize, a draw on the device, a supply crate's
// prize). Main thread.
class PlayerProfileOnline : public PlayerProfileBase
{
public:
    enum State : std::int32_t
    {
        PS_NONE = 0,
        PS_CREATE_PROFILE = 1,
        PS_CREATING = 2,
        PS_UNLOAD = 3,
        PS_IDLE = 4,
        PS_LOADED = 5,
        PS_LOAD_PROFILE = 6,
        PS_LOADING = 7,
        PS_STATE_COUNT = 8,
    };

    static constexpr std::int32_t kSelectorCount = 2;
    static const char* const k_SELECTOR_NAME[kSelectorCount];
    // The key the change check reads.
    static constexpr const char* kLastOnlineDateSelector = "_AKWProfile.LastOnlineDate";
    // Seconds each state may last; -1 without a limit.
    static const std::int32_t s_StateTimeout[PS_STATE_COUNT];
    // Credits of a profile before its inventory has been read.
    static constexpr std::int32_t kDefaultCredits = 5000;
    static constexpr std::int32_t kMaxRetries = 2;
    // Seconds between two draws of the daily lottery.
    static constexpr std::uint32_t kDailyLotteryPeriod = 86400;
    // At most this many characters of a prize's keys reach a log line.
    static constexpr std::size_t kLotteryLogCapacity = 255;

    PlayerProfileOnline(const kolvane::Client& client, const webmoor::Webmoor& web, const char* credential);
    ~PlayerProfileOnline() override;
    PlayerProfileOnline(const PlayerProfileOnline&) = delete;
    PlayerProfileOnline& operator=(const PlayerProfileOnline&) = delete;

    webmoor::Json::Value& Serialize() override;
    bool Deserialize(const webmoor::Json::Value& json, bool merge) override;
    bool DeserializeString(const char* text, bool merge) override;
    bool IsOnline() const override { return true; }
    void OnXpAdded() override {}
    void InvalidateProfile() override;
    bool IsValid() const override;

    const std::string& GetCredential() const { return m_credential; }
    bool IsLocalPlayer() const { return m_isLocalPlayer; }
    std::int32_t GetState() const { return m_state; }
    void SetState(std::int32_t state);
    bool IsLoaded() const;
    void Update(std::int32_t dtMs);

    void LoadProfile(std::int32_t selector, bool merge);
    void LoadOnlineProfile(bool merge);
    void LoadNextSelector();
    void CreateProfile();

    // 0 once the server clock has passed the next lottery time.
    std::int32_t GetServerSecondsToNextLottery() const;
    double GetServerTime() const { return m_serverTime; }
    void SetServerTime(double seconds) { m_serverTime = seconds; }
    bool IsServerTimeValid() const { return m_serverTimeKnown; }
    void SetServerTimeValid(bool known) { m_serverTimeKnown = known; }
    std::uint32_t GetNextSupplyCrateTime() const { return m_nextSupplyCrateTime; }
    void SetNextSupplyCrateTime(std::uint32_t time) { m_nextSupplyCrateTime = time; }

    // Texts handed over by the profile operations, oldest first.
    void PushMessage(const std::string& message) { m_messages.push_back(message); }
    bool HasMessages() const { return !m_messages.empty(); }
    // The oldest text, removed; empty when there is none.
    std::string PopMessage();

    // The lottery. A lottery code names a prize (bits 10 to 15) and one of
    // its store items (bits 0 to 9).
    bool CanWinLotoLot(std::int32_t lotIndex);
    // The prize index, or -1 when nothing was paid (also for a code that
    // names no prize or no store item of it).
    std::int32_t ApplyLotteryLot(webmoor::Json::Value& document, std::uint16_t code);
    bool GrantLotteryLot(std::int32_t lotIndex, webmoor::Json::Value& document, std::uint16_t& code);
    // 0 done, -2 the daily lottery is not available yet, -3 not valid, no
    // such lottery or nothing to win, -4 not enough credits.
    std::int32_t PlayLottery(std::int32_t lotteryStoreId, std::uint16_t& code);
    // Pays a supply crate's prize; the prize index or -1.
    std::int32_t ReceiveLotteryLot(std::uint16_t code);

    // What the match's killstreak lottery keeps on the player's profile for
    // the HUD and the World: the killstreaks bought for the match, the
    // lottery killchains won by index, the lottery's counter against its
    // threshold, and whether the lottery menu runs with its seconds left.
    bool IsKillStreakBought(std::int32_t index) const { return boughtKillStreaks.count(index) != 0; }
    void SetKillStreakBought(std::int32_t index) { boughtKillStreaks.insert(index); }
    bool OwnsLotteryKillchain(std::int32_t index) const { return lotteryKillchains.count(index) != 0; }
    bool IsLotteryRunning() const { return lotteryRunning; }
    std::int32_t GetLotterySecondsLeft() const { return lotterySecondsLeft; }
    std::set<std::int32_t> boughtKillStreaks;
    std::set<std::int32_t> lotteryKillchains;
    double lotteryCounter = 0.0;
    std::uint32_t lotteryThreshold = 0;
    bool lotteryRunning = false;
    std::int32_t lotterySecondsLeft = 0;

private:
    void GetProfile();
    void OnLoadProfileSuccess();
    void OnLoadProfileFailed();
    void UpdateChangeCheck(std::int32_t dtMs);
    // The logged-in player's own data is read without naming a credential.
    bool IsLoggedInCredential() const;
    // Walks a prize's path for CanWinLotoLot: the value reached (null for
    // the credits), whether the path was found, and its keys for the log.
    const webmoor::Json::Value* FindLotteryPath(const webmoor::Json::Value& profile, char* const* keys,
                                                std::int32_t count, bool& found, bool& credits,
                                                std::string& logText) const;

    std::string m_credential;
    std::int32_t m_state = PS_IDLE;
    kolvane::Client m_client;
    std::unique_ptr<ProfileStorage> m_checkStorage;
    std::uint32_t m_checkElapsedMs = 0;
    std::uint32_t m_lastCheckMs = 0;
    std::int32_t m_checkState = PS_IDLE;
    std::unique_ptr<ProfileStorage> m_storage;
    std::int32_t m_retryCount = 0;
    webmoor::Webmoor m_web;
    std::uint32_t m_nextSupplyCrateTime = 0;
    double m_serverTime = 0.0;
    bool m_serverTimeKnown = false;
    bool m_isLocalPlayer = false;
    std::int64_t m_stateTime = 0;
    std::deque<std::string> m_messages;
    bool m_merge = false;
    std::int32_t m_selector = 0;
};
