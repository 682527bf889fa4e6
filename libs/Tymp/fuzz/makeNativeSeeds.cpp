// Writes small native segmented music files into the folder given, as the
// native file fuzzer's first corpus.
#include "NativeTestSupport.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const std::string folder = argv[1];
    mkdir(folder.c_str(), 0700);
    bool ok = true;
    auto write = [&](const char* name, const Bytes& bytes) {
        std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        ok = ok && f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (f)
            ok = std::fclose(f) == 0 && ok;
    };
    write("sample.tmn", NativeFile(SampleChunks(), Bytes(64, 1)));
    write("empty.tmn", NativeFile({}));
    return ok ? 0 : 1;
}
