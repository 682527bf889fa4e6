// Writes the starting corpus of the downloaded files' fuzz target: update
// messages files (every language, missing texts and numbers, an object in
// the place of the array, a broken file) behind a 0, and links assets (every
// key, empty and foreign-scheme values, a profile template with extra
// conversions) behind a 1.
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::string> messages = {
        R"([{"lang_id":0,"update_optional":"o-en","update_mandatory":"m-en"},)"
        R"({"lang_id":3,"update_optional":"o-es"},{"lang_id":6,"update_mandatory":"m-ru"}])",
        R"([{"lang_id":12,"update_optional":"o"},{"update_mandatory":"m"},{"lang_id":"4","update_optional":7}])",
        R"([1,"x",null,[],{"lang_id":-1,"update_optional":"caf\u00e9"}])",
        R"({"lang_id":0,"update_optional":"o"})",
        R"([{"lang_id":0,"update_optional":)",
    };
    const std::vector<std::string> links = {
        R"({"leaderboard":"https://l.test/board","community":"https://c.test/","profile":"https://p.test/?u=%s&t=%s",)"
        R"("facebook_page":"https://f.test/page","twitter":"http://t.test/page"})",
        R"x({"twitter":"","community":"javascript:alert(1)","profile":"https://p.test/%n%s%s%s%d%%"})x",
        R"({"leaderboard":"file:///etc/passwd","facebook_page":["https://f.test"],"profile":"https://p.test/%s"})",
        R"(["https://t.test"])",
        R"({"twitter":"https://t)",
    };
    bool ok = true;
    int n = 0;
    for (const std::string& text : messages)
        ok &= gametest::WriteSeedFile(folder, "messages" + std::to_string(n++), text.data(), text.size(), 0);
    n = 0;
    for (const std::string& text : links)
        ok &= gametest::WriteSeedFile(folder, "links" + std::to_string(n++), text.data(), text.size(), 1);
    return ok ? 0 : 1;
}
