// Writes the starting corpus of the key-navigation family's fuzz target:
// the lobby row walked right and back with a select, a frame tick over a
// hidden button, a focus put past the row before a select, and the pause
// row refocused with the movie taken off the top; and each main-menu
// option page entered, walked to its ends, worked and left.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/KeyNavFamily.h"
#include "support/SeedFile.h"

namespace {

// A handler's byte by its name, so that a seed keeps its handler as the
// family grows.
std::uint8_t Handler(const char* name)
{
    for (std::int32_t i = 0; i < gametest::kKeyNavFamilySize; ++i)
        if (std::strcmp(gametest::kKeyNavFamily[i].name, name) == 0)
            return static_cast<std::uint8_t>(i);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    // Key steps are (0, handler, role-table index); 2 flips a clip, 5 sets
    // a frame, 6 puts a focus anywhere, 7 toggles the top movie.
    const std::vector<std::vector<std::uint8_t>> seeds = {
        {0, 0, 6, 0, 0, 6, 0, 0, 8, 0, 0, 10},
        {2, 3, 0, 0, 23, 5, 1, 50, 0, 0, 0, 0, 0, 0, 23},
        {6, 0, 1, 9, 0, 0, 0, 2, 0, 0, 0, 0, 0, 8, 0, 0, 23},
        {6, 5, 0, 4, 0, 5, 0, 7, 0, 5, 0, 7, 0, 1, 0xFF, 0x7F, 0, 0, 0},
        {4, 11, 1, 0, 4, 11, 0, 1, 3, 6, 0, 1, 6, 0, 1, 8, 0, 2, 0},
        // The main menu walked down, right and left with a tick; the level
        // list's current level put at the top of the 32-bit range before a
        // down; the death menu walked up and ticked.
        {0, 11, 2, 0, 11, 2, 0, 11, 6, 0, 11, 4, 0, 11, 23},
        {2, 0xC4, 2, 0xC5, 4, 0xC4, 3, 4, 0xFF, 0xFF, 0xFF, 0x7F, 4, 0xC5, 4, 4, 0xFF, 0xFF, 0xFF, 0x7F, 0, 12, 2, 0, 12, 2,
         0, 12, 2},
        {0, 19, 0, 0, 19, 0, 0, 19, 23, 5, 0xC0, 23, 0, 0, 0, 0, 19, 23},
        // The shop's selected row put at the top of the 32-bit range with
        // a matching length before a down and a tick; the specialisation
        // grid walked down and right with a tick; the armory's guns panel
        // hidden before a next.
        {4, 0x8D, 0, 2, 4, 0xFF, 0xFF, 0xFF, 0x7F, 4, 0x8D, 0, 1, 4, 0xFF, 0xFF, 0xFF, 0x7F, 0, 11, 2, 0, 11, 23},
        {0, 13, 2, 0, 13, 2, 0, 13, 6, 0, 13, 23, 0, 14, 2, 0, 14, 23},
        {2, 0x84, 0, 12, 14, 0, 12, 23},
        // The login menu's tick over a label whose colour is NaN, the social
        // panel walked to the feed and the information menu's back button.
        {5, 0xF7, 1, 0, 0, 0, 4, 0xF7, 1, 0, 0, 16, 23, 0, 16, 8, 0, 16, 23, 0, 14, 14, 0, 14, 14, 0, 14, 23, 0, 18, 0, 0, 18, 23},
    };
    for (std::size_t i = 0; i < seeds.size(); ++i)
        if (!gametest::WriteSeedFile(folder, "seed" + std::to_string(i), seeds[i].data(), seeds[i].size(), -1))
            return 1;
    // Option pages: 8 flips a main-menu page flag (2 sounds, 6 cheats, 4
    // language, 0 advanced); role-table indexes 0 up, 2 down, 4 left, 6
    // right, 8 select, 10 and 11 back, 23 the frame tick. The sounds seed
    // shows its optional row first (added, hidden, shown).
    const std::uint8_t sounds = Handler("NavigateMenuSounds");
    const std::uint8_t cheats = Handler("NavigateMenuCheats");
    const std::uint8_t language = Handler("NavigateMenuLanguage");
    const std::uint8_t advanced = Handler("NavigateMenuAdvanced");
    const std::vector<std::vector<std::uint8_t>> optionPageSeeds = {
        {8, 2, 2, 0xF0, 2, 0xF0, 0, sounds, 23, 0, sounds, 2, 0, sounds, 2, 0, sounds, 4, 0, sounds, 6, 0, sounds,
         0, 0, sounds, 10, 0, sounds, 23},
        {8, 6, 0, cheats, 2, 0, cheats, 2, 0, cheats, 2, 0, cheats, 2, 0, cheats, 2, 0, cheats, 2, 0, cheats, 2, 0,
         cheats, 2, 0, cheats, 4, 0, cheats, 6, 0, cheats, 0, 0, cheats, 11, 0, cheats, 23},
        {8, 4, 0, language, 2, 0, language, 6, 0, language, 6, 0, language, 0, 0, language, 4, 0, language, 8, 0,
         language, 23, 0, language, 10},
        {8, 0, 0, advanced, 2, 0, advanced, 2, 0, advanced, 2, 0, advanced, 2, 0, advanced, 2, 0, advanced, 4, 0,
         advanced, 6, 0, advanced, 0, 0, advanced, 23, 0, advanced, 11, 6, advanced, 1, 0x7F, 0, 0, 0, 0, advanced, 2},
    };
    for (std::size_t i = 0; i < optionPageSeeds.size(); ++i)
        if (!gametest::WriteSeedFile(folder, "option_page" + std::to_string(i), optionPageSeeds[i].data(),
                                     optionPageSeeds[i].size(), -1))
            return 1;
    // The in-game options: the frame walked up to the credits display and
    // down the column past button 5 once the advanced column's button 5 is
    // given an alpha of 1 (2 adds it, 4 writes member 5 "alpha" as a word),
    // a page selected, worked and left by exit (16); the controls, gyroscope
    // and help pages of both menus walked and worked.
    const std::uint8_t frame = Handler("NavigateOptionsFrameInGame");
    const std::uint8_t controls = Handler("NavigateMenuControls");
    const std::uint8_t controlsInGame = Handler("NavigateMenuControlsInGame");
    const std::uint8_t gyro = Handler("NavigateMenuGyro");
    const std::uint8_t helpInGame = Handler("NavigateMenuHelpInGame");
    const std::uint8_t soundsInGame = Handler("NavigateMenuSoundsInGame");
    const std::uint8_t cheatsInGame = Handler("NavigateMenuCheatsInGame");
    const std::vector<std::vector<std::uint8_t>> inGameSeeds = {
        {2, 0xE8, 4, 0xE8, 5, 4, 1, 0, 0, 0, 0, frame, 0, 0, frame, 0, 0, frame, 2, 0, frame, 2, 0, frame, 2, 0,
         frame, 2, 0, frame, 2, 0, frame, 2, 0, frame, 2, 0, frame, 23, 0, frame, 8, 0, frame, 23, 0, frame, 16},
        {0, frame, 2, 0, frame, 8, 0, controlsInGame, 2, 0, controlsInGame, 8, 0, controlsInGame, 6, 0,
         controlsInGame, 23, 0, controlsInGame, 11, 0, frame, 2, 0, frame, 2, 0, frame, 9, 0, soundsInGame, 2, 0,
         soundsInGame, 23, 0, soundsInGame, 16},
        {0, controls, 2, 0, controls, 2, 0, controls, 2, 0, controls, 0, 0, controls, 12, 0, controls, 15, 0,
         controls, 8, 0, controls, 10, 0, gyro, 2, 0, gyro, 6, 0, gyro, 2, 0, gyro, 4, 0, gyro, 0, 0, gyro, 0, 0,
         gyro, 8, 0, gyro, 23, 0, gyro, 11},
        {0, helpInGame, 7, 0, helpInGame, 13, 0, helpInGame, 23, 0, helpInGame, 16, 0, cheatsInGame, 2, 0,
         cheatsInGame, 6, 0, cheatsInGame, 11, 0, cheatsInGame, 16},
    };
    for (std::size_t i = 0; i < inGameSeeds.size(); ++i)
        if (!gametest::WriteSeedFile(folder, "in_game_options" + std::to_string(i), inGameSeeds[i].data(),
                                     inGameSeeds[i].size(), -1))
            return 1;
    // The custom game creation menu walked through its rows and buttons,
    // then with the game-mode panel shown and its list's selection at the
    // top of the 32-bit range before a previous; the military shop's list
    // given three entries and walked, its buy button shown and worked, its
    // tabs stepped. Clip bytes 0xCB to 0xD7 pick the two menus' clips (0xCB
    // the panel, 0xCC the game-mode list, 0xD4 the shop, 0xD5 its list,
    // 0xD6 its buy button); member bytes 1 "value", 4 "dataLength", 7
    // "_currentItem"; value kind 4 takes the next four bytes.
    const std::uint8_t custom = Handler("NavigateMenuCreateCustom");
    const std::uint8_t shop = Handler("NavigateMenuMilitaryShop");
    const std::vector<std::vector<std::uint8_t>> listMenuSeeds = {
        {0, custom, 23, 0, custom, 2, 0, custom, 2, 0, custom, 2, 0, custom, 2, 0, custom, 2, 0, custom, 0, 0, custom,
         6, 0, custom, 8, 0, custom, 4, 0, custom, 15, 0, custom, 13, 0, custom, 11},
        {2, 0xCB, 2, 0xCB, 2, 0xCC, 0, custom, 23, 0, custom, 2, 0, custom, 6, 0, custom, 0, 4, 0xCC, 1, 4, 0xFF, 0xFF,
         0xFF, 0x7F, 0, custom, 13, 6, custom, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, custom, 23},
        {2, 0xD5, 4, 0xD5, 4, 4, 3, 0, 0, 0, 2, 0xD4, 4, 0xD4, 7, 4, 1, 0, 0, 0, 0, shop, 2, 0, shop, 2, 0, shop, 0, 0,
         shop, 6, 2, 0xD6, 2, 0xD6, 0, shop, 6, 0, shop, 8, 0, shop, 4, 0, shop, 15, 0, shop, 13, 0, shop, 23, 0, shop,
         0, 0, shop, 2},
    };
    for (std::size_t i = 0; i < listMenuSeeds.size(); ++i)
        if (!gametest::WriteSeedFile(folder, "list_menu" + std::to_string(i), listMenuSeeds[i].data(),
                                     listMenuSeeds[i].size(), -1))
            return 1;
    // The pause menu's row walked right, with button 4 given an alpha (clip
    // byte 4, member 5 "alpha", value kind 4 and its word), up to the
    // credits display and back, pressed, left and ticked; the in-game
    // advanced page entered through the frame's first button, walked,
    // toggled and left by exit (16); the in-game gyroscope page walked and
    // adjusted; the main menu's options frame walked down its tabs, up past
    // the back button, confirmed, backed out and ticked (17 is start, 24
    // the menu tick).
    const std::uint8_t pause = Handler("NavigatePauseRow");
    const std::uint8_t advancedInGame = Handler("NavigateMenuAdvancedInGame");
    const std::uint8_t gyroInGame = Handler("NavigateMenuGyroInGame");
    const std::uint8_t tabs = Handler("NavigateOptionsFrame");
    const std::vector<std::vector<std::uint8_t>> pauseMenuSeeds = {
        {4, 4, 5, 4, 1, 0, 0, 0, 0, pause, 6, 0, pause, 6, 0, pause, 6, 0, pause, 6, 0, pause, 6, 0, pause, 23, 0,
         pause, 0, 0, pause, 0, 0, pause, 0, 0, pause, 23, 0, pause, 2, 0, pause, 2, 0, pause, 8, 0, pause, 10, 0,
         pause, 17, 0, pause, 24, 0, pause, 16},
        {0, frame, 8, 0, advancedInGame, 2, 0, advancedInGame, 2, 0, advancedInGame, 8, 0, advancedInGame, 4, 0,
         advancedInGame, 6, 0, advancedInGame, 23, 0, advancedInGame, 11, 0, advancedInGame, 16},
        {0, gyroInGame, 2, 0, gyroInGame, 6, 0, gyroInGame, 2, 0, gyroInGame, 4, 0, gyroInGame, 8, 0, gyroInGame, 0,
         0, gyroInGame, 0, 0, gyroInGame, 8, 0, gyroInGame, 23, 0, gyroInGame, 10, 0, gyroInGame, 16},
        {0, tabs, 2, 0, tabs, 2, 0, tabs, 2, 0, tabs, 2, 0, tabs, 2, 0, tabs, 23, 0, tabs, 8, 0, tabs, 0, 0, tabs, 0,
         0, tabs, 0, 0, tabs, 0, 0, tabs, 0, 0, tabs, 0, 0, tabs, 23, 0, tabs, 3, 0, tabs, 8, 0, tabs, 10},
    };
    for (std::size_t i = 0; i < pauseMenuSeeds.size(); ++i)
        if (!gametest::WriteSeedFile(folder, "pause_menu" + std::to_string(i), pauseMenuSeeds[i].data(),
                                     pauseMenuSeeds[i].size(), -1))
            return 1;
    return 0;
}
