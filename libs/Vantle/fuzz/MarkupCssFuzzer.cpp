// Style sheets and the markup of text fields are outside data. The input is
// cut at its zero bytes: the first slice is CSS text that "parseCSS" reads
// into a sheet, the second markup set on a 200 x 100 run-time field that
// styles its tags from the sheet (laid out in DejaVu Sans, its derived
// fonts from the same face), and the rest a style attribute read by the
// declaration parser and applied to a run format.
#include "FontFuzzHost.h"
#include "support/NativeCall.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/display/Character.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASStyleSheet.h"
#include "vantle/text/EditTextCharacter.h"
#include "vantle/text/EditTextCharacterDef.h"
#include "vantle/text/Font.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The bytes from at up to the next zero byte (or the end), and at moved past
// that zero byte.
std::string slice(const std::uint8_t*& at, const std::uint8_t* end)
{
    const std::uint8_t* zero = static_cast<const std::uint8_t*>(std::memchr(at, 0, std::size_t(end - at)));
    const std::uint8_t* stop = zero ? zero : end;
    std::string text(reinterpret_cast<const char*>(at), std::size_t(stop - at));
    at = zero ? zero + 1 : end;
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const vantle_test::Bytes& font = vantle_test::dejaVuSans();
    vantle_test::MemoryFileHost& host = vantle_test::fontFuzzHost("DejaVuSans.ttf", font.data(), font.size(), true);
    for (const char* style : {"FontB", "FontI", "FontBI"})
        host.fonts[style] = host.fonts["Font"];
    const std::uint8_t* at = data;
    const std::uint8_t* end = data + size;
    const std::string css = slice(at, end);
    const std::string markup = slice(at, end);
    const std::string style(reinterpret_cast<const char*>(at), std::size_t(end - at));
    {
        vantle::SmartPtr<vantle::Player> player(new vantle::Player(vantle_test::textFuzzContext()));
        vantle::ASEnvironment env(player.get());
        vantle::SmartPtr<vantle::ASStyleSheet> sheet(new vantle::ASStyleSheet(player.get()));
        vantle::ASValue self;
        self.setObject(sheet.get());
        vantle::ASValue text;
        text.setString(vantle::String(css.c_str()));
        vantle_test::callNative(env, vantle::ASStyleSheet::parseCSS, self, {text});

        vantle::SmartPtr<vantle::EditTextCharacterDef> definition(
            new vantle::EditTextCharacterDef(player.get(), 200, 100));
        definition->getFont()->setName(vantle::String("Font"));
        definition->m_wordWrap = 1;
        definition->m_multiline = 1;
        vantle::SmartPtr<vantle::Character> made(definition->createCharacterInstance(nullptr, 1));
        auto* field = static_cast<vantle::EditTextCharacter*>(made.get());
        field->m_styleSheet = sheet.get();
        field->setText(vantle::String(markup.c_str()), true);

        vantle::PropertyTable properties;
        vantle::parseStyleAttribute(properties, vantle::String(style.c_str()));
        vantle::TextFormatRun format;
        format.m_font = field->m_font;
        format.m_size = 12;
        vantle::EditTextCharacter::applyTextStyle(player.get(), format, &properties);
        field->appendText(vantle::String("Ag"), format, true);
    }
    host.lines.clear();
    return 0;
}
