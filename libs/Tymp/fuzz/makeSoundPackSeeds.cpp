// Writes the sound-pack texts of the tests into the folder given, as the sound
// pack fuzzer's first corpus.
#include "SoundPackTexts.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    std::string folder = argv[1];
    mkdir(folder.c_str(), 0700);
    std::vector<std::string> texts = soundpack::SmallPacks();
    texts.push_back(soundpack::kFullPack);
    bool ok = true;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::FILE* f = std::fopen((folder + "/pack" + std::to_string(i) + ".xml").c_str(), "wb");
        if (!f)
            return 1;
        ok &= std::fwrite(texts[i].data(), 1, texts[i].size(), f) == texts[i].size();
        ok &= std::fclose(f) == 0;
    }
    return ok ? 0 : 1;
}
