#pragma once

#include <string>

#include "kolvane/Result.h"

namespace kolvane {

// Appends the text as one path segment of a URL (RFC 3986 pchar): letters,
// digits, "-._~", the sub-delimiters "!$&'()*+,;=", ":" and "@" stay, every
// other byte becomes "%" and two upper-case hexadecimal digits. "", "." and
// ".." are refused with 0x80000002 and nothing is appended: libcurl and
// servers remove dot segments and merge empty ones, so the path would name
// another resource than the call means.
Result EncodePathSegment(const std::string& segment, std::string& out);

} // namespace kolvane
