/*
 * Filters engine messages by level, offers them to the framework's event receivers and prints
 * those that nobody consumes. The wide overloads convert their text and end in the narrow log,
 * while vlogf formats its own text and makes the same offer. The event manager is looked up for
 * each message, so logging works with or without an application.
 */
#include "zanith/CLogger.h"

#include "Memory/CustomAlloc.h"
#include "brum/App.h"
#include "brum/Console.h"
#include "brum/EventManager.h"
#include "brum/Formatter.h"
#include "zanith/CLogEvent.h"
#include "zanith/core/toNarrow.h"
#include "zanith/registerEventKind.h"

namespace zanith {

std::int32_t CLogEvent::EVENT = 0;

std::int32_t CLogEvent::Register(brum::EventManager& events)
{
    // The record holds a pointer: its size is the record's own, not a fixed count.
    return registerEventKind(events, EVENT, "zanith::CLogEvent", sizeof(CLogEvent));
}

namespace {

brum::EventManager* eventManager()
{
    brum::App* app = brum::App::GetInstance();
    return app ? app->GetEventManager() : nullptr;
}

// True when a receiver consumed the message.
bool offer(brum::EventManager& events, const char* text, std::int32_t level)
{
    CLogEvent event;
    event.type = std::uint16_t(CLogEvent::Register(events));
    event.flags = 0;
    event.text = text;
    event.level = level;
    return events.SendEvent(event);
}

} // namespace

void CLogger::log(const char* text, std::int32_t level)
{
    // A level equal to the threshold passes: with threshold 1, level 0 is dropped and level 1 goes
    // on.
    if (level < m_threshold)
        return;
    if (!text)
        text = "";
    brum::EventManager* events = eventManager();
    if (events && offer(*events, text, level))
        return;
    // Passed as an argument, so a percent sign in the text is not taken for a format.
    brum::Println("%s", text);
}

void CLogger::log(const char* text, const char* hint, std::int32_t level)
{
    logf(level, "%s: %s", text ? text : "", hint ? hint : "");
}

void CLogger::log(const wchar_t* text, const wchar_t* hint, std::int32_t level)
{
    // Tested before the conversions to spare their cost on dropped messages.
    if (level < m_threshold)
        return;
    log(core::toNarrow(text).c_str(), core::toNarrow(hint).c_str(), level);
}

void CLogger::log(const wchar_t* text, std::int32_t level)
{
    if (level < m_threshold)
        return;
    log(core::toNarrow(text).c_str(), level);
}

void CLogger::vlogf(std::int32_t level, const char* format, std::va_list arguments)
{
    if (level < m_threshold || !format)
        return;
    brum::EventManager* events = eventManager();
    // Without receivers the text is not formatted here; VPrintln does it straight from the
    // arguments.
    if (events && events->HasReceivers()) {
        char buffer[1024];
        char* text = buffer;
        char* heapText = nullptr;
        std::va_list copy;
        va_copy(copy, arguments);
        // Each pass reads its own copy, because a used va_list cannot be read again and VPrintln
        // may still need the original. A negative result leads to a measuring pass and a heap
        // buffer of length plus one for the terminator.
        int length = brum::Vsnprintf(buffer, sizeof buffer, format, copy);
        va_end(copy);
        if (length < 0) {
            va_copy(copy, arguments);
            length = brum::Vsnprintf(nullptr, 0, format, copy);
            va_end(copy);
            if (length >= 0 && (heapText = static_cast<char*>(ZanithAlloc(std::size_t(length) + 1, 0)))) {
                va_copy(copy, arguments);
                brum::Vsnprintf(heapText, std::uint32_t(length) + 1, format, copy);
                va_end(copy);
                text = heapText;
            } else {
                // Measuring or allocating failed: receivers get an empty text, but the console can
                // still print the message.
                buffer[0] = 0;
            }
        }
        const bool consumed = offer(*events, text, level);
        // Freed only after the offer returns, since the event points into this buffer.
        ZanithFree(heapText);
        if (consumed)
            return;
    }
    brum::VPrintln(format, arguments);
}

} // namespace zanith
