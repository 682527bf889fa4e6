// Writes web addresses as the starting corpus of the browser opener's fuzz
// target: well-formed http and https pages with ports, queries and bracketed
// hosts, other schemes, missing hosts, blanks and control characters, and an
// address one byte over the length limit.
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::string> texts = {"https://example.com/privacy-notice?lang=fr",
                                            "http://example.com:8080/a/b?c=d#e",
                                            "HTTPS://Example.COM",
                                            "https://[::1]:443/",
                                            "https://user@host/",
                                            "https://",
                                            "https:///path",
                                            "https://:80/",
                                            "https://[/",
                                            "file:///etc/passwd",
                                            "javascript:alert(1)",
                                            "ftp://example.com/",
                                            "https://exa mple.com/",
                                            std::string("https://example.com/\n"),
                                            std::string("https://example.com/\x7f"),
                                            "https://h/" + std::string(2048 - 10, 'a'),
                                            "https://h/" + std::string(2048 - 9, 'a'),
                                            "caf\xc3\xa9 & tea=1/2",
                                            ""};
    bool ok = true;
    int n = 0;
    for (const std::string& text : texts)
        ok &= gametest::WriteSeedFile(folder, "url" + std::to_string(n++), static_cast<const void*>(text.data()),
                                      text.size());
    return ok ? 0 : 1;
}
