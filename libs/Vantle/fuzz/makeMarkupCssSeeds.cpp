// Writes the seed corpus of fuzz_markup_css: style sheets with class and
// element rules, markup with every tag the fields know, class and style
// attributes, and style attributes with every property; each seed a CSS
// text, a zero byte, markup, a zero byte and a style attribute.
#include "support/SeedFiles.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> seed(const std::string& css, const std::string& markup, const std::string& style)
{
    std::string all = css;
    all += '\0';
    all += markup;
    all += '\0';
    all += style;
    return std::vector<std::uint8_t>(all.begin(), all.end());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string sheet = ".title { color: #FF0000; font-size: 24px; font-weight: bold }\n"
                              ".note { font-style: italic; text-decoration: underline; font-family: Font }\n"
                              "p { margin: 1.5em; } .x { color: red; }";
    const std::string every = "color: #FF8000; font-size: 14pt; font-weight: bold; font-style: italic; "
                              "font-family: Font; text-decoration: underline; vertical-align: middle; "
                              "padding-left: 2; padding-right: 3; padding-top: 4; padding-bottom: 5; float: left";
    const std::vector<std::vector<std::uint8_t>> seeds = {
        seed(sheet, "<p class='title'>Head</p><p>one <b>two</b> <i>three</i> <u>four</u></p>", every),
        seed(sheet,
            "<font face='Font' color='#00FF00' size='+2'>a<font size='150%'>b</font><font size='-3'>c</font>"
            "</font><br>d<br/>e</br>",
            "color:;vertical-align :bottom;float:right"),
        seed(".a { color: red;", "<span class='note'>x &amp; y</span><img src='icon.png' width='10' height='12' "
                                 "align='left' style='padding-left: 3'>z",
            "{font-size: 99999}"),
        seed(".A{x:1}.a{y:2}", "<font color='16711680' size = '3' name='b'>x<y", "FONT-SIZE: big; color: red"),
        seed("", "text\nwith  spaces <B>upper</B> <a href='z'>link</a>", ""),
    };
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
