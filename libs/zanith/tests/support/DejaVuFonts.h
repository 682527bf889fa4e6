#pragma once

// The TrueType fonts of the Debian package fonts-dejavu-core, which the
// README's install command provides; the tests read them in place.
namespace zanith {
namespace test {

constexpr const char* DejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* DejaVuSansMonoPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

} // namespace test
} // namespace zanith
