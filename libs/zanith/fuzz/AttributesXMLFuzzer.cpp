// Reads arbitrary bytes as attribute XML into an attribute set, then writes the
// set back out (asking every attribute for its text) as the engine's loaders
// and savers of scene and GUI files do, and reads that back. Every name of the
// set must be found where a scan finds its first attribute, and the written
// set must come back with the same names in the same order first (the
// contents of groups without a name join their parent's after them).

#include "zanith/io/CAttributes.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/CXMLAttributesReader.h"
#include "zanith/io/CXMLAttributesWriter.h"
#include "zanith/io/CXMLWriter.h"
#include "zanith/video/IVideoDriver.h"

#include "XMLTestFiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

std::vector<std::string> namesOf(zanith::io::IAttributes& set)
{
    std::vector<std::string> names;
    for (int i = 0; i < set.getAttributeCount(); ++i)
        names.push_back(set.getAttributeName(i));
    return names;
}

} // namespace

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
    // Back to the top-level group: no document nests deeper than it has '<' bytes
    // (a '<' holds one in every text format read).
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '<')
            set->leaveGroup();
    }
    const std::vector<std::string> names = namesOf(*set);
    std::unordered_map<std::string, int> first;
    for (std::size_t i = 0; i < names.size(); ++i)
        first.emplace(names[i], static_cast<int>(i));
    for (const auto& entry : first) {
        if (set->findAttribute(entry.first.c_str()) != entry.second)
            __builtin_trap();
    }

    std::string written;
    io::CXMLAttributesWriter(new io::CXMLWriter(new xmltest::StringWriteFile(written)), true, nullptr).write(set.get());
    boost::intrusive_ptr<io::IReadFile> back =
        new io::CMemoryReadFile(written.data(), static_cast<std::int32_t>(written.size()), "back.xml", false);
    io::IAttributesPtr again = new io::CAttributes(nullptr);
    io::CXMLAttributesReader(io::createXMLReader(back), false, nullptr).read(again.get());
    const std::vector<std::string> backNames = namesOf(*again);
    if (backNames.size() < names.size() || !std::equal(names.begin(), names.end(), backNames.begin()))
        __builtin_trap();
    return 0;
}
