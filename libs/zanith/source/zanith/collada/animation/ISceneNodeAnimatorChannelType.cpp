#include "zanith/collada/animation/ISceneNodeAnimatorChannelType.h"

namespace zanith {
namespace collada {
namespace detail {

const ISceneNodeAnimatorChannelType::SRow* ISceneNodeAnimatorChannelType::getIdentityTable()
{
    static const struct STable
    {
        STable()
        {
            for (std::uint32_t k = 0; k < KindCount; ++k)
                rows[k].bits[k / 32] |= 1u << (k % 32);
        }
        SRow rows[KindCount] = {};
    } table;
    return table.rows;
}

const ISceneNodeAnimatorChannelType::SRow* ISceneNodeAnimatorChannelType::CompatibilityTable =
    ISceneNodeAnimatorChannelType::getIdentityTable();

} // namespace detail
} // namespace collada
} // namespace zanith
