#pragma once

#include <string>

namespace vantle_test {

// A BDF text font of one 8-pixel strike with the letters A and B and a dot
// of one pixel at (3, 3): FreeType's BDF driver renders it one bit per pixel.
inline std::string bdfFont()
{
    return "STARTFONT 2.1\n"
           "FONT -test-bits-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
           "SIZE 8 75 75\n"
           "FONTBOUNDINGBOX 8 8 0 0\n"
           "STARTPROPERTIES 4\n"
           "FONT_ASCENT 8\n"
           "FONT_DESCENT 0\n"
           "CHARSET_REGISTRY \"ISO10646\"\n"
           "CHARSET_ENCODING \"1\"\n"
           "ENDPROPERTIES\n"
           "CHARS 3\n"
           "STARTCHAR A\nENCODING 65\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n"
           "18\n24\n42\n7E\n42\n42\n42\n00\nENDCHAR\n"
           "STARTCHAR B\nENCODING 66\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n"
           "7C\n42\n7C\n42\n42\n42\n7C\n00\nENDCHAR\n"
           "STARTCHAR period\nENCODING 46\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n"
           "00\n00\n00\n10\n00\n00\n00\n00\nENDCHAR\n"
           "ENDFONT\n";
}

// The DejaVu fonts of Debian's fonts-dejavu-core.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kDejaVuSansOblique = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";

} // namespace vantle_test
