#pragma once

namespace zanith {
namespace collada {

// What databases build their engine objects through. So far only the default
// instance exists; the creation operations come with the object builders.
class CColladaFactory
{
public:
    virtual ~CColladaFactory() = default;
};

} // namespace collada
} // namespace zanith
