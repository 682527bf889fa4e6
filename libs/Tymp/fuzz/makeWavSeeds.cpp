// Writes small wave files (PCM, IMA ADPCM, Microsoft ADPCM; mono and stereo;
// several data chunks) into the folder given, as the wave fuzzer's first corpus,
// with its regression inputs.
#include "SndfileSupport.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    std::string folder = argv[1];
    mkdir(folder.c_str(), 0700);
    auto write = [&](const char* name, const Bytes& bytes) {
        std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        if (!f)
            return false;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        return std::fclose(f) == 0;
    };
    bool ok = true;
    ok &= write("pcm_two_chunks.wav",
                Riff({Chunk("LIST", Bytes{1, 2, 3}), Chunk("fmt ", FmtBody(1, 2, 8000, 4, 16)),
                      Chunk("data", SamplesToBytes(TestSignal(20, 2))), Chunk("data", SamplesToBytes(TestSignal(9, 2)))}));
    ok &= write("pcm8.wav", Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 1, 8)), Chunk("data", Bytes(33, 0x80))}));
    const struct {
        const char* name;
        int subtype, channels;
    } adpcm[] = {{"ima_mono.wav", SF_FORMAT_IMA_ADPCM, 1},
                 {"ima_stereo.wav", SF_FORMAT_IMA_ADPCM, 2},
                 {"ms_mono.wav", SF_FORMAT_MS_ADPCM, 1},
                 {"ms_stereo.wav", SF_FORMAT_MS_ADPCM, 2}};
    for (const auto& a : adpcm) {
        Bytes file = EncodeWithSndfile(TestSignal(600, a.channels), a.channels, 8000, a.subtype);
        ok &= !file.empty() && write(a.name, file);
    }
    // Regression input: a loop that wraps inside its only block.
    ok &= write("ima_one_block_fact_one.wav", ImaOneBlockFactOne());
    return ok ? 0 : 1;
}
