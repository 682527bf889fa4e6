#pragma once

// Diagnostics of the movie player, handed to the host interface's log
// operation; without a host interface they go nowhere. Each message is
// formatted into a 500-byte buffer of the calling thread, so at most 499
// characters reach the host.
namespace vantle {

// Level 1 (error).
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Level 0 (message), behind one tab per indentation level.
void logMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logIndent();
void logUnindent();

} // namespace vantle
