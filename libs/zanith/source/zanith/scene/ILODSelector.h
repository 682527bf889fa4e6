#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/aabbox3d.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace io {
class IReadFile;
class IWriteFile;
} // namespace io

namespace scene {

class ICameraSceneNode;

// Chooses which detail level of an object the camera should see: level 0 is the
// finest, higher levels are coarser, and n thresholds give levels 0 to n.
class ILODSelector : public IReferenceCounted
{
public:
    // No level chosen yet.
    static constexpr std::uint32_t NoLevel = 0xFFFFFFFF;

    // box is the object's world box; currentLevel is NoLevel before the first
    // choice; a negative maxDistance means no maximum.
    virtual std::uint32_t selectLevel(const boost::intrusive_ptr<ICameraSceneNode>& camera,
                                      const core::aabbox3df& box, std::uint32_t currentLevel,
                                      float maxDistance) = 0;
    virtual std::uint32_t getLevelCount() const = 0;
    virtual std::uint32_t getType() const = 0;
    // The writers and the reader answer false (with a log line) when the file
    // or the selector cannot be written or read faithfully.
    virtual bool writeData(io::IWriteFile* file) const = 0;
    virtual bool writeRecord(io::IWriteFile* file) const = 0;
    virtual bool readRecord(io::IReadFile* file) = 0;
    virtual const char* getName() const { return nullptr; }
    virtual void setName(const char* name) {}
};

} // namespace scene
} // namespace zanith
