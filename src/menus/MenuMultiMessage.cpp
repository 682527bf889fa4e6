/*
 * Feeds in-game messages to the HUD clip through separate queues, each a Channel with a list of
 * pending messages and a ring of timers for those on screen. AddMessage fills the list or shows at
 * once; Update ages the timers, frees a place when one runs out and lets ShowNextMessage move the
 * next message into the ring and call the clip's script. A game mode notice held back by an open
 * menu is also released by Update.
 */
#include "menus/MenuMultiMessage.h"

#include <string>

#include "menus/AnswerValues.h"
#include "menus/InGameMessage.h"
#include "menus/InGameMessageKill.h"
#include "menus/MenuManager.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/script/ASValue.h"

namespace {

constexpr std::int32_t kMenuMultiMessageCurrentMovie = -1;
constexpr const char* kGameModeClip = "ShowGameMode";

// With no Gameplay instance the game counts as not paused.
bool GamePaused()
{
    const Gameplay* gameplay = Gameplay::s_instance;
    return gameplay && gameplay->m_paused;
}

// The stack size of the current movie's menu movie; -1 when the current
// movie is not a menu movie.
std::int32_t CurrentMenuStackSize()
{
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie* movie = menus ? menus->GetMovie(kMenuMultiMessageCurrentMovie) : nullptr;
    if (!movie || !movie->menuMovie)
        return -1;
    return movie->menuMovie->getStackSize();
}

} // namespace

MenuMultiMessage::MenuMultiMessage() : MenuBase(kStateName)
{
    SetVisible(true);
}

MenuMultiMessage::~MenuMultiMessage() { Clear(); }

// In a timer, -1 marks an idle slot and 0 or more the milliseconds its message has been up.
// Clearing the list destroys the messages still waiting.
void MenuMultiMessage::ResetChannel(Channel& channel)
{
    channel.pending.clear();
    channel.ready = true;
    channel.head = 0;
    channel.shownCount = 0;
    for (std::int32_t i = 0; i < channel.capacity; ++i)
        channel.slotTimer[i] = -1;
}

// Takes ownership in every case: a message that arrives during a pause or for an invalid queue is
// destroyed on return, not kept for later.
void MenuMultiMessage::AddMessage(std::unique_ptr<InGameMessage> message, std::int32_t queue, bool showNow)
{
    if (!message || GamePaused())
        return;
    if (!ValidQueue(queue)) {
        AKLogger::Log(AKLP_MENU, 2, "MenuMultiMessage::AddMessage: no queue %d", queue);
        return;
    }
    Channel& channel = m_channels[queue];
    // Showing now skips the ready and capacity checks that Update makes, and the message leaves
    // the list again at once. Only the waiting path needs the limit, where the oldest message
    // gives way to the newest.
    if (showNow) {
        channel.pending.push_front(std::move(message));
        ShowNextMessage(queue);
    } else {
        channel.pending.push_back(std::move(message));
        if (channel.pending.size() > kMaxPending)
            channel.pending.pop_front();
    }
}

// Expects a valid queue number; both callers have made sure of it.
void MenuMultiMessage::ShowNextMessage(std::int32_t queue)
{
    Channel& channel = m_channels[queue];
    if (channel.pending.empty())
        return;
    SetVisible(true);
    // A message shown at once over a full ring takes the next slot all the
    // same; the ring's size bounds what is timed.
    channel.slotTimer[channel.head] = 0;
    // Can rise above capacity when a message is forced over a full ring, which is why Update
    // bounds its walk by both numbers.
    ++channel.shownCount;
    // Moved out before pop_front, so the message lives until the end of this call for its sounds,
    // texts and icon.
    std::unique_ptr<InGameMessage> message = std::move(channel.pending.front());
    channel.pending.pop_front();
    message->PlaySounds();
    // The head is the next slot to fill, so the newest message sits just before it. With a
    // capacity of 3, a head of 2 wraps to 0.
    channel.head = (channel.head + 1) % channel.capacity;

    char lines[3][InGameMessage::kLineBytes];
    for (std::int32_t line = 0; line < 3; ++line)
        message->GetText(lines[line], line);

    // Indexed by queue number, so the order must follow the queue constants, as must the argument
    // lists in the switch.
    static const char* const kMethods[kQueueCount] = {"showKilledLabel", "showGameEventLabel", "rewardsEventMsg"};
    AKLogger::LogGeneral("[HUD MESSAGE] %s : %s", kMethods[queue], lines[0]);
    vantle::ASValue arguments[5];
    std::int32_t count = 0;
    switch (queue) {
    case QUEUE_KILLS: {
        // A message of another class in this queue gives null here and is sent with kill type 0.
        const auto* kill = dynamic_cast<const InGameMessageKill*>(message.get());
        arguments[0] = menuanswer::Text(lines[0]);
        arguments[1] = menuanswer::Number(message->GetIcon());
        arguments[2] = menuanswer::Text(lines[1]);
        arguments[3] = menuanswer::Number(kill ? kill->GetKillType() : 0);
        count = 4;
        break;
    }
    case QUEUE_GAME_EVENTS:
        arguments[0] = menuanswer::Text(lines[0]);
        count = 1;
        break;
    default:
        arguments[0] = menuanswer::Number(message->GetKind());
        arguments[1] = menuanswer::Number(message->GetIcon());
        arguments[2] = menuanswer::Text(lines[0]);
        arguments[3] = menuanswer::Text(lines[1]);
        arguments[4] = menuanswer::Text(lines[2]);
        count = 5;
        break;
    }
    // Without a clip only the script call is skipped; the slot is taken and the sounds have
    // played.
    if (clip.isValid())
        clip.invokeMethod(vantle::String(kMethods[queue]), arguments, count);
}

void MenuMultiMessage::OnMessageFinished(std::int32_t queue)
{
    if (!ValidQueue(queue))
        return;
    Channel& channel = m_channels[queue];
    // Steps back from the head by the number shown. With capacity 3, head 1 and two shown, 1 - 2
    // is -1; the remainder keeps the minus sign in C++, so 3 is added and the oldest slot is 2.
    std::int32_t oldest = (channel.head - channel.shownCount) % channel.capacity;
    if (oldest < 0)
        oldest += channel.capacity;
    channel.slotTimer[oldest] = -1;
    if (--channel.shownCount < 0) {
        AKLogger::LogGeneral("WARNING m_currentMessageCount < 0");
        channel.shownCount = 0;
    }
}

void MenuMultiMessage::SetChannelReady(std::int32_t queue)
{
    if (ValidQueue(queue))
        m_channels[queue].ready = true;
}

// Drops waiting messages, timers and the held game mode notice, but sends nothing to the clip.
void MenuMultiMessage::Clear()
{
    for (Channel& channel : m_channels)
        ResetChannel(channel);
    m_showGameModePending = false;
}

// With a menu open only a flag is kept, not the text; Update then plays the game mode clip once
// the stack is empty. A size of -1, no menu movie, does not hold the objective back.
void MenuMultiMessage::StartGameObjective(std::int32_t stringId)
{
    if (CurrentMenuStackSize() > 0) {
        m_showGameModePending = true;
        return;
    }
    SetVisible(true);
    vantle::ASValue text = menuanswer::Text(InGameMessage::LocalisedText(stringId));
    if (clip.isValid())
        clip.invokeMethod(vantle::String("StartGameObjective"), &text, 1);
}

void MenuMultiMessage::Update(std::int32_t milliseconds)
{
    // While detached, timers stand still and waiting messages stay queued.
    if (!IsAttached())
        return;
    for (std::int32_t queue = 0; queue < kQueueCount; ++queue) {
        Channel& channel = m_channels[queue];
        bool expired = false;
        // Walks from the newest slot to older ones, so once a message has expired, everything
        // shown before it is cleared too. With capacity 3, head 1 and two shown, it visits slot 0,
        // then wraps to 2.
        std::int32_t slot = channel.head - 1;
        for (std::int32_t n = 0; n < channel.shownCount && n < channel.capacity; ++n, --slot) {
            if (slot < 0)
                slot = channel.capacity - 1;
            if (channel.slotTimer[slot] < 0)
                continue;
            channel.slotTimer[slot] += milliseconds;
            if (channel.slotTimer[slot] > kTimeoutMs || expired) {
                channel.slotTimer[slot] = -1;
                expired = true;
            }
        }
        // Runs before the check below, so the freed place can go to a waiting message in the same
        // step. Each queue starts at most one message per Update.
        if (expired) {
            SetChannelReady(queue);
            OnMessageFinished(queue);
        }
        if (channel.ready && channel.shownCount < channel.capacity && !channel.pending.empty())
            ShowNextMessage(queue);
    }
    // Needs a menu movie whose stack is empty; a size of -1 leaves the notice pending.
    if (m_showGameModePending && CurrentMenuStackSize() == 0) {
        vantle::CharacterHandle mode = FindBelow(clip, kGameModeClip);
        if (mode.isValid()) {
            mode.setVisible(true);
            mode.gotoAndPlay(ShowIphone);
        }
        m_showGameModePending = false;
    }
}

std::size_t MenuMultiMessage::GetPendingCount(std::int32_t queue) const
{
    return ValidQueue(queue) ? m_channels[queue].pending.size() : 0;
}

// Index 0 is the next message due. The channel keeps ownership, so the pointer is good only until
// that message is shown or dropped.
const InGameMessage* MenuMultiMessage::GetPending(std::int32_t queue, std::size_t index) const
{
    if (!ValidQueue(queue) || index >= m_channels[queue].pending.size())
        return nullptr;
    return m_channels[queue].pending[index].get();
}

std::int32_t MenuMultiMessage::GetShownCount(std::int32_t queue) const
{
    return ValidQueue(queue) ? m_channels[queue].shownCount : 0;
}

bool MenuMultiMessage::IsReady(std::int32_t queue) const
{
    return ValidQueue(queue) && m_channels[queue].ready;
}
