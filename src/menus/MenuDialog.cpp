/*
 * Shows one subtitle line at a time with its speaker and takes it down after a set time.
 * SetSpeaker picks the portrait and name and notes whether the portrait changed; PlayLine then
 * writes the text through ShowLine and plays the show animation if the panel is not already up for
 * that speaker. Update counts the time and calls Stop when it has run out. SetSpeaker has to come
 * before PlayLine, because PlayLine uses the change flag and then clears it.
 */
#include "menus/MenuDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/render/RenderFX.h"

namespace {

constexpr const char* kDialogPanel = "mc_dialog";
constexpr const char* kCutscenePanel = "mc_dialogCS";
constexpr const char* kLineField = "text_dialog";
constexpr const char* kLineShadowField = "text_dialog_shadow";
constexpr const char* kNameField = "text_charName";
constexpr const char* kNameShadowField = "textName_shadow.text_charName_shadow";
// The glyph texts of the line (the level's subtitles) and of the names.
constexpr const char* kLineGlyphs = "vfx";
constexpr const char* kNameGlyphs = "hud_name";

} // namespace

// Starts hidden. The line id is still -1 at this point, so a Resume before the first line leaves
// the state hidden too.
MenuDialog::MenuDialog() : MenuBase(kStateName) { SetVisible(false); }

MenuDialog::~MenuDialog()
{
    m_cutsceneClip = vantle::CharacterHandle();
    m_dialogClip = vantle::CharacterHandle();
}

std::int32_t MenuDialog::LineDuration(std::int32_t bytes)
{
    if (bytes < kMinLength)
        return kMinDuration;
    if (bytes > kMaxLength)
        return kMaxDuration;
    // Between the limits the time grows evenly: 80 bytes give 3000 + 8000 * 70 / 140 = 7000 ms.
    // Multiplying before dividing keeps the integer result exact to the millisecond, and the
    // largest product, 8000 * 140, is far from overflowing.
    return kMinDuration + (kMaxDuration - kMinDuration) * (bytes - kMinLength) / (kMaxLength - kMinLength);
}

void MenuDialog::FindPanels()
{
    m_cutsceneClip = FindBelow(clip, kCutscenePanel);
    m_dialogClip = FindBelow(clip, kDialogPanel);
}

void MenuDialog::SetSpeaker(std::int32_t frame)
{
    // The panels are found on first use too: the glyph swap that finds them
    // runs only where glyphs are drawn.
    if (!m_dialogClip.isValid() || !m_cutsceneClip.isValid())
        FindPanels();
    // A panel with no frames shows nothing to choose; a frame outside the
    // panel (a negative one from a level script, one past its portraits)
    // shows the nearest portrait.
    const auto clamped = [frame](const vantle::CharacterHandle& panel) {
        // In a panel of 5 frames, 7 becomes 4 and -2 becomes 0. The result -1 means that there is
        // no frame to go to.
        const std::int32_t count = panel.getFrameCount();
        return count > 0 ? std::clamp(frame, 0, count - 1) : -1;
    };
    const std::int32_t shown = clamped(m_dialogClip);
    // Compared before the loop below moves the panel, since afterwards the frames would always
    // match. A missing panel counts as a change, so the next line plays the show animation.
    m_speakerChanged = !m_dialogClip.isValid() || m_dialogClip.getCurrentFrame() != shown;
    // Each panel is clamped by its own frame count, as the two need not have the same number of
    // portraits.
    for (vantle::CharacterHandle* panel : {&m_dialogClip, &m_cutsceneClip}) {
        const std::int32_t at = clamped(*panel);
        if (at >= 0)
            panel->gotoAndStop(at);
    }

    StringTable* strings = StringTable::GetInstance();
    // The largest integer is turned away because frame + 1 would overflow in the key below.
    if (strings == nullptr || frame == std::numeric_limits<std::int32_t>::max())
        return;
    char key[24];
    // Uses the frame as given, not the clamped one: frame 0 asks for "NAME_1", and a speaker
    // without a portrait of its own can still have its own name.
    std::snprintf(key, sizeof(key), "NAME_%i", static_cast<int>(frame + 1));
    const char* name = strings->GetStringByPackName(kNamePack, key);
    // Without a text for the key the fields keep the previous name, although the portrait has
    // already changed.
    if (name == nullptr)
        return;
    vantle::CharacterHandle fields[] = {FindBelow(m_dialogClip, kNameField), FindBelow(m_cutsceneClip, kNameField),
                                        FindBelow(m_dialogClip, kNameShadowField),
                                        FindBelow(m_cutsceneClip, kNameShadowField)};
    for (vantle::CharacterHandle& field : fields)
        SetFieldHtmlText(field, name);
}

void MenuDialog::ShowLine(std::int32_t lineId)
{
    // Stored before any panel is looked at, because Resume decides by this id whether there is
    // something to show.
    m_lineId = lineId;
    if (!m_dialogClip.isValid() || !m_cutsceneClip.isValid())
        FindPanels();
    // Read once per line, so a line stays on the panel it started on even if a cutscene begins or
    // ends meanwhile.
    const bool cutscene = Hud::IsPlayerInCutscene();
    m_dialogClip.setVisible(!cutscene);
    m_cutsceneClip.setVisible(cutscene);
    const vantle::CharacterHandle& panel = cutscene ? m_cutsceneClip : m_dialogClip;
    vantle::CharacterHandle line = FindBelow(panel, kLineField);
    vantle::CharacterHandle shadow = FindBelow(panel, kLineShadowField);
    // Without a line field the timer is not restarted and m_playing keeps its value.
    if (!line.isValid())
        return;
    m_playing = true;
    m_elapsed = 0;
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings != nullptr ? strings->GetString(lineId) : "";
    // The time follows the stored bytes, not the characters shown.
    const std::size_t bytes = std::strlen(text != nullptr ? text : "");
    SetFieldHtmlText(line, text);
    SetFieldHtmlText(shadow, text);
    // The cap of 151 bytes already counts as long in LineDuration, so it changes no time but makes
    // the narrowing cast exact.
    m_duration = LineDuration(static_cast<std::int32_t>(std::min<std::size_t>(bytes, kMaxLength + 1)));
}

void MenuDialog::PlayLine(std::int32_t lineId, std::int32_t startElapsed)
{
    ShowLine(lineId);
    // Starting at 2000 on a 7000 ms line leaves 5000 ms. A negative start other than -1 makes the
    // line stay longer than its duration.
    if (startElapsed != -1)
        m_elapsed = startElapsed;
    // A panel that is still opening or closing does not count as up, so the show animation is
    // played for it again.
    const bool panelUp = !m_speakerChanged && IsVisible() && status == STATUS_OPENED;
    if (!panelUp)
        OnShow();
    m_suppressed = false;
    m_speakerChanged = false;
}

void MenuDialog::Stop()
{
    m_playing = false;
    OnHide();
}

void MenuDialog::Update(std::int32_t milliseconds)
{
    // Time stands still while the state is not attached, so a line cannot run out unseen in that
    // period.
    if (!IsAttached() || !m_playing)
        return;
    // A voice's length may start the line near the top of the range.
    const std::int64_t elapsed = static_cast<std::int64_t>(m_elapsed) + milliseconds;
    m_elapsed = static_cast<std::int32_t>(std::clamp<std::int64_t>(elapsed, std::numeric_limits<std::int32_t>::min(),
                                                                   std::numeric_limits<std::int32_t>::max()));
    if (m_elapsed >= m_duration)
        Stop();
}

void MenuDialog::Pause() { SetVisible(false); }

void MenuDialog::Resume()
{
    if (!m_suppressed && m_lineId >= 1)
        SetVisible(true);
}

void MenuDialog::OnCommand(const char* command, const char* argument)
{
    if (command != nullptr && std::strcmp(command, "StopDialog") == 0)
        return;
    MenuBase::OnCommand(command, argument);
}

// The store is read back in the order in which it was written, so both directions go through the
// base class first and then the same four fields in the same order.
void MenuDialog::SwapGlyphTexts(TextStore& store, bool save)
{
    MenuBase::SwapGlyphTexts(store, save);
    FindPanels();
    vantle::CharacterHandle fields[] = {FindBelow(m_cutsceneClip, kLineField), FindBelow(m_dialogClip, kLineField),
                                        FindBelow(m_cutsceneClip, kNameField), FindBelow(m_dialogClip, kNameField)};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        vantle::CharacterHandle& field = fields[i];
        // The first two entries of the array are line fields and the last two are names; changing
        // the array's order means changing this test.
        const bool line = i < 2;
        if (save) {
            // A field the movie lacks keeps an empty entry, so that the
            // restore takes each field's own text back.
            const bool html = field.isEditText() && field.getHtmlText().length() != 0;
            const char* text = !field.isEditText() ? "" : html ? field.getHtmlText().c_str() : field.getText().c_str();
            const char* name = line ? kLineField : kNameField;
            // Glyphs go only into a field whose text was really kept, since the restore could not
            // bring back a text the store refused.
            if (!store.Keep(text, html ? TextStore::KIND_HTML : TextStore::KIND_PLAIN, GetName(), name) ||
                !field.isEditText())
                continue;
            if (line)
                SetLevelGlyphText(field, kLineGlyphs);
            else
                SetGlyphText(field, kNameGlyphs);
            continue;
        }
        std::string text;
        TextStore::Kind kind = TextStore::KIND_PLAIN;
        // Take comes first in the condition so that an entry is used up even for a missing field;
        // otherwise each later field would get its neighbour's text.
        if (store.Take(text, kind) && field.isEditText())
            field.setHtmlText(vantle::String(text.c_str()));
    }
}
