#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdint>
#include <string>

namespace zanith {
namespace video {

// Makes a one-dimensional table of floats that a shader reads from a texture
// instead of computing it, and names it after its kind and parameters so that
// equal tables are made once and shared (CLookupTableManager).
//
// Parameters are fixed at construction: a generator that has made a table is
// the key of that table and must keep describing it.
class ILookupTableGenerator : public IReferenceCounted
{
public:
    enum E_LAYOUT : std::uint32_t
    {
        // Entry i of n is f(i / n).
        ELTL_PLAIN = 0,
        // The first half holds values, the second the slopes between them.
        ELTL_VALUES_AND_SLOPES = 1
    };

    explicit ILookupTableGenerator(std::uint32_t layout) : m_layout(layout) {}

    // Fills n entries of table.
    virtual void generate(float* table, std::uint32_t n) const {}
    // Rebuilds the name from the kind and parameters.
    virtual void updateName() {}

    // The name, rebuilt first when stale.
    const std::string& getName()
    {
        if (m_nameStale) {
            updateName();
            m_nameStale = false;
        }
        return m_name;
    }
    bool isNameStale() const { return m_nameStale; }
    std::uint32_t getLayout() const { return m_layout; }

protected:
    // prefix, each parameter as a 32-bit integer in eight hex digits (the
    // fraction dropped; negative and NaN 0, too large 0xFFFFFFFF), the layout
    // in two. With exact, ":" and each parameter's float bits follow, so that
    // parameters differing only in their fractions name different tables.
    void buildName(const char* prefix, const float* parameters, std::uint32_t count, bool exact);
    // The table of a function on [0, 1] in the generator's layout: plain
    // samples f(i / n), or values f(k / h) with slopes and the end value.
    template <class F>
    void fillFromFunction(float* table, std::uint32_t n, F f, float end) const
    {
        if (m_layout == ELTL_PLAIN) {
            for (std::uint32_t i = 0; i < n; ++i)
                table[i] = f(static_cast<float>(i) / static_cast<float>(n));
            return;
        }
        fillValuesAndSlopes(
            table, n, [&f](std::uint32_t k, std::uint32_t h) { return f(static_cast<float>(k) / static_cast<float>(h)); },
            end);
    }
    // The values-and-slopes layout over value(k) for k < n / 2 and the end
    // value; n below 2 gives zeros.
    template <class F>
    static void fillValuesAndSlopes(float* table, std::uint32_t n, F value, float end)
    {
        for (std::uint32_t i = 0; i < n; ++i)
            table[i] = 0.0f;
        if (n < 2)
            return;
        const std::uint32_t h = n / 2;
        for (std::uint32_t k = 0; k < h; ++k)
            table[k] = value(k, h);
        for (std::uint32_t k = 0; k + 1 < h; ++k)
            table[h + k] = table[k + 1] - table[k];
        table[n - 1] = end - table[h - 1];
    }

    std::string m_name;
    bool m_nameStale = true;
    const std::uint32_t m_layout;
};

} // namespace video
} // namespace zanith
