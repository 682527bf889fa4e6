#pragma once

// The web library trusts a test CA (through ARKWARDEN_CA_BUNDLE, which every
// library's creation settings read) for one scope; the trust before it, a
// program-wide backend's for example, comes back at its end.

#include <cstdlib>
#include <optional>
#include <string>

namespace webmoortest {

class TrustedCaScope
{
public:
    explicit TrustedCaScope(const std::string& caPath)
    {
        if (const char* before = std::getenv(kVariable))
            m_before = before;
        setenv(kVariable, caPath.c_str(), 1);
    }
    ~TrustedCaScope()
    {
        if (m_before)
            setenv(kVariable, m_before->c_str(), 1);
        else
            unsetenv(kVariable);
    }
    TrustedCaScope(const TrustedCaScope&) = delete;
    TrustedCaScope& operator=(const TrustedCaScope&) = delete;

private:
    static constexpr const char* kVariable = "ARKWARDEN_CA_BUNDLE";
    std::optional<std::string> m_before;
};

} // namespace webmoortest
