// The data generator's description reader takes JSON text from source files:
// any text is refused or read, never a crash, a hang or an exception.
#include "DescriptionReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zanith::makedata::SDatabaseDescription description;
    zanith::makedata::DescriptionReader reader;
    reader.read("fuzz.json", std::string(reinterpret_cast<const char*>(data), size), description);
    return 0;
}
