// Writes the starting corpus of the social answers' fuzz target: a selector
// byte (0 friends, 1 friends who own the game, 2 friend requests, 3 an
// import) followed by an answer's JSON (people with and without members,
// long and multi-byte names, a test account, elements that are not objects,
// an answer that is not an array, text that is not JSON).

#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::string people =
        R"([{"name":"bob","online":false,"credential":"orbnet:bob"},{"name":"Alice","online":true,)"
        R"("credential":"orbnet:alice"},{"name":"","credential":"google:"},{"name":"ABCDEFGHIJKLMNOPQRST"},)"
        "{\"name\":\"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\",\"credential\":\"orbnet:e\"},7,\"x\"]";
    const std::string requests =
        R"([{"id":"r1","requester":{"name":"carol","credential":"orbnet:carol"}},{"id":5,"requester":null},)"
        R"({"requester":[1]},{"id":")" + std::string(300, 'i') + R"("}])";
    const std::string seeds[] = {
        std::string(1, '\0') + people,
        std::string(1, '\1') + people,
        std::string(1, '\2') + requests,
        std::string(1, '\3') + "[1,2,3]",
        std::string(1, '\3') + R"({"a":1})",
        std::string(1, '\0') + R"({"name":"bob"})",
        std::string(1, '\2') + "<html>busy</html>",
    };
    bool ok = true;
    int index = 0;
    for (const std::string& seed : seeds)
        ok &= gametest::WriteSeedFile(folder, "social" + std::to_string(index++),
                                      std::vector<std::uint8_t>(seed.begin(), seed.end()));
    return ok ? 0 : 1;
}
