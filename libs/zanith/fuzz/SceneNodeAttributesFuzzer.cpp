// Reads arbitrary bytes as attribute XML and loads a scene node from them, as a
// scene file's node description: the node sits under a parent so that its
// visibility and transformation reach a child, then describes itself again.

#include "zanith/io/CAttributes.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/CXMLAttributesReader.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/video/IVideoDriver.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zanith;
    if (size > (1u << 20))
        return 0;
    boost::intrusive_ptr<io::IReadFile> file =
        new io::CMemoryReadFile(data, static_cast<std::int32_t>(size), "node.xml", false);
    io::IAttributesPtr set = new io::CAttributes(nullptr);
    io::CXMLAttributesReader reader(io::createXMLReader(file), false, nullptr);
    reader.read(set.get());

    boost::intrusive_ptr<scene::CEmptySceneNode> parent(new scene::CEmptySceneNode(0));
    boost::intrusive_ptr<scene::CEmptySceneNode> node(new scene::CEmptySceneNode(1));
    boost::intrusive_ptr<scene::CEmptySceneNode> child(new scene::CEmptySceneNode(2));
    parent->addChild(node);
    node->addChild(child);
    io::SAttributeReadWriteOptions options;
    options.Flags = size > 0 ? (data[0] & 3u) : 0u;
    node->deserializeAttributes(set.get(), &options);
    parent->refreshAbsolutePosition(true);
    child->getTransformedBoundingBox(0);
    child->setAbsoluteTransformation(node->getAbsoluteTransformation());

    io::IAttributesPtr out = new io::CAttributes(nullptr);
    node->serializeAttributes(out.get(), &options);
    return 0;
}
