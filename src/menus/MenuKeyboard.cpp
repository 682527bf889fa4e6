/*
 * Carries one text input from a movie's command to the platform keyboard and back into the movie's
 * field. ShowKeyboard fills the application's request record and sets m_shown;
 * UpdateNetworkRequests then polls each frame until the request is no longer active and calls
 * FinishInput, which clears the flag. The target field is held in m_textControl between the two,
 * so the text returns to the field it was read from.
 */
#include "menus/MenuKeyboard.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "menus/MenuManager.h"
#include "shell/Application.h"
#include "shell/VirtualKeyboardRequest.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"

namespace {

constexpr std::int32_t kPlainMode = 0;
constexpr std::int32_t kPasswordMode = 1;
constexpr std::int32_t kEmailMode = 2;

// A layout member that holds a usable number, truncated toward zero and
// held within 32 bits; the field keeps its value otherwise.
void ReadLayout(const vantle::CharacterHandle& keyboard, const char* member, std::int32_t& field)
{
    // NaN must be turned away here: it fails both range comparisons below and would reach the
    // cast, which is undefined for it. Infinities pass and are clamped.
    const vantle::ASValue value = keyboard.getMember(vantle::String(member));
    if (!value.isNumber() || std::isnan(value.toNumber()))
        return;
    const double number = std::trunc(value.toNumber());
    // The range is checked before the cast because converting an out-of-range double is undefined.
    // So 3e9 gives INT32_MAX, and -12.7, already truncated, gives -12.
    if (number <= -2147483648.0)
        field = INT32_MIN;
    else if (number >= 2147483647.0)
        field = INT32_MAX;
    else
        field = static_cast<std::int32_t>(number);
}

} // namespace

MenuKeyboard::MenuKeyboard() : MenuBase(kStateName) {}

MenuKeyboard::~MenuKeyboard() = default;

void MenuKeyboard::OnCommand(const char* command, const char* argument)
{
    if (command != nullptr && std::strcmp(command, "showKeyboard") == 0)
        ShowKeyboard(argument);
    else
        MenuBase::OnCommand(command, argument);
}

void MenuKeyboard::UpdateNetworkRequests()
{
    const Application* app = Application::s_instance;
    // m_shown keeps this from running before an input was opened or twice for one input. A missing
    // application counts as a closed keyboard.
    if (m_shown && (app == nullptr || !app->IsKeyboardRequestActive()))
        FinishInput();
}

void MenuKeyboard::ShowKeyboard(const char* kind)
{
    Application* app = Application::s_instance;
    if (app == nullptr)
        return;
    vantle::CharacterHandle keyboard = FindBelow("keyboard");
    TextInputSettings& settings = *app->GetKeyboardRequest();
    const char* word = kind != nullptr ? kind : "";
    settings.textMode = std::strcmp(word, "password") == 0 ? kPasswordMode
                        : std::strcmp(word, "email") == 0  ? kEmailMode
                                                           : kPlainMode;
    // A password is never shown in the application's text box.
    settings.masked = settings.textMode == kPasswordMode;
    if (keyboard.isValid()) {
        ReadLayout(keyboard, "xPosition", settings.x);
        ReadLayout(keyboard, "yPosition", settings.y);
        ReadLayout(keyboard, "largeur", settings.width);
        ReadLayout(keyboard, "hauteur", settings.height);
        const vantle::ASValue path = keyboard.getMember(vantle::String("textControl"));
        if (path.isString() && owner != nullptr) {
            m_textControl = owner->find(path.toString().c_str());
            settings.SetText(m_textControl.isValid() ? m_textControl.getText().c_str() : "");
        }
    }
    settings.Show();
    m_shown = true;
}

void MenuKeyboard::FinishInput()
{
    Application* app = Application::s_instance;
    TextInputSettings* settings = app != nullptr ? app->GetKeyboardRequest() : nullptr;
    if (m_textControl.isValid()) {
        vantle::String formatted;
        if (settings != nullptr && settings->HasText())
            MenuManager::FormatText(formatted, settings->GetText().c_str());
        // With no typed text the string is still empty, so the field is cleared.
        m_textControl.setHtmlText(formatted);
    }
    // The next input starts from a new record.
    if (app != nullptr) {
        settings->SetText(nullptr);
        app->DeleteKeyboardRequest();
    }
    m_shown = false;
    if (owner == nullptr)
        return;
    const vantle::MenuFX::State* top = owner->getTopState();
    // The clip's handle is copied before the pop, since the pointer to the top state may not
    // outlive it.
    vantle::CharacterHandle popped = top != nullptr ? top->clip : vantle::CharacterHandle();
    owner->popMenu();
    if (popped.isValid())
        popped.gotoAndPlay(HideIphone);
    // The top is asked for again because the pop changed it; it is null when the stack is now
    // empty.
    const vantle::MenuFX::State* now = owner->getTopState();
    if (now != nullptr && now->clip.isValid()) {
        vantle::CharacterHandle shown = now->clip;
        shown.gotoAndPlay(ShowIphone);
    }
}
