#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"

#include "brum/ImplAppBase.h"
#include "hud/HudBindings.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"

#include <cmath>
#include <cstdint>
#include <iterator>

// The options screens' handlers: one option changed by its id, the preset
// lists the screens show (controls, gyroscope, sounds, master volume,
// cheats) and the gyroscope's calibration. The option ids are the one
// vocabulary of the lists' entries and of "SAVE_OPTION".

namespace {

// The options' ids.
enum ASEventsOptionsOption : std::int32_t
{
    kControlScheme = 0,
    kGyroscopicAiming = 1,
    kInvertY = 2,
    kLookSensitivity = 3,
    kGyroSensitivity = 4,
    kControlOpacity = 5,
    kMasterVolume = 7,
    kMusicVolume = 8,
    kSoundsVolume = 9,
    kGodMode = 18,
    kDebugInfo = 20,
    kGyroSensitivityToo = 32,
};

// The settings flags the boolean options set as they are.
struct FlagOption
{
    std::int32_t id;
    bool GameSettings::*flag;
};
constexpr FlagOption kFlagOptions[] = {
    {kGyroscopicAiming, &GameSettings::gyroscopicAiming},
    {kInvertY, &GameSettings::invertYAxis},
    {10, &GameSettings::aimAssist},
    {11, &GameSettings::blood},
    {12, &GameSettings::advancedOption12},
    {13, &GameSettings::advancedOption13},
    {14, &GameSettings::leftHanded},
    {15, &GameSettings::radar},
    {16, &GameSettings::hitMark},
    {17, &GameSettings::hints},
    {19, &GameSettings::showFps},
    {21, &GameSettings::unlockAll},
    {22, &GameSettings::alphaDebug},
    {23, &GameSettings::hudVisible},
    {24, &GameSettings::allLevels},
    {25, &GameSettings::advancedOption25},
};

// Labels of the entries, and the texts of the control schemes' choices.
constexpr std::int32_t kSchemeLabel = 262416;
constexpr std::int32_t kSchemeChoices[] = {262475, 262476, 262477};
constexpr std::int32_t kInvertYLabel = 262392;
constexpr std::int32_t kSensitivityLabel = 262413;
constexpr std::int32_t kOpacityLabel = 262423;
constexpr std::int32_t kGyroscopeLabel = 262465;
constexpr std::int32_t kMusicLabel = 262193;
constexpr std::int32_t kSoundsLabel = 262194;
constexpr std::int32_t kMasterLabel = 262722;
// The control schemes the HUD has: one per choice the list offers.
constexpr std::int32_t kControlSchemeCount = GameSettings::kControlSchemeCount;
static_assert(kControlSchemeCount == static_cast<std::int32_t>(std::size(kSchemeChoices)));
// The master volume is not a setting: it is always full.
constexpr double kMasterVolumeValue = 1.0;

// A stored percentage as the sliders show it: the product in single
// precision, widened.
double Fraction(std::uint32_t percent)
{
    return static_cast<double>(static_cast<float>(percent) * 0.01f);
}

// One preset list in the requesting movie's player: entries of label, id,
// the choices where there are some, and the value, set in that order.
class PresetList
{
public:
    explicit PresetList(vantle::Player* player)
        : m_player(player), m_list(player != nullptr ? vantle::ASArray::create(player) : nullptr)
    {
        if (m_list != nullptr)
            m_value = menuanswer::Object(m_list);
    }
    bool IsMade() const { return m_list != nullptr; }
    const vantle::ASValue& Value() const { return m_value; }

    void Add(std::int32_t label, std::int32_t id, const vantle::ASValue& value, const vantle::ASValue* choices = nullptr)
    {
        if (m_list == nullptr)
            return;
        auto* entry = new vantle::ASObject(m_player);
        const vantle::ASValue entryValue = menuanswer::Object(entry);
        entry->setMember(vantle::String("label"), menuanswer::Text(menuanswer::Localised(label)));
        entry->setMember(vantle::String("id"), menuanswer::Number(id));
        if (choices != nullptr)
            entry->setMember(vantle::String("options"), *choices);
        entry->setMember(vantle::String("value"), value);
        m_list->pushBack(entryValue);
    }
    // The localised texts of string ids as a script array.
    vantle::ASValue Texts(const std::int32_t* ids, std::size_t count) const
    {
        vantle::ASArray* texts = vantle::ASArray::create(m_player);
        const vantle::ASValue value = menuanswer::Object(texts);
        for (std::size_t i = 0; i < count; ++i)
            texts->pushBack(menuanswer::Text(menuanswer::Localised(ids[i])));
        return value;
    }

    void Answer(const vantle::ASNativeEventState& state, const char* event) const
    {
        if (m_list == nullptr)
            return;
        EventAnswer answer(state);
        answer.SetData(m_value);
        answer.Succeed(event);
    }

private:
    vantle::Player* m_player;
    vantle::ASArray* m_list;
    vantle::ASValue m_value;
};

vantle::Player* RequestPlayer(const vantle::ASNativeEventState& state)
{
    return state.fx != nullptr ? state.fx->getPlayer() : nullptr;
}

void AddGyroscopeEntries(PresetList& list, const GameSettings& settings, std::int32_t sensitivityId)
{
    if (Application::IsGyroscopeSupported())
        list.Add(kGyroscopeLabel, kGyroscopicAiming, menuanswer::Flag(settings.gyroscopicAiming));
    list.Add(kSensitivityLabel, sensitivityId, menuanswer::Number(Fraction(settings.gyroSensitivity)));
}

void AddMasterEntry(PresetList& list) { list.Add(kMasterLabel, kMasterVolume, menuanswer::Number(kMasterVolumeValue)); }

// A slider's value: a script number narrowed to single precision after it
// is brought into 0 to 1, so that no value of a movie converts out of range
// below. False for NaN (also what a missing value reads as).
bool SliderValue(const vantle::ASValue& value, float* out)
{
    const double number = value.toNumber();
    if (std::isnan(number))
        return false;
    *out = static_cast<float>(number < 0.0 ? 0.0 : number > 1.0 ? 1.0 : number);
    return true;
}

// Applies one option to the settings; false when the id is no option or the
// value cannot be taken (nothing is changed then).
bool ApplyOption(GameSettings& settings, std::int32_t option, const vantle::ASValue& value)
{
    for (const FlagOption& flag : kFlagOptions)
        if (flag.id == option) {
            settings.*flag.flag = value.toBool();
            return true;
        }
    switch (option) {
    case kControlScheme: {
        // The HUD's scheme table has one layout per choice of the list.
        const std::int32_t scheme = value.toInt();
        if (scheme < 0 || scheme >= kControlSchemeCount) {
            AKLogger::Log(AKLP_MENU, 2, "ASEvents/saveOption: refused control scheme %d", scheme);
            return false;
        }
        settings.SetControlScheme(scheme);
        return true;
    }
    case kGodMode:
        settings.SetGodMode(value.toBool());
        return true;
    case kDebugInfo:
        settings.SetDebugInfo(value.toBool());
        return true;
    case kMasterVolume:
        return true;
    case kLookSensitivity:
    case kGyroSensitivity:
    case kGyroSensitivityToo:
    case kControlOpacity:
    case kMusicVolume:
    case kSoundsVolume:
        break;
    default:
        return false;
    }
    float slider = 0.0f;
    if (!SliderValue(value, &slider)) {
        AKLogger::Log(AKLP_MENU, 2, "ASEvents/saveOption: option %d has no number", option);
        return false;
    }
    switch (option) {
    case kLookSensitivity:
        settings.SetControlsSensitivity(slider);
        break;
    case kControlOpacity:
        settings.SetControlOpacity(slider);
        break;
    case kMusicVolume:
        settings.SetMusicVolume(slider);
        break;
    case kSoundsVolume:
        settings.SetSoundsVolume(slider);
        break;
    default:
        settings.SetGyroSensitivity(slider);
        break;
    }
    return true;
}

} // namespace

void saveOption(const vantle::ASNativeEventState& state)
{
    GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return;
    const std::int32_t option = EventRequest::Int(state, "optionID");
    const bool doNotSave = EventRequest::Bool(state, "doNotSave");
    if (!ApplyOption(*settings, option, EventRequest::Field(state, "value")))
        return;
    if (!doNotSave)
        settings->Save();
    // The settings page marks the value chosen.
    PushKeyNames();
}

// The settings page's window switch ({value: 1} full screen, 0 windowed),
// which changes the window as Alt+Enter does and keeps the choice for the
// next run.
void setFullscreen(const vantle::ASNativeEventState& state)
{
    Application* app = Application::s_instance;
    brum::ImplAppBase* impl = app != nullptr ? app->GetImpl() : nullptr;
    const bool on = EventRequest::Bool(state, "value");
    if (impl == nullptr || !impl->SetFullscreen(on))
        AKLogger::Log(AKLP_MENU, 0, "window: full screen %s not set", on ? "on" : "off");
    PushKeyNames();
}

// The settings page's rebinding ({action: "fire"}): the next key pressed
// becomes the action's key.
void rebindKey(const vantle::ASNativeEventState& state)
{
    // The row says that it waits.
    if (HudBindings::AwaitKey(EventRequest::Text(state, "action").c_str()))
        PushKeyNames();
}

void askForControlsPresets(const vantle::ASNativeEventState& state)
{
    const GameSettings* settings = GameSettings::GetInstance();
    PresetList list(RequestPlayer(state));
    if (settings == nullptr || !list.IsMade())
        return;
    const vantle::ASValue schemes = list.Texts(kSchemeChoices, std::size(kSchemeChoices));
    list.Add(kSchemeLabel, kControlScheme, menuanswer::Number(settings->controlScheme), &schemes);
    list.Add(kInvertYLabel, kInvertY, menuanswer::Flag(settings->invertYAxis));
    list.Add(kSensitivityLabel, kLookSensitivity, menuanswer::Number(Fraction(settings->controlsSensitivity)));
    list.Add(kOpacityLabel, kControlOpacity, menuanswer::Number(Fraction(settings->controlOpacity)));
    AddGyroscopeEntries(list, *settings, kGyroSensitivity);
    list.Answer(state, "CONTROLS_PRESETS_READY");
}

void askForGyroPresets(const vantle::ASNativeEventState& state)
{
    const GameSettings* settings = GameSettings::GetInstance();
    PresetList list(RequestPlayer(state));
    if (settings == nullptr || !list.IsMade())
        return;
    AddGyroscopeEntries(list, *settings, kGyroSensitivityToo);
    list.Answer(state, "GYRO_PRESETS_READY");
}

void askForSoundPresets(const vantle::ASNativeEventState& state)
{
    const GameSettings* settings = GameSettings::GetInstance();
    PresetList list(RequestPlayer(state));
    if (settings == nullptr || !list.IsMade())
        return;
    const Application* app = Application::s_instance;
    if (app != nullptr && app->m_amazonDevice)
        AddMasterEntry(list);
    list.Add(kMusicLabel, kMusicVolume, menuanswer::Number(Fraction(settings->musicVolume)));
    list.Add(kSoundsLabel, kSoundsVolume, menuanswer::Number(Fraction(settings->soundsVolume)));
    list.Answer(state, "SOUND_PRESETS_READY");
}

void askForSoundMaster(const vantle::ASNativeEventState& state)
{
    PresetList list(RequestPlayer(state));
    AddMasterEntry(list);
    list.Answer(state, "SOUND_MASTER_READY");
}

void askForCheats(const vantle::ASNativeEventState& state)
{
    // The list of cheats is always empty.
    PresetList list(RequestPlayer(state));
    list.Answer(state, "CHEATS_PRESETS_READY");
}

void askForCalibration(const vantle::ASNativeEventState& state)
{
    // The menus wait for the answer while the gyroscope settles.
    if (Application* app = Application::s_instance)
        app->Calibrate(true);
    EventAnswer answer(state);
    answer.SetData(menuanswer::Flag(true));
    answer.Succeed("GYRO_CAL_READY");
}
