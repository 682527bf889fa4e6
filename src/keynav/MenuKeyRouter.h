#pragma once

#include <cstdint>

class MenuScreen;
struct KeyNavigationState;

// Which key handler the menu or pop-up on screen has, worked out from the
// clips of the top menu movie that are visible, the level's pause and
// cutscene state and the family's page flags. Pure: it changes nothing and
// keeps nothing; the caller runs the route.
class MenuKeyRouter
{
public:
    enum class Handler : std::int32_t {
        None,
        // Pop-ups and the loading screen.
        PopPlayerOptions,
        PopLoading,
        PopError,
        PopConfirm,
        PopRate,
        PopBuy,
        LoadingScreen,
        // The in-game menu movie.
        Armory,
        MilitaryShop,
        PauseRow,
        OptionsFrameInGame,
        GyroInGame,
        SoundsInGame,
        ControlsInGame,
        AdvancedInGame,
        HelpInGame,
        CheatsInGame,
        // The menus of the top movie.
        ChallengeDetails,
        Challenge,
        Stats,
        LobbySelectPlaylist,
        Login,
        History,
        ChangeName,
        Signature,
        MilitarySupport,
        SpecDetails,
        Specialization,
        ArmorySelect,
        JoinCustom,
        MatchLobby,
        CreateCustom,
        Report,
        SplashScreen,
        MpStart,
        Legal,
        SelectLevel,
        Death,
        CustomizeHudDialog,
        Credits,
        Debrief,
        SelectDiff,
        Campaign,
        StartThree,
        Infos,
        // The lobby rows and the lobby pages behind them.
        LobbyRow,
        LobbyRowMode1,
        ArmoryLoadoutsMode0,
        ArmoryLoadoutsMode1,
        Social,
        Shop,
        Headquarters,
        PlayerLobbyPlay,
        PlayerLobbyPlayMode1,
        // The main menu's options frame and its pages.
        OptionsFrame,
        Cheats,
        Gyro,
        Help,
        Advanced,
        Controls,
        Sounds,
        Language,
        // A key while the player is in a cutscene.
        CutsceneKey
    };

    // The row whose buttons are set to rest before the page behind it gets
    // the key.
    enum class Reset : std::int32_t { None, LobbyRow, LobbyRowMode1, PauseRow };

    struct Route
    {
        Handler handler = Handler::None;
        Reset reset = Reset::None;
        // The page's clip name ("menu_gyro") the options frames take beside
        // the key (their page flag is then always false); null for the others.
        const char* page = nullptr;
    };

    // The static "gameMode" of the movie's lobby navigation class: 0 and 1
    // are the two lobby layouts, anything else takes no key.
    static constexpr const char* kLobbyNavigationPackage = "scriptsAKW.multiplayer.MPShared";
    static constexpr const char* kLobbyNavigationClass = "LobbyNavigation";

    static Route RouteMenuKey(MenuScreen& screen, const KeyNavigationState& state);
};
