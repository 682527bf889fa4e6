#pragma once

#include "menus/MenuBase.h"

#include <cstdint>
#include <cstddef>
#include <deque>
#include <memory>

class InGameMessage;

// The HUD movie's state "MultiMessages": three message streams (0 the kill
// feed, 1 game events, 2 the rewards banner), each a queue that hands the
// movie one message at a time, plays its sounds and waits for the movie to
// say it has left the screen (NativeSetMsgAvailable), or for 15 seconds.
// The HUD owns and feeds it on the main thread.
class MenuMultiMessage : public MenuBase
{
public:
    static constexpr const char* kStateName = "MultiMessages";
    static constexpr std::int32_t kQueueCount = 3;
    static constexpr std::int32_t kSlotCount = 3;
    // A message the movie never reports as finished is freed after this.
    static constexpr std::int32_t kTimeoutMs = 15000;
    // At most this many wait in a queue; a new one drops the oldest waiting,
    // so a queue whose movie never takes them does not grow for the match.
    static constexpr std::size_t kMaxPending = 64;

    enum Queue : std::int32_t
    {
        QUEUE_KILLS = 0,
        QUEUE_GAME_EVENTS = 1,
        QUEUE_REWARDS = 2,
    };

    MenuMultiMessage();
    ~MenuMultiMessage() override;

    // Takes the message. While the game is paused it is dropped. With
    // showNow it goes to the front and is handed over at once, whatever
    // the queue shows already; otherwise it waits at the back. A queue
    // outside 0 to 2 drops it with a log line.
    void AddMessage(std::unique_ptr<InGameMessage> message, std::int32_t queue, bool showNow);
    // The movie reports a message of the queue gone from the screen.
    void OnMessageFinished(std::int32_t queue);
    // The movie accepts messages of the queue.
    void SetChannelReady(std::int32_t queue);
    // Every waiting message dropped and every queue idle and ready.
    void Clear();
    // The game mode's objective line: shown now unless a menu is up in the
    // current movie, then on the first update with its stack empty.
    void StartGameObjective(std::int32_t stringId);

    void Update(std::int32_t milliseconds) override;

    // ---- Read back by the HUD and tests.
    std::size_t GetPendingCount(std::int32_t queue) const;
    // Waiting message `index` of the queue, front first; null past the end.
    const InGameMessage* GetPending(std::int32_t queue, std::size_t index) const;
    std::int32_t GetShownCount(std::int32_t queue) const;
    bool IsReady(std::int32_t queue) const;
    bool IsGameModePending() const { return m_showGameModePending; }

private:
    struct Channel
    {
        std::deque<std::unique_ptr<InGameMessage>> pending;
        bool ready = true;
        std::int32_t head = 0;
        std::int32_t shownCount = 0;
        std::int32_t capacity = 1;
        std::int32_t slotTimer[kSlotCount] = {-1, 0, 0};
    };

    static bool ValidQueue(std::int32_t queue) { return queue >= 0 && queue < kQueueCount; }
    void ShowNextMessage(std::int32_t queue);
    void ResetChannel(Channel& channel);

    Channel m_channels[kQueueCount];
    bool m_showGameModePending = false;
};
