#pragma once

#include <cstdint>
#include <string>

namespace orrel {

// The device account's identifier record: four words, and a text of four
// lower-case letters, letter i being 'a' plus (word i modulo 25).
struct DeviceIdentifiers
{
    std::uint32_t words[4] = {};
    std::string text;
};

// The device identifier words of this installation: drawn from a CSPRNG on
// first start and kept in "orrel_device.id" (mode 0600) in the home folder,
// so that every installation has its own device account and each run the same.
// The words are never logged.
class DeviceIdentity
{
public:
    static constexpr const char* kFileName = "orrel_device.id";

    // The record of this run, read (or made) once.
    static DeviceIdentifiers Get();
    // Where the file lives; empty restores the home folder ($HOME). Forgets
    // the record read so far.
    static void SetFolder(const std::string& folder);
    static std::string FilePath();

    // The record of four words. False when the file's text is not 32
    // hexadecimal digits (a final line break allowed).
    static bool Parse(const std::string& content, DeviceIdentifiers& out);
    static std::string Format(const std::uint32_t words[4]);
    static DeviceIdentifiers FromWords(const std::uint32_t words[4]);
};

} // namespace orrel
