#pragma once

#include "zanith/core/SIDedCollection.h"
#include "zanith/video/material/ILookupTableGenerator.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {

class IVideoDriver;

namespace detail {

struct SLookupTableProperties
{
    // The generator that made the table.
    boost::intrusive_ptr<ILookupTableGenerator> Generator;
};

} // namespace detail

using SLookupTableCollection =
    core::detail::SIDedCollection<boost::intrusive_ptr<ITexture>, std::uint16_t, detail::SLookupTableProperties,
                                  core::detail::sidedcollection::SValueTraits>;

// The driver's lookup-table textures: one 1D texture of 512 floats per
// distinct generator name, shared by everyone who asks with an equal name.
class CLookupTableManager : public SLookupTableCollection
{
public:
    static constexpr std::uint32_t TableSize = 512;

    explicit CLookupTableManager(IVideoDriver* driver);
    // Removes what nobody else holds, then drops the rest with the collection.
    ~CLookupTableManager() override;
    CLookupTableManager(const CLookupTableManager&) = delete;
    CLookupTableManager& operator=(const CLookupTableManager&) = delete;

    IVideoDriver* getVideoDriver() const { return m_driver; }

    // The table of generator's name, made (generate runs once per name) when
    // it is not registered yet; none when the driver refuses the texture.
    boost::intrusive_ptr<ITexture> getLookupTable(const boost::intrusive_ptr<ILookupTableGenerator>& generator);

private:
    IVideoDriver* m_driver;
};

} // namespace video
} // namespace zanith
