#pragma once

// A level's HUD in play for the effects, objectives and quick-time events:
// the damage overlays (the first a random-icons control of four stages),
// the flash overlay, the alert bound to the test movie's "alert" clip, the
// eight splatters, the visor and crouch buttons, the clickable and the
// draggable quick-time controls; a movie host whose current movie is the HUD
// movie; the in-game state with its World and a player of 100 health; and a
// string table whose every text is "s<id>" for ids 0 to 150 of pack 0 and
// of pack 2 up to 0x20065.

#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "hud/HudMovieFixture.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "support/CallLog.h"
#include "menus/MenuManager.h"
#include "menus/MenuMultiMessage.h"
#include "support/MenuTestMovie.h"
#include "support/LevelKit.h"
#include "support/LevelKitCharacters.h"
#include "support/RecordingSoundManager.h"
#include "support/TempHome.h"
#include "world/World.h"

namespace gametest {

class HudEffectsFixture : public HudMovieFixture
{
protected:
    static constexpr std::int32_t kLayoutId = 101;
    static constexpr std::int32_t kHudMovie = 14212;
    static constexpr std::int32_t kOverlayStages = 4;
    static constexpr const char* kSplatters[Hud::kDamageSplatterCount] = {
        "damage_splatter_UpLeft",    "damage_splatter_Up",   "damage_splatter_UpRight",  "damage_splatter_Right",
        "damage_splatter_DownRight", "damage_splatter_Down", "damage_splatter_DownLeft", "damage_splatter_Left"};

    void SetUp() override
    {
        HudMovieFixture::SetUp();
        HudControlSpec root = Named("HUD");
        HudControlSpec overlay = Clip("icons", 2);
        overlay.name = "damage_overlay1";
        overlay.kindWords = {0, kOverlayStages};
        HudControlSpec alert = Clip("alert");
        alert.name = "alertMessage";
        HudControlSpec tap = Clip("click", 9);
        tap.name = "ClickableQTE";
        HudControlSpec swipe = Clip("drag", 11);
        swipe.name = "DraggableQTE";
        swipe.kindWords = {10, 100, 0};
        root.children = {overlay, Named("damage_overlay2"), Named("flash_overlay"), alert, Named("EnhancedVisor"),
                         Named("crouch"), tap, swipe};
        for (const char* name : kSplatters) {
            HudControlSpec splatter = Named(name);
            splatter.type = 2;
            splatter.kindWords = {0, kOverlayStages};
            root.children.push_back(splatter);
        }
        Serve(Hud::kHudListSD, BuildHudList({kLayoutId}, {kLayoutId}));
        Serve(kLayoutId, BuildHudLayout(root));
        ServeNamed(90, "text_en_lang", BuildLanguageFile({Pack("P0", 0, 151), Pack("P1", 1, 1), Pack("P2", 2, 102)}));
        Mount();

        // The Hud first: the one it replaces unloads the host's movies.
        NewHud();
        HostTexts(menus, kHudMovie);
        hud->InitForLevel(nullptr);
        hud->m_hudMovieIndex = kHudMovie;
        menus.m_currentMovie = kHudMovie;
        gameplay.m_world = &world;
        Gameplay::s_instance = &gameplay;
        player = MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, &world);
        ASSERT_NE(player, nullptr);
        player->maxHealthBase = 100;
        player->health = 100.0f;
        player->m_flags |= 0x2;
        world.m_mainCharacter = player.get();
        hud->SetPlayer(player.get());
        // Made last, so that it is the table the game reads.
        strings = std::make_unique<StringTable>();
        ASSERT_TRUE(strings->LoadLanguage(StringTable::LANG_EN));
        sounds.Reset();
        CallLog::Clear();
    }
    void TearDown() override
    {
        hud.reset();
        strings.reset();
        world.m_mainCharacter = nullptr;
        Gameplay::s_instance = nullptr;
        gameplay.m_world = nullptr;
        gameplay.m_synchronizer = nullptr;
        menus.m_movies.clear();
        HudMovieFixture::TearDown();
    }

    // A pack whose entry e reads "s<id>", id = pack << 16 | e.
    static contentkit::LanguagePack Pack(const char* name, std::int32_t pack, std::int32_t count)
    {
        contentkit::LanguagePack out{name, {}};
        for (std::int32_t e = 0; e < count; ++e)
            out.entries.emplace_back("e" + std::to_string(e), "s" + std::to_string(pack << 16 | e));
        return out;
    }
    static std::string Text(std::int32_t id) { return "s" + std::to_string(id); }
    HUDControl* Control(const char* name) const { return hud->GetEngine()->FindControl(name); }
    // The calls of the shared log that start with the prefix.
    static std::vector<std::string> Logged(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& call : CallLog::Calls())
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call);
        return out;
    }
    std::size_t PlaysOf(std::int32_t id) const
    {
        std::size_t n = 0;
        for (const auto& play : sounds.plays)
            n += play.soundId == id ? 1 : 0;
        return n;
    }

    // The host's movie also holds the objectives state's label clips, the
    // message state's clip, the death menu, the top health bar's clips and
    // labels and a stack witness's state clip; the states of the objectives,
    // the death menu and the progress bar are the host's.
    static constexpr std::int32_t kObjectiveLabels = 5;
    MenuTestMovieSpec HostedMovie() const override
    {
        MenuTestMovieSpec spec = HudMovieFixture::HostedMovie();
        AddObjectiveLabelClips(spec, kObjectiveLabels);
        spec.clips.push_back(MenuMultiMessage::kStateName);
        spec.states = {"menu_objectives", "menu_deathInterface", "menu_ProgressBar", "menu_witness"};
        spec.clips.push_back("menu_ProgressBar.topHealthBar.lbl_shadow");
        spec.texts.push_back("menu_ProgressBar.topHealthBar.Text.lbl");
        spec.texts.push_back("menu_ProgressBar.topHealthBar.Text.lbl_shadow");
        return spec;
    }

    // The objectives state with `count` label clips "labels<i>" (at most
    // kObjectiveLabels), each shown and its "Obj" child stopped at
    // "complete".
    void AddObjectiveLabels(std::int32_t count)
    {
        hud->m_menuObjectives = menus.FindState("menu_objectives", kHudMovie);
        m_labelClips = count;
        ShowObjectiveLabels(texts, count);
    }
    // Each label clip: "+" shown or "-" hidden, then its "Obj" child's label.
    std::vector<std::string> Labels() { return ObjectiveLabelStates(texts, m_labelClips); }

    TempHome home;
    GameSettings settings;
    std::unique_ptr<StringTable> strings;
    MenuManager menus;
    World world;
    Gameplay gameplay;
    RecordingSoundManager& sounds = RecordingSoundManager::Get();
    std::unique_ptr<Character> player;

private:
    std::int32_t m_labelClips = 0;
};

} // namespace gametest
