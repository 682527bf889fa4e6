#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace scene {

class ISceneNode;

// Makes scene nodes of the kinds it knows from a four-character type code or
// a type name; null for kinds it does not know. A node made under a parent is
// added to it.
class ISceneNodeFactory : public IReferenceCounted
{
public:
    virtual boost::intrusive_ptr<ISceneNode> createSceneNode(std::uint32_t type, ISceneNode* parent) = 0;
    virtual boost::intrusive_ptr<ISceneNode> createSceneNodeByName(const char* name, ISceneNode* parent) = 0;
    virtual std::uint32_t getCreatableTypeCount() const = 0;
    virtual std::uint32_t getCreatableType(std::uint32_t index) const = 0;
    virtual const char* getCreatableTypeName(std::uint32_t index) const = 0;
    // Null when the code is not one of the factory's.
    virtual const char* getCreatableTypeNameOfType(std::uint32_t type) const = 0;
};

} // namespace scene
} // namespace zanith
