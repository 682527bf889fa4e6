#pragma once

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace video {

class CMaterial;
class IVideoDriver;

// Where the built-in material kinds come from: the default-effects scene
// database. Until the scene database builds materials from its effects, the
// renderer manager reads them through this interface.
class IDefaultEffectSource
{
public:
    virtual ~IDefaultEffectSource() = default;
    // Opens the database of that file; false when it cannot be opened.
    virtual bool open(const char* fileName) = 0;
    // A material of the named effect; null when the database has no such effect.
    virtual boost::intrusive_ptr<CMaterial> createMaterial(IVideoDriver* driver, const char* effect) = 0;
    virtual void close() = 0;
};

} // namespace video
} // namespace zanith
