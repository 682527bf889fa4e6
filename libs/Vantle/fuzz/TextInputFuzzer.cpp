// Key events typed into an input field are outside data. The input's first
// byte is the field's character limit (0 none), the second its flags (bit 0
// multiline, bit 1 password), the third the length of a restrict string
// that follows (0: no restriction); the rest is a sequence of key events,
// three bytes each (the key code, then the character code, low byte first),
// given to a focused 200 x 100 run-time field, laid out again and measured
// after each. Glyphs come from DejaVu Sans through the FreeType provider of
// one player context kept for the run.
#include "FontFuzzHost.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/display/Character.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASKeyboardEvent.h"
#include "vantle/text/EditTextCharacter.h"
#include "vantle/text/EditTextCharacterDef.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr std::size_t kHeader = 3;
constexpr std::size_t kEventBytes = 3;

void typeInto(vantle::Player* player, vantle::Character* parent, const std::uint8_t* data, std::size_t size)
{
    vantle::SmartPtr<vantle::EditTextCharacterDef> definition(new vantle::EditTextCharacterDef(player, 200, 100));
    definition->m_readOnly = 0;
    definition->m_wordWrap = 1;
    definition->m_maxLength = data[0];
    definition->m_multiline = data[1] & 1;
    definition->m_password = (data[1] >> 1) & 1;
    definition->m_initialText = "seed";
    vantle::SmartPtr<vantle::Character> made(definition->createCharacterInstance(parent, 1));
    auto* field = static_cast<vantle::EditTextCharacter*>(made.get());
    std::size_t at = kHeader;
    const std::size_t restrictLength = data[2];
    if (restrictLength > 0 && restrictLength <= size - at) {
        const std::string restrict(reinterpret_cast<const char*>(data + at), restrictLength);
        field->m_restrict.setString(restrict.c_str());
        at += restrictLength;
    }
    field->onFocus();
    vantle::SmartPtr<vantle::ASKeyboardEvent> event(new vantle::ASKeyboardEvent(player));
    event->m_type = "keyDown";
    vantle::Rect bounds;
    for (; size - at >= kEventBytes; at += kEventBytes) {
        event->m_keyCode = data[at];
        event->m_charCode = data[at + 1] | data[at + 2] << 8;
        field->onKeyDown(event.get());
        field->relayout();
        field->getCharBounds(field->m_cursor, &bounds, true);
        // A script may shorten the text between two keys.
        if (event->m_charCode == 0xFFFF)
            field->setText(vantle::String(""), false);
    }
    field->onKillFocus();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeader)
        return 0;
    const vantle_test::Bytes& font = vantle_test::dejaVuSans();
    vantle_test::MemoryFileHost& host = vantle_test::fontFuzzHost("DejaVuSans.ttf", font.data(), font.size(), true);
    host.fonts["Times New Roman"] = host.fonts["Font"];
    {
        vantle::SmartPtr<vantle::Player> player(new vantle::Player(vantle_test::textFuzzContext()));
        vantle::SmartPtr<vantle::Character> parent(new vantle::Character(player.get()));
        typeInto(player.get(), parent.get(), data, size);
    }
    host.lines.clear();
    return 0;
}
