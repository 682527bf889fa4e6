/*
 * Carries settings between GameSettings and the widgets of the option movies.
 * RunOptionScreenCommand matches a command name first against the slider table, then the option
 * button table, then the fixed list of display commands. Display commands push settings into
 * widgets through the Fill helpers, while slider commands pull a position out through ReadSlider
 * and hand it to a GameSettings setter. Widgets are looked up again on each command, so no handle
 * outlives the call, and each write first checks that its target is there.
 */
#include "menus/OptionScreens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "menus/MenuBase.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "vantle/core/array.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"

namespace {

// A child of a clip by its name, only among its own children.
vantle::CharacterHandle Child(const vantle::CharacterHandle& parent, const char* name)
{
    // An invalid parent gives an invalid child, so lookups can be chained, as in
    // Child(Widget(state, name), "sliderBar"), with one validity test on the final result.
    if (!parent.isValid())
        return {};
    vantle::array<vantle::CharacterHandle> children;
    parent.getChildren(children);
    // The match is exact and case-sensitive, and the first child with the name wins when several
    // share it.
    for (vantle::CharacterHandle& child : children)
        if (std::strcmp(child.getName().c_str(), name) == 0)
            return child;
    return {};
}

// A widget named below the state's clip.
vantle::CharacterHandle Widget(MenuBase& state, const char* name)
{
    return state.FindBelow(name);
}

// NaN counts as a number to the script but is refused here: std::clamp would let it through
// unchanged, and it would reach a GameSettings setter.
bool IsNumber(const vantle::ASValue& value) { return value.isNumber() && !std::isnan(value.toNumber()); }

void OptionScreensSetBool(vantle::CharacterHandle& clip, const char* member, bool on)
{
    vantle::ASValue value;
    value.setBool(on);
    clip.setMember(vantle::String(member), value);
}

void OptionScreensSetNumber(vantle::CharacterHandle& clip, const char* member, double number)
{
    vantle::ASValue value;
    value.setNumber(number);
    clip.setMember(vantle::String(member), value);
}

// Changes the script member "isOn" and the picture together. Both the "onOff" child and a boolean
// "isOn" must exist before either is touched, so a half-matching widget keeps its old state
// instead of showing one value and holding another.
void FillToggle(MenuBase& state, const char* name, bool on)
{
    vantle::CharacterHandle toggle = Widget(state, name);
    if (!toggle.isValid())
        return;
    vantle::CharacterHandle onOff = Child(toggle, "onOff");
    if (!onOff.isValid() || !toggle.getMember(vantle::String("isOn")).isBool())
        return;
    OptionScreensSetBool(toggle, "isOn", on);
    onOff.gotoAndStop(on ? "On" : "Off");
}

// The settings hold whole percentages and the movie a fraction, so 75 is written as 0.75. The
// member must already be a number, which keeps a clip that merely shares the name from gaining
// one.
void FillSlider(MenuBase& state, const char* name, std::uint32_t percent)
{
    vantle::CharacterHandle bar = Child(Widget(state, name), "sliderBar");
    if (!bar.isValid() || !IsNumber(bar.getMember(vantle::String("ajustBarValue"))))
        return;
    OptionScreensSetNumber(bar, "ajustBarValue", static_cast<double>(static_cast<float>(percent) * 0.01f));
}

// The opposite direction of FillSlider: the setter receives the fraction, not a percentage. A
// position of 1.3 is held at 1.0 and -0.2 at 0.0. When the widget or its number is missing the
// setter is not called, so the stored setting stays as it was.
void ReadSlider(MenuBase& state, const char* name, void (GameSettings::*setter)(float))
{
    GameSettings* settings = GameSettings::GetInstance();
    vantle::CharacterHandle bar = Child(Widget(state, name), "sliderBar");
    if (settings == nullptr || !bar.isValid())
        return;
    const vantle::ASValue value = bar.getMember(vantle::String("ajustBarValue"));
    if (!IsNumber(value))
        return;
    // A slider moves from 0 to 1; a movie's value outside is held at the
    // ends before it becomes a percentage.
    const double position = std::clamp(value.toNumber(), 0.0, 1.0);
    (settings->*setter)(static_cast<float>(position));
}

// The path starts at the movie's root, hence the need for an owner, where the other widgets are
// searched below the state's clip. The frame labels here are lower case, unlike the "On" and "Off"
// of the toggles.
void ShowOptionButton(MenuBase& state, const char* path, bool on)
{
    if (state.owner == nullptr)
        return;
    vantle::CharacterHandle box = Child(state.owner->find(path), "txtbox");
    if (box.isValid())
        box.gotoAndStop(on ? "on" : "off");
}

// False as well while there is no application, so the controls screen then shows the gyroscope as
// absent.
bool GyroscopeRead()
{
    const Application* app = Application::s_instance;
    return app != nullptr && app->m_gyroscopeAiming;
}

// Each widget is handled on its own, so a movie without the scheme list still gets its toggles and
// slider filled.
void SetControlsDisplay(MenuBase& state, const GameSettings& settings)
{
    vantle::CharacterHandle schemes = Widget(state, "controlsSchemesMenu");
    if (schemes.isValid() && IsNumber(schemes.getMember(vantle::String("currentPos")))) {
        // The list counts its positions from 1.
        const std::int64_t position = static_cast<std::int64_t>(settings.controlScheme) + 1;
        // The position is stored in the member and also picks the frame of "mc_content": scheme 0
        // gives currentPos 1 and the label "Pos1". The two must stay in step. The 64-bit sum keeps
        // the added 1 from overflowing.
        OptionScreensSetNumber(schemes, "currentPos", static_cast<double>(position));
        char label[32];
        std::snprintf(label, sizeof label, "Pos%lld", static_cast<long long>(position));
        vantle::CharacterHandle content = Child(schemes, "mc_content");
        if (content.isValid())
            content.gotoAndStop(label);
    }
    FillToggle(state, "InvertAxisOption", settings.invertYAxis);
    FillSlider(state, "sensitivitySlider", settings.controlsSensitivity);
    if (state.clip.isValid())
        OptionScreensSetBool(state.clip, "isGyroscopic", GyroscopeRead());
    // Shown as on only when the option is set and the gyroscope is read; the stored option itself
    // is left unchanged.
    FillToggle(state, "OnOffGyroscopeAim", settings.gyroscopicAiming && GyroscopeRead());
}

// Pairs a toggle's clip name with the setting it shows. The names must match the movie's exactly,
// odd spellings included, since a name that is not found is skipped without a message.
struct AdvancedToggle
{
    const char* name;
    bool GameSettings::*option;
};
constexpr AdvancedToggle kAdvancedToggles[] = {
    {"OnOffAimAssist", &GameSettings::aimAssist},
    {"OnOffObjArrow", &GameSettings::objectiveArrow},
    {"OnOffCrossair", &GameSettings::hitMark},
    {"OnOffAutoGrenade", &GameSettings::autoAimGrenade},
    {"OnOffBlood", &GameSettings::blood},
    {"OnOffMuteKillSounds", &GameSettings::muteKillSignAudio},
    {"OnOffRadar", &GameSettings::radar},
    {"OnOffLefty", &GameSettings::leftHanded},
    {"OnOffHints", &GameSettings::hints},
};

// Ties an adjust command to the slider it reads and the setter that takes the value. Two commands
// may name the same slider clip, as the two sensitivity commands do; the command then decides
// which setting changes.
struct Slider
{
    const char* command;
    const char* slider;
    void (GameSettings::*setter)(float);
};
constexpr Slider kSliders[] = {
    {"AdjustMusicVolume", "sliderMusic", &GameSettings::SetMusicVolume},
    {"AdjustSoundsVolume", "sliderSounds", &GameSettings::SetSoundsVolume},
    {"AdjustControlsSensitivity", "sensitivitySlider", &GameSettings::SetControlsSensitivity},
    {"AdjustGyroSensitivity", "sensitivitySlider", &GameSettings::SetGyroSensitivity},
};

// Pairs a command with the option its button shows. The clip is not in the table because its path
// arrives as the command's argument.
struct OptionButton
{
    const char* command;
    bool GameSettings::*option;
};
constexpr OptionButton kOptionButtons[] = {
    {"SetAutoAimButton", &GameSettings::aimAssist},
    {"SetObjectiveArrowButton", &GameSettings::objectiveArrow},
    {"SetBloodButton", &GameSettings::blood},
    {"SetAutoAimGrenadeButton", &GameSettings::autoAimGrenade},
};

bool OptionScreensIs(const char* command, const char* name) { return std::strcmp(command, name) == 0; }

} // namespace

bool RunOptionScreenCommand(MenuBase& state, const char* command, const char* argument)
{
    GameSettings* settings = GameSettings::GetInstance();
    // A known slider command counts as handled even if nothing could be read, so the caller does
    // not pass it on as unknown.
    for (const Slider& slider : kSliders)
        if (OptionScreensIs(command, slider.command)) {
            ReadSlider(state, slider.slider, slider.setter);
            return true;
        }
    for (const OptionButton& button : kOptionButtons)
        if (OptionScreensIs(command, button.command)) {
            if (settings != nullptr)
                ShowOptionButton(state, argument, settings->*button.option);
            return true;
        }
    // The name is settled before the settings are tested, so an unknown command answers false even
    // when there are no settings. A new display command needs both an entry here and a branch
    // below; with only the entry it would fall into the final else and fill the sound sliders.
    const bool display = OptionScreensIs(command, "SetStartDisplay") ||
        OptionScreensIs(command, "SetLevelSelectDisplay") || OptionScreensIs(command, "SetDifficultyDisplay") ||
        OptionScreensIs(command, "SetControlsDisplay") || OptionScreensIs(command, "SetAdvancedDisplay") ||
        OptionScreensIs(command, "SetSoundsDisplay");
    if (!display)
        return false;
    if (settings == nullptr)
        return true;
    if (OptionScreensIs(command, "SetStartDisplay")) {
        // All three stored values must differ from -1 for the flag to be true; a chapter and map
        // without a difficulty still give false.
        if (state.clip.isValid())
            OptionScreensSetBool(state.clip, "previousContext",
                    settings->continueChapter != -1 && settings->continueMap != -1 &&
                        settings->currentDifficulty != -1);
    } else if (OptionScreensIs(command, "SetLevelSelectDisplay")) {
        // The count is for the selected difficulty, and it only replaces a number the movie
        // already holds.
        if (state.clip.isValid() && IsNumber(state.clip.getMember(vantle::String("lastLevelUnlocked"))))
            OptionScreensSetNumber(state.clip, "lastLevelUnlocked",
                                   settings->GetUnlockedMissionCount(settings->selectedDifficulty));
    } else if (OptionScreensIs(command, "SetDifficultyDisplay")) {
        vantle::CharacterHandle extreme = Widget(state, "btn_extreme");
        if (extreme.isValid()) {
            // One answer drives both the frame and the input, so a button showing "disabled"
            // cannot be left enabled here.
            const bool unlocked = settings->IsDifficultyUnlocked(3);
            extreme.gotoAndPlay(unlocked ? "idle" : "disabled");
            extreme.setEnabled(unlocked);
        }
    } else if (OptionScreensIs(command, "SetControlsDisplay")) {
        SetControlsDisplay(state, *settings);
    } else if (OptionScreensIs(command, "SetAdvancedDisplay")) {
        for (const AdvancedToggle& toggle : kAdvancedToggles)
            FillToggle(state, toggle.name, settings->*toggle.option);
    } else {
        FillSlider(state, "sliderMusic", settings->musicVolume);
        FillSlider(state, "sliderSounds", settings->soundsVolume);
    }
    return true;
}
