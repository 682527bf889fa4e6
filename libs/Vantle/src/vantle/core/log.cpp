/*
 * Formats messages into a per-thread buffer and passes them to the host. Both log functions go
 * through send, which adds the tabs; errors are never indented.
 */
#include "vantle/core/log.h"

#include "vantle/HostInterface.h"
#include "vantle/vantle.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace vantle {

namespace {

constexpr int kLogBufferSize = 500;

// Per thread: video decoding logs from a thread of its own.
thread_local char t_buffer[kLogBufferSize];
// One indentation level for all threads; relaxed order is enough because no other data depends on
// it.
std::atomic<int> s_indent{0};

void send(int level, int tabs, const char* format, va_list args)
{
    HostInterface* host = getHostInterface();
    if (!host)
        return;
    // Unmatched logUnindent calls can take the count below zero.
    if (tabs < 0)
        tabs = 0;
    // Leaves at least one byte, so the size given to vsnprintf stays above 0.
    if (tabs > kLogBufferSize - 1)
        tabs = kLogBufferSize - 1;
    for (int i = 0; i < tabs; ++i)
        t_buffer[i] = '\t';
    t_buffer[tabs] = '\0';
    std::vsnprintf(t_buffer + tabs, std::size_t(kLogBufferSize - tabs), format, args);
    host->log(level, t_buffer);
}

} // namespace

void logError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    send(1, 0, format, args);
    va_end(args);
}

void logMsg(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    send(0, s_indent.load(std::memory_order_relaxed), format, args);
    va_end(args);
}

void logIndent()
{
    s_indent.fetch_add(1, std::memory_order_relaxed);
}

void logUnindent()
{
    s_indent.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace vantle
