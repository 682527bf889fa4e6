#pragma once

// Reads a database description: JSON text naming effects (techniques of passes
// with their shader pair, render states and binds, and parameters with their
// defaults) and generated pictures. Strict: an unknown key, a wrong type, a
// render-state value the engine has no name for or a bind to nothing is
// refused with the file name and line.

#include "DatabaseDescription.h"

#include <initializer_list>
#include <string>

namespace Json {
class Value;
}

namespace zanith {
namespace makedata {

class DescriptionReader
{
public:
    // fileName is used in messages only. False with error set to
    // "<fileName>:<line>: <what>" when the text is refused.
    bool read(const std::string& fileName, const std::string& text, SDatabaseDescription& out);
    const std::string& error() const { return m_error; }

private:
    bool fail(const Json::Value& where, const std::string& what);
    // The line of the text (from 1) where a value starts.
    long lineOf(const Json::Value& where) const;
    bool checkKeys(const Json::Value& object, std::initializer_list<const char*> allowed, const char* what);
    bool readEffect(const Json::Value& value, SDatabaseDescription& out);
    bool readTechnique(const Json::Value& value, bsdb::EffectDatabaseBuilder::Effect& effect,
                       SDatabaseDescription& out);
    bool readRenderStates(const Json::Value& value, std::vector<std::uint8_t>& bytes);
    bool readParameter(const Json::Value& value, bsdb::EffectDatabaseBuilder::Effect& effect);
    bool readBinds(const Json::Value& value, const bsdb::EffectDatabaseBuilder::Effect& effect,
                   bsdb::EffectDatabaseBuilder::Pass& pass);
    bool readImage(const Json::Value& value, SDatabaseDescription& out);
    bool readName(const Json::Value& object, const char* key, bool required, std::string& out, bool fileName = false);

    std::string m_fileName;
    std::string m_text;
    std::string m_error;
};

} // namespace makedata
} // namespace zanith
