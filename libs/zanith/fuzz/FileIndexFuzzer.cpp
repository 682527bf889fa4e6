// Reads arbitrary bytes as the content of a file index: once as they are, and
// once as the text of a genuine index (scrambled with its marker), so the
// triples reader sees every kind of text.
#include "zanith/io/fileIndexText.h"

#include "brum/CrcChecker.h"
#include "brum/FileScrambling.h"

#include <cstdint>
#include <string>

using namespace zanith;

namespace {

constexpr std::int32_t Seed = 0x5D;

std::string scrambled(std::string text)
{
    text += brum::scrambling::kIndexMarker;
    brum::scrambling::IndexState state(Seed);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto plain = static_cast<std::uint8_t>(text[i]);
        text[i] = static_cast<char>(static_cast<std::uint8_t>(plain + state.Value()));
        state.Advance(static_cast<std::uint32_t>(i), plain);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (std::string bytes : {input, scrambled(input)}) {
        std::map<std::string, std::string> map;
        // Entries exist only for names a checksum list named.
        brum::CrcChecker::AddCrc("logical", 0, false);
        io::readFileIndexText(&bytes[0], static_cast<std::uint32_t>(bytes.size()), Seed, map);
        brum::CrcChecker::Clear();
    }
    return 0;
}
