// Puts arbitrary glyph text resources and text fields through a menu
// state's glyph texts: a resource body of any length is read and formed
// within its buffers, and saving passes followed by as many restoring
// passes over a state's glyph fields (their number, texts and kinds from
// the input, the store overrun on purpose) never write or read past the
// store and give every field its own text back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "menus/MenuBase.h"
#include "resources/BufferStream.h"
#include "support/MenuTestMovie.h"

namespace {

constexpr int kFields = 8;

struct Reader
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::size_t Length(std::size_t limit)
    {
        const std::size_t low = Byte();
        return std::min(limit, (static_cast<std::size_t>(Byte()) << 8 | low));
    }
    std::string Text(std::size_t length)
    {
        length = std::min(length, size - at);
        std::string text(reinterpret_cast<const char*>(data + at), length);
        at += length;
        return text;
    }
};

struct Movie
{
    Movie()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < kFields; ++i)
            texts.push_back("menu_G.f" + std::to_string(i));
        held = std::make_unique<gametest::HeldMenuMovie>(gametest::MenuTestMovieSpec{{"menu_G"}, {}, texts});
        state = std::make_unique<MenuBase>("menu_G");
        state->clip = held->fx.find("menu_G");
        state->SetAttached(true);
    }
    std::unique_ptr<gametest::HeldMenuMovie> held;
    std::unique_ptr<MenuBase> state;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Movie movie;
    static const std::string longFormat = std::string(3000, 'f') + "%s";
    static const char* const kFormats[] = {nullptr, "%s", "<b>%s</b> 100%%", "%s%s%n%d%x%", longFormat.c_str()};
    Reader in{data, size};
    const char* format = kFormats[in.Byte() % std::size(kFormats)];
    const int passes = 1 + in.Byte() % 80;
    const std::uint8_t glyphs = in.Byte();

    std::string body = in.Text(in.Length(20000));
    BufferStream stream(BufferStream::kRead, static_cast<std::int32_t>(body.size()), body.data());
    const std::string read = MenuBase::ReadGlyphText(stream, 0);
    const std::string whole = body.substr(0, std::strlen(body.c_str()));
    if (read.size() > MenuBase::kGlyphTextBytes || whole.compare(0, read.size(), read) != 0)
        std::abort();
    if (MenuBase::FormGlyphText(read, format).size() > (format ? MenuBase::kFormedTextBytes : read.size()))
        std::abort();

    // The fields' texts, as HTML or plain, and their glyph names.
    std::string before[kFields];
    bool html[kFields];
    for (int i = 0; i < kFields; ++i) {
        vantle::CharacterHandle field = movie.held->fx.find(("menu_G.f" + std::to_string(i)).c_str());
        html[i] = (in.Byte() & 1) != 0;
        std::string text = in.Text(in.Length(6000));
        text.resize(std::strlen(text.c_str()));
        if (html[i])
            field.setHtmlText(vantle::String(text.c_str()));
        else
            field.setText(vantle::String(text.c_str()));
        before[i] = html[i] ? field.getHtmlText().c_str() : field.getText().c_str();
        vantle::ASValue glyph;
        glyph.setString(vantle::String((glyphs >> i) & 1 ? "g" : ""));
        field.setMember(vantle::String("glyph"), glyph);
    }

    auto store = std::make_unique<MenuBase::TextStore>();
    for (int pass = 0; pass < passes; ++pass)
        movie.state->SwapGlyphTexts(*store, true);
    if (store->position > MenuBase::TextStore::kTextBytes ||
        store->flagIndex > static_cast<std::int32_t>(MenuBase::TextStore::kFieldCount))
        std::abort();
    store->Rewind();
    for (int pass = 0; pass < passes + 1; ++pass)
        movie.state->SwapGlyphTexts(*store, false);
    for (int i = 0; i < kFields; ++i) {
        vantle::CharacterHandle field = movie.held->fx.find(("menu_G.f" + std::to_string(i)).c_str());
        const std::string after = html[i] ? field.getHtmlText().c_str() : field.getText().c_str();
        if (after != before[i])
            std::abort();
    }
    return 0;
}
