#pragma once

#include "zanith/video/material/STechniqueMaps.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace zanith {
namespace io {
class IReadFile;
}
namespace video {

// Reads a technique-maps file ("ZANITHTECHNIQUEMAPS", version "0.0.2") into
// compiled maps. Every complaint is an error line prefixed with the innermost
// open element kind.
class CTechniqueMapsLoader
{
public:
    // Largest number of groups a material can select (its group is a byte),
    // and of (map, group) rows, which every remapped renderer keeps a table of.
    static constexpr std::uint32_t MaxGroups = 256;
    static constexpr std::uint32_t MaxRows = 4096;

    // False when the file cannot be read as technique maps; maps is then left
    // alone. A file that leaves no renderer rule set gives empty maps.
    static bool load(const boost::intrusive_ptr<io::IReadFile>& file, std::unique_ptr<STechniqueMaps>& maps);
};

} // namespace video
} // namespace zanith
