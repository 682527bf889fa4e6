#include "zanith/collada/animation/ISceneNodeAnimatorChannelType.h"

namespace zanith {
namespace collada {
namespace detail {

namespace {

struct STable
{
    explicit STable(bool groups)
    {
        for (std::uint32_t k = 0; k < ISceneNodeAnimatorChannelType::KindCount; ++k)
            set(k, k);
        if (!groups)
            return;
        // Channels of one group drive the same value in different forms.
        static const std::uint32_t Groups[][2] = {{1, 4},     {5, 9},      {10, 13},   {25, 29},
                                                  {94, 98},   {99, 103},   {104, 108}, {110, 114}};
        for (const auto& group : Groups)
            for (std::uint32_t a = group[0]; a <= group[1]; ++a)
                for (std::uint32_t b = group[0]; b <= group[1]; ++b)
                    set(a, b);
    }
    void set(std::uint32_t a, std::uint32_t b) { rows[a].bits[b / 32] |= 1u << (b % 32); }

    ISceneNodeAnimatorChannelType::SRow rows[ISceneNodeAnimatorChannelType::KindCount] = {};
};

// Built at static initialisation, before any animation set can merge channels.
const STable CompatibilityRows(true);

} // namespace

const ISceneNodeAnimatorChannelType::SRow* ISceneNodeAnimatorChannelType::getIdentityTable()
{
    static const STable table(false);
    return table.rows;
}

const ISceneNodeAnimatorChannelType::SRow* ISceneNodeAnimatorChannelType::CompatibilityTable = CompatibilityRows.rows;

} // namespace detail
} // namespace collada
} // namespace zanith
