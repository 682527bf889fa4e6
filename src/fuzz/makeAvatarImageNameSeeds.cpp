// Writes movie image names as the starting corpus of the avatar image name
// fuzz target: one of each kind, names without a key or an extension, and
// names near the length limit.
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    std::vector<std::string> names = {"avatar_mc_Kestrel.png",   "avatar_player_Kestrel.png", "avatar_ldbrd_a.b.png",
                                      "avatar_friend_Wren_2.tga", "avatar_scrbrd_.png",        "avatar_friend_Kestrel",
                                      "avatar_top_x.png",         "avatar_",                   "avatar__.",
                                      "avatar_friend_SixteenLetters16.png" + std::string(30, 'x')};
    bool ok = true;
    int n = 0;
    for (const std::string& name : names)
        ok &= gametest::WriteSeedFile(folder, "name" + std::to_string(n++), static_cast<const void*>(name.data()),
                                      name.size());
    return ok ? 0 : 1;
}
