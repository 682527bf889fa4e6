// Writes the seed corpus of fuzz_edit_text from the edit-text tag writer:
// fields with every optional part, with markup and long initial texts, and
// texts with line breaks, entities, backspaces and wide characters.
#include "support/FontTextTags.h"
#include "support/SeedFiles.h"

#include <cstdio>
#include <string>
#include <vector>

using vantle_test::Bytes;
using vantle_test::EditTextTag;

namespace {

// Mode 0 with a body, mode 1 with a text.
Bytes seed(int mode, const Bytes& body)
{
    Bytes out = {std::uint8_t(mode)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes text(const std::string& value)
{
    return Bytes(value.begin(), value.end());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    EditTextTag full;
    full.id = 2;
    full.wordWrap = full.multiline = full.border = full.html = true;
    full.fontId = 1;
    full.height = 320;
    full.fontClass = "Font.Class";
    full.hasColor = true;
    full.r = 200;
    full.maxLength = 40;
    full.hasLayout = true;
    full.alignment = 2;
    full.leftMargin = 40;
    full.rightMargin = 40;
    full.indent = -60;
    full.leading = 20;
    full.variableName = "score";
    full.hasText = true;
    full.text = "<p><font face='Font'>one two three four five six seven</font></p>";
    EditTextTag password = full;
    password.password = true;
    password.hasLayout = false;
    password.text = "secret words here";
    EditTextTag bare;
    bare.id = 3;
    EditTextTag narrow = full;
    narrow.bounds = {0, 200, 0, 200};
    narrow.alignment = 1;
    narrow.text = "averyveryverylongwordthatoverflows and more";

    const std::vector<Bytes> seeds = {
        seed(0, vantle_test::defineEditTextBody(full)),
        seed(0, vantle_test::defineEditTextBody(password)),
        seed(0, vantle_test::defineEditTextBody(bare)),
        seed(0, vantle_test::defineEditTextBody(narrow)),
        seed(1, text("a\r\nb\n\nc d\x11" "e\xC2\xA0" "f")),
        seed(1, text("x&amp;y&lt;&gt;&nbsp;&q <b>bold</b> ab\b\bc")),
        seed(1, text("a-z^m 0-9\\- \xE4\xB8\xAD\xE6\x96\x87 words to wrap across the line")),
    };
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
