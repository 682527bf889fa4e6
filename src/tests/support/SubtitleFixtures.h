#pragma once

// SubRip texts for the subtitle tests and fuzz seeds.

#include <string>

namespace gametest {

// Two-line cue, an overlapping cue, a block whose times are both zero, a cue
// with a line too long to fit, with LF line ends.
inline std::string SubtitlesLF()
{
    return "1\n"
           "00:01:02,500 --> 00:01:04,000\n"
           "First line\n"
           "second line\n"
           "\n"
           "2\n"
           "00:01:03,000 --> 00:01:08,000\n"
           "Overlapping\n"
           "\n"
           "3\n"
           "00:00:00,000 --> 00:00:00,000\n"
           "Never shown\n"
           "\n"
           "4\n"
           "08:09:08,09 --> 08:09:09,000\n"
           "Leading zeros\n" +
           std::string(250, 'x') + "\n"
           "kept\n"
           "\n";
}

// The same kind of file with CRLF line ends.
inline std::string SubtitlesCRLF()
{
    return "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\nthere\r\n\r\n"
           "2\r\n00:00:03,000 --> 00:00:04,000\r\nBye\r\n\r\n";
}

} // namespace gametest
