// Reads arbitrary bytes as attribute XML into an attribute set, then writes the
// set back out (asking every attribute for its text) as the engine's loaders
// and savers of scene and GUI files do.

#include "zanith/io/CAttributes.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/CXMLAttributesReader.h"
#include "zanith/io/CXMLAttributesWriter.h"
#include "zanith/io/CXMLWriter.h"
#include "zanith/video/IVideoDriver.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zanith;
    if (size > (1u << 20))
        return 0;
    boost::intrusive_ptr<io::IReadFile> file =
        new io::CMemoryReadFile(data, static_cast<std::int32_t>(size), "fuzz.xml", false);
    io::IAttributesPtr set = new io::CAttributes(nullptr);
    io::CXMLAttributesReader reader(io::createXMLReader(file), false, nullptr);
    reader.read(set.get());
    io::CXMLAttributesWriter writer(new io::CXMLWriter(nullptr), true, nullptr);
    writer.write(set.get());
    return 0;
}
