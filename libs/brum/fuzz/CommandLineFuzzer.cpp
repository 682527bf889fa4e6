// Feeds arbitrary bytes to the App's start-up as its command line: the bytes
// are cut into arguments at zero bytes.
#include "FuzzFolder.h"
#include "FuzzFramework.h"
#include "brum/Fs.h"
#include "brum/Globals.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The framework's globals (their file system, properties and event manager),
// with the data and home folders in a folder of their own.
brum::Globals* MakeGlobals()
{
    static const fuzz::FuzzFolder scratch;
    brum::Globals* globals = brum::CreateGlobals();
    const std::string& folder = scratch.Path();
    globals->fs.SetDataPath(folder.c_str());
    globals->fs.SetHomePath(folder.c_str());
    // A macro that the options can name, where it is loaded from and saved to.
    ::mkdir((folder + "/macros").c_str(), 0700);
    for (const std::string& path : {folder + "/m", folder + "/macros/m"}) {
        if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fputs("NEW_FRAME 1 1\n", file);
            std::fclose(file);
        }
    }
    return globals;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static brum::Globals* globals = MakeGlobals();
    fuzz::Framework& framework = fuzz::GetFramework();

    std::vector<std::string> arguments(1, "arkwarden");
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    arguments.push_back(current);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    globals->argc = static_cast<std::int32_t>(arguments.size());
    globals->argv = argv.data();

    brum::App::CreationSettings settings;
    if (!framework.app->Init(settings))
        std::abort();
    globals->argc = 0;
    globals->argv = nullptr;
    return 0;
}
