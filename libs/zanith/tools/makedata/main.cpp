// Makes the engine's own data folder from readable sources:
//   arkwarden_makedata <source folder> <data folder> <description.json>...
// Ends with status 1 and a message naming the file and line when a source is
// refused; the data folder then stays as it was.
#include "DataGenerator.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <source folder> <data folder> <description.json>...\n", argc ? argv[0] : "");
        return 2;
    }
    std::vector<std::string> descriptions(argv + 3, argv + argc);
    zanith::makedata::DataGenerator generator;
    if (!generator.run(argv[1], argv[2], descriptions)) {
        std::fprintf(stderr, "%s\n", generator.error().c_str());
        return 1;
    }
    return 0;
}
