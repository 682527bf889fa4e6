#pragma once

namespace zanith {
namespace collada {
namespace detail {

// Skinning on the processor. So far it only keeps its two arguments; the
// technique comes with the skinned-mesh code.
class CSoftwareSkinTechnique
{
public:
    CSoftwareSkinTechnique(void* first, void* second) : m_first(first), m_second(second) {}

    void* getFirst() const { return m_first; }
    void* getSecond() const { return m_second; }

private:
    void* m_first;
    void* m_second;
};

} // namespace detail
} // namespace collada
} // namespace zanith
