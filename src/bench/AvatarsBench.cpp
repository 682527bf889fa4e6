// The avatar pictures' Base64 decode of 64 KiB beside OpenSSL's
// EVP_DecodeBlock of the same text, and the avatar manager's answer to
// 1,000 image names over a 200-entry group beside std::unordered_map
// look-ups of the same keys: the ratios are what the checks and the name
// parsing add.

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "RegisterCase.h"
#include "TestTextureDriver.h"
#include "menus/AvatarsManager.h"
#include "menus/Base64Decode.h"
#include "webmoor/Codecs.h"

namespace {

// Times two avatar paths, each beside a library call doing the bare work: Base64 decoding of one
// shared text, and finding textures for one shared list of image names. The text and the list are
// built once behind function-local statics and read by both sides of a pair, so the two times
// cover the same data. Player names the entries of the manager's group and of the reference map
// alike, which gives both the same 200 keys.
constexpr std::size_t kBytes = 64 * 1024;
constexpr int kEntries = 200;
constexpr int kLookups = 1000;

const std::string& Text()
{
    static const std::string text = [] {
        std::vector<std::uint8_t> bytes(kBytes);
        // The cast keeps the low 8 bits, and as 131 is odd, each run of 256 bytes holds every
        // value once: 17, 148, then 279 - 256 = 23.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 131 + 17);
        std::string out;
        webmoor::Base64Encode(bytes.data(), bytes.size(), out);
        return out;
    }();
    return text;
}

void DecodeChecked(benchmark::State& state)
{
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        Base64Decode(Text().data(), Text().size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBytes));
}

void DecodeOpenSsl(benchmark::State& state)
{
    // EVP_DecodeBlock writes three bytes for every four characters and turns padding into zero
    // bytes, so 87,384 padded characters need 65,538 bytes, two more than kBytes.
    std::vector<unsigned char> out(Text().size() / 4 * 3);
    for (auto _ : state) {
        const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(Text().data()),
                                            static_cast<int>(Text().size()));
        benchmark::DoNotOptimize(written);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBytes));
}

// 7919 shares no factor with 100000, so indices below 100000 give distinct names in scattered
// order: 1 gives Pl7919, and 13 gives 102947 % 100000, Pl2947.
std::string Player(int i)
{
    return "Pl" + std::to_string((i * 7919) % 100000);
}

// The image names asked for: four in five held by the group.
const std::vector<std::string>& Images()
{
    static const std::vector<std::string> images = [] {
        std::vector<std::string> names;
        // Every fifth index is moved past the group: 4 asks for player 204, who was never entered,
        // while 203 wraps round to player 3, who was.
        for (int i = 0; i < kLookups; ++i)
            names.push_back("avatar_friend_" + Player(i % 5 == 4 ? kEntries + i : i % kEntries) + ".png");
        return names;
    }();
    return images;
}

void AvatarLookups(benchmark::State& state)
{
    // The manager holds a pointer into the driver, so the driver comes first: statics are
    // destroyed in reverse order, and the manager goes before it.
    static videotest::TestDriver driver;
    static AvatarsManager avatars(&driver.manager);
    // The library may call this function again with more iterations; the static lets the group be
    // filled only once.
    static const bool filled = [] {
        videotest::addNamedTexture(driver, driver.manager.normalizeTextureName(AvatarsManager::kDefaultTexture).c_str(),
                                   AvatarsManager::kDefaultTexture);
        avatars.Init();
        for (int i = 0; i < kEntries; ++i)
            avatars.RequestAvatar(AvatarsManager::kFriends, Player(i).c_str(), "");
        return true;
    }();
    benchmark::DoNotOptimize(filled);
    for (auto _ : state)
        for (const std::string& image : Images())
            benchmark::DoNotOptimize(avatars.GetAvatarTexture(image.c_str()).get());
}

void MapLookups(benchmark::State& state)
{
    static videotest::TestDriver driver;
    static const boost::intrusive_ptr<zanith::video::ITexture> fallback =
        videotest::addNamedTexture(driver, "fallback", "fallback");
    std::unordered_map<std::string, boost::intrusive_ptr<zanith::video::ITexture>> map;
    for (int i = 0; i < kEntries; ++i)
        map.emplace(Player(i), fallback);
    // The player names are cut out before timing, so the map is spared the parsing: 14 characters
    // of "avatar_friend_" and 4 of ".png" make the 18 taken off.
    std::vector<std::string> keys;
    for (const std::string& image : Images())
        keys.push_back(image.substr(14, image.size() - 18));
    for (auto _ : state)
        for (const std::string& key : keys) {
            const auto found = map.find(key);
            benchmark::DoNotOptimize((found != map.end() ? found->second : fallback).get());
        }
}

// The third argument repeats the reference case's name, so rename both together.
const bool registered = [] {
    benchsupport::Register("Avatars/base64_decode_64KiB", DecodeChecked, "Avatars/openssl_decode_block_64KiB", nullptr,
                           benchmark::kMicrosecond);
    benchsupport::Register("Avatars/openssl_decode_block_64KiB", DecodeOpenSsl, "", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Avatars/texture_for_1000_names_in_200", AvatarLookups, "Avatars/unordered_map_1000_in_200",
                           nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Avatars/unordered_map_1000_in_200", MapLookups, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
