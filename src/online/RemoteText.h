#pragma once

#include <string>

// Text that came from a server or a file, made fit for a log line: at most
// its first 256 bytes, followed by its length in bytes, so that a long or
// hostile answer cannot flood the log.
std::string QuoteRemoteText(const std::string& text);
