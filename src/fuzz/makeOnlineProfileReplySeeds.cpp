// Writes storage replies as the starting corpus of the online profile reply
// fuzz target: a choice byte and a body (a profile object as a profile
// writes it, credits, a stored date, texts that do not parse).
#include <string>
#include <vector>

#include "profile/PlayerProfileOnline.h"
#include "support/ScriptedProfileStorage.h"
#include "support/SeedFile.h"
#include "webmoor/Json.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    gametest::FakeOnlineProfile writer("writer");
    writer.profile.SetNextSupplyCrateTime(1700000090);
    const std::vector<std::string> bodies = {webmoor::WriteJson(writer.profile.Serialize()), "1234", "\"1600000000\"",
                                             "{\"nextSupplyCrateTime\":-1e30}", "[1,2", "", "null"};
    bool ok = true;
    int n = 0;
    for (char choice = 0; choice < 4; ++choice)
        for (const std::string& body : bodies) {
            const std::string seed = std::string(1, choice) + body;
            ok &= gametest::WriteSeedFile(folder, "reply" + std::to_string(n++), static_cast<const void*>(seed.data()), seed.size());
        }
    return ok ? 0 : 1;
}
