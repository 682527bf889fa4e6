// Writes event sequences as the starting corpus of the menu events fuzz
// target: registrations by name (known, lower-case, empty), an
// unregistration, the sound request with numbers in and out of range, the
// clearing of every listener, requests without data or with an array, a
// custom match's options of mixed shapes, a kill signature and a match
// search out of range, every option id of the options screens with numbers
// out of range, and the loadout, shop and player-page requests with indexes
// out of range.

#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    // Table positions: 0 PLAY_SOUND, 1 REGISTER_EVENT, 2 UNREGISTER_EVENT,
    // 3 CLEAR_ALL_LISTENERS, 62 ON_START_GAME; 125 "PlaySound".
    const std::vector<std::vector<std::uint8_t>> seeds = {
        // REGISTER_EVENT {eventName: "ON_START_GAME"} twice, then ON_START_GAME.
        {1, 4, 1, 0, 3, 62, 1, 4, 1, 0, 3, 62, 62, 0},
        // REGISTER_EVENT {eventName: "play_sound"} and an empty name.
        {1, 4, 1, 0, 3, 200, 10, 'p', 'l', 'a', 'y', '_', 's', 'o', 'u', 'n', 'd', 1, 4, 1, 0, 3, 200, 0},
        // UNREGISTER_EVENT PLAY_SOUND, PLAY_SOUND {id: 1e300}, PlaySound {id: NaN}.
        {2, 4, 1, 0, 3, 0, 0, 4, 1, 1, 2, 3, 125, 4, 1, 1, 2, 0xFF},
        // CLEAR_ALL_LISTENERS, then REGISTER_EVENT again.
        {3, 0, 1, 4, 1, 0, 3, 0, 0, 4, 1, 1, 2, 1},
        // Every registration with an array and with a number as data.
        {1, 5, 3, 3, 1, 3, 2, 2, 2, 4, 3, 1},
        // A name of bytes.
        {220, 9, 'S', 'T', 'A', 'C', 'K', '_', 'x', 'y', 'z', 1, 1},
        // CUSTOMMATCH_PRESETS_SAVE_OPTION (68) {modeID: 1, mapId: 0, options:
        // [{optionID: 0, value: 1e300}, {optionID: 1, value: -1}, 2^31]}.
        {68, 4, 3, 8, 2, 2, 9, 2, 0, 10, 5, 3, 4, 2, 6, 2, 0, 5, 2, 3, 4, 2, 6, 2, 2, 5, 2, 1, 2, 7},
        // SAVE_SIGNATURE (101) {avatar: 1e300, sound: -1}, then
        // USER_STARTS_MATCHMAKING_GAME (39) {id: -1e30}.
        {101, 4, 2, 11, 2, 3, 12, 2, 1, 39, 4, 1, 1, 2, 6},
        // SPEC_DETAILS_CHANGE (52) {id: 1, loadoutID: 1e30, infos: [NaN, 1e300, -1]}.
        {52, 4, 3, 1, 2, 2, 23, 2, 5, 21, 5, 3, 2, 0xFF, 2, 3, 2, 1},
        // SAVE_MILITARY_SUPPORT_INFO (70) {supports: [-1e30, 2^31, 1], loadoutID: -1}.
        {70, 4, 2, 22, 5, 3, 2, 6, 2, 7, 2, 2, 23, 2, 1},
        // ON_EXIT_ARMORY_IGM (74) {id: 2^31}; ON_BUY_ITEM (53) {id: NaN}, then
        // ASK_FOR_SHOP_GUNS (94).
        {74, 4, 1, 1, 2, 7, 53, 4, 1, 1, 2, 0xFF, 94, 0},
        // ASK_FOR_USER_STATS (44) {id: "bob"}, then without data;
        // VETERAN_PLAYER_RESPONSE (85) {response: true}.
        {44, 4, 1, 1, 3, 200, 3, 'b', 'o', 'b', 44, 0, 85, 4, 1, 17, 1, 1},
        // ON_PLAYERNAME_CHANGE (76) {name: 17 bytes, a character across byte 16}.
        {76, 4, 1, 4, 3, 200, 17, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 0xC3, 0xA9},
    };
    bool ok = true;
    int index = 0;
    for (const auto& seed : seeds)
        ok &= gametest::WriteSeedFile(folder, "events" + std::to_string(index++), seed);
    // SAVE_OPTION (position 18) for every option id from 0 to 40: {optionID:
    // the id as the number's eight bytes, value: 1e300, -1e300, NaN or 1,
    // doNotSave: every other id}; then the controls presets (11).
    const std::uint8_t kValues[] = {3, 4, 0xFF, 2};
    for (int id = 0; id <= 40; ++id) {
        std::vector<std::uint8_t> seed = {18, 4, 3, 6, 2, 9};
        const double number = id;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&number);
        seed.insert(seed.end(), bytes, bytes + sizeof number);
        seed.insert(seed.end(), {5, 2, kValues[id % 4], 7, 1, static_cast<std::uint8_t>(id % 2), 11, 0});
        ok &= gametest::WriteSeedFile(folder, "option" + std::to_string(id), seed);
    }
    return ok ? 0 : 1;
}
