// Writes short Ogg Vorbis files into <folder>/vorbis and Musepack files into
// <folder>/musepack, as the codec fuzzers' first corpora.
#include "CodecTestSupport.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const std::string root = argv[1];
    mkdir(root.c_str(), 0700);
    bool ok = true;
    auto write = [&](const std::string& kind, const std::string& name, const Bytes& bytes) {
        std::string folder = root + "/" + kind;
        mkdir(folder.c_str(), 0700);
        std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        ok = ok && !bytes.empty() && f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (f)
            ok = std::fclose(f) == 0 && ok;
    };
    for (int channels : {1, 2}) {
        std::string suffix = std::to_string(channels);
        write("vorbis", "short" + suffix + ".ogg", EncodeVorbis(TestSignal(2205, channels), channels, 22050));
        write("musepack", "short" + suffix + ".mpc", EncodeMusepack(TestSignal(4410, channels), channels, 44100));
    }
    // More than two channels take the decoder's other road.
    write("vorbis", "short3.ogg", EncodeVorbis(TestSignal(2205, 3), 3, 22050));
    return ok ? 0 : 1;
}
