/*
 * Parses a JSON description and turns it into effects, shader names and checker images, stopping
 * at the first thing it cannot accept. read parses the text and walks down: readEffect takes the
 * parameters and then the techniques, readTechnique takes each pass with its render states and
 * binds, and readImage follows for the pictures. An effect, technique, pass or image is filled as
 * a local object and added to its list only when complete. The helpers return false on an error
 * and the callers pass that straight up. fail finds a value's line by its offset in m_text, so
 * read stores the text first.
 */
#include "DescriptionReader.h"

#include "renderStateBytes.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/io/CAttributes.h"
#include "zanith/io/contentName.h"
#include "zanith/video/SColor.h"
#include "zanith/video/driverNames.h"
#include "zanith/video/material/SRenderState.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <sstream>

namespace zanith {
namespace makedata {

namespace {

using FX = bsdb::EffectDatabaseBuilder;

// A parameter kind of the descriptions: the engine's value-type name, the
// database's value type code, the engine's type code and the numbers one
// element takes (0 for samplers).
struct SParameterKind
{
    const char* name;
    std::uint32_t valueType;
    std::uint32_t engineType;
    std::uint32_t components;
    // Also tells the two groups apart: readParameter takes a kind with anything but 0 here as a
    // sampler.
    std::uint32_t samplerWords; // wrap and filter words after a sampler's image link
};

// A kind whose engineType is 4 or less is read as whole numbers by readParameter, the other
// non-samplers as floats, so a new row has to fit that split.
const SParameterKind ParameterKinds[] = {
    {"int", 0, 1, 1, 0},        {"int2", 1, 2, 2, 0},           {"int3", 2, 3, 3, 0},
    {"int4", 3, 4, 4, 0},       {"float", 4, 5, 1, 0},          {"float2", 5, 6, 2, 0},
    {"float3", 6, 7, 3, 0},     {"float4", 7, 8, 4, 0},         {"float4x4", 10, 11, 16, 0},
    {"colorf", 18, 18, 4, 0},   {"sampler2D", 13, 13, 0, 4},    {"samplerCUBE", 15, 15, 0, 5},
};

const SParameterKind* findKind(const std::string& name)
{
    for (const SParameterKind& kind : ParameterKinds)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

std::string kindNames()
{
    std::string names;
    for (const SParameterKind& kind : ParameterKinds)
        names += std::string(names.empty() ? "" : ", ") + kind.name;
    return names;
}

// JsonCpp also counts a real number without a fraction as an integer, so 3.0 passes like 3. The
// two tests together span the signed and the unsigned 32-bit range.
bool isInteger(const Json::Value& value) { return value.isInt() || value.isUInt(); }

// A colour written as eight hexadecimal digits, alpha first.
bool parseColor(const Json::Value& value, std::uint32_t& out)
{
    if (!value.isString())
        return false;
    const std::string text = value.asString();
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    // Eight checked digits always fit 32 bits, so stoul neither throws nor loses any: "80FF0000"
    // gives 0x80FF0000, alpha 80 and red FF.
    out = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
    return true;
}

} // namespace

long DescriptionReader::lineOf(const Json::Value& where) const
{
    const std::size_t offset = std::min<std::size_t>(static_cast<std::size_t>(where.getOffsetStart()), m_text.size());
    return 1 + std::count(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
}

bool DescriptionReader::fail(const Json::Value& where, const std::string& what)
{
    m_error = m_fileName + ":" + std::to_string(lineOf(where)) + ": " + what;
    return false;
}

bool DescriptionReader::checkKeys(const Json::Value& object, std::initializer_list<const char*> allowed,
                                  const char* what)
{
    if (!object.isObject())
        return fail(object, std::string(what) + " must be an object");
    // A misspelt key is refused here and not silently ignored, so a new key must be added to the
    // allowed list of its object before a description can use it.
    for (const std::string& key : object.getMemberNames()) {
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* name) { return key == name; }))
            return fail(object[key], "unknown key \"" + key + "\" in " + what);
    }
    return true;
}

bool DescriptionReader::readName(const Json::Value& object, const char* key, bool required, std::string& out,
                                 bool fileName)
{
    // An absent optional key leaves out as the caller set it, which is how an effect's name falls
    // back to its id.
    if (!object.isMember(key)) {
        if (required)
            return fail(object, std::string("missing \"") + key + "\"");
        return true;
    }
    const Json::Value& value = object[key];
    // A key that is present must be a text even when optional, but only a required one is refused
    // for being empty.
    if (!value.isString() || (required && value.asString().empty()))
        return fail(value, std::string("\"") + key + "\" must be a non-empty text");
    out = value.asString();
    if (fileName && !io::isContainedName(out.c_str()))
        return fail(value, "file name \"" + out + "\" leaves the data folder");
    return true;
}

bool DescriptionReader::read(const std::string& fileName, const std::string& text, SDatabaseDescription& out)
{
    m_fileName = fileName;
    m_text = text;
    m_error.clear();
    // Clears what an earlier read left in out. After a failure out may hold the effects read up to
    // that point, so it is of use only when read returns true.
    out = SDatabaseDescription();

    Json::Value root;
    std::string errors;
    // Strict JSON: no comments, trailing commas, duplicate keys or text after the document.
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    bool parsed = false;
    // JsonCpp reports too deep a nesting by throwing; it stays in here.
    try {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception& e) {
        errors = e.what();
    }
    if (!parsed) {
        // JsonCpp's messages begin "* Line N, Column M": the line is taken from there.
        std::string line = "1";
        const std::size_t at = errors.find("Line ");
        if (at != std::string::npos)
            line = errors.substr(at + 5, errors.find_first_not_of("0123456789", at + 5) - (at + 5));
        std::string why = errors;
        const std::size_t newline = why.find('\n');
        if (newline != std::string::npos)
            why = why.substr(newline + 1);
        while (!why.empty() && (why.back() == '\n' || why.front() == ' '))
            why = why.back() == '\n' ? why.substr(0, why.size() - 1) : why.substr(1);
        m_error = fileName + ":" + line + ": not JSON: " + why;
        return false;
    }
    // Strict mode also lets a list through as the root; it is refused here, before the lookups
    // below, which need an object.
    if (!checkKeys(root, {"effects", "images"}, "a database description"))
        return false;
    const Json::Value& effects = root["effects"];
    if (!effects.isArray() || effects.empty())
        return fail(root, "\"effects\" must be a non-empty list");
    for (const Json::Value& effect : effects)
        if (!readEffect(effect, out))
            return false;
    if (root.isMember("images")) {
        const Json::Value& images = root["images"];
        if (!images.isArray())
            return fail(images, "\"images\" must be a list");
        for (const Json::Value& image : images)
            if (!readImage(image, out))
                return false;
    }
    return true;
}

bool DescriptionReader::readEffect(const Json::Value& value, SDatabaseDescription& out)
{
    // "comment" is accepted here and then ignored, whatever its kind.
    if (!checkKeys(value, {"id", "name", "comment", "techniques", "parameters"}, "an effect"))
        return false;
    FX::Effect effect;
    if (!readName(value, "id", true, effect.id))
        return false;
    for (const FX::Effect& other : out.effects.effects)
        if (other.id == effect.id)
            return fail(value["id"], "effect \"" + effect.id + "\" is described twice");
    effect.name = effect.id;
    if (!readName(value, "name", false, effect.name))
        return false;
    // Parameters are read before techniques, whatever their order in the text, because readBinds
    // looks names up in effect.parameters.
    if (value.isMember("parameters")) {
        const Json::Value& parameters = value["parameters"];
        if (!parameters.isArray())
            return fail(parameters, "\"parameters\" must be a list");
        for (const Json::Value& parameter : parameters)
            if (!readParameter(parameter, effect))
                return false;
    }
    const Json::Value& techniques = value["techniques"];
    if (!techniques.isArray() || techniques.empty())
        return fail(value, "effect \"" + effect.id + "\" needs a non-empty \"techniques\" list");
    for (const Json::Value& technique : techniques)
        if (!readTechnique(technique, effect, out))
            return false;
    out.effects.effects.push_back(std::move(effect));
    return true;
}

bool DescriptionReader::readTechnique(const Json::Value& value, FX::Effect& effect, SDatabaseDescription& out)
{
    if (!checkKeys(value, {"name", "passes"}, "a technique"))
        return false;
    FX::Technique technique;
    if (!readName(value, "name", true, technique.name))
        return false;
    for (const FX::Technique& other : effect.techniques)
        if (other.name == technique.name)
            return fail(value["name"], "technique \"" + technique.name + "\" is described twice");
    const Json::Value& passes = value["passes"];
    // A technique's passes are counted in one byte by the engine.
    if (!passes.isArray() || passes.empty() || passes.size() > 255)
        return fail(value, "technique \"" + technique.name + "\" needs a \"passes\" list of 1 to 255 passes");
    for (const Json::Value& passValue : passes) {
        if (!checkKeys(passValue,
                       {"vertexShader", "fragmentShader", "vertexDefines", "fragmentDefines", "renderStates", "binds"},
                       "a pass"))
            return false;
        FX::Pass pass;
        if (!readName(passValue, "vertexShader", true, pass.vertex, true) ||
            !readName(passValue, "fragmentShader", true, pass.fragment, true) ||
            !readName(passValue, "vertexDefines", false, pass.vertexDefines) ||
            !readName(passValue, "fragmentDefines", false, pass.fragmentDefines))
            return false;
        const std::pair<const std::string*, const char*> named[] = {{&pass.vertex, "vertexShader"},
                                                                    {&pass.fragment, "fragmentShader"}};
        // A shader used by several passes is listed once, with the line that named it first. Both
        // vectors grow together, so entry i of shaderLines belongs to entry i of shaders, and
        // DataGenerator relies on that for its messages.
        for (const auto& [shader, key] : named)
            if (std::find(out.shaders.begin(), out.shaders.end(), *shader) == out.shaders.end()) {
                out.shaders.push_back(*shader);
                out.shaderLines.push_back(lineOf(passValue[key]));
            }
        // A pass without "renderStates" is read as one with an empty object, so that it still gets
        // a full block of default states in pass.states.
        if (!readRenderStates(passValue.isMember("renderStates") ? passValue["renderStates"]
                                                                 : Json::Value(Json::objectValue),
                              pass.states))
            return false;
        if (passValue.isMember("binds") && !readBinds(passValue["binds"], effect, pass))
            return false;
        technique.passes.push_back(std::move(pass));
    }
    effect.techniques.push_back(std::move(technique));
    return true;
}

bool DescriptionReader::readRenderStates(const Json::Value& value, std::vector<std::uint8_t>& bytes)
{
    if (!value.isObject())
        return fail(value, "\"renderStates\" must be an object");
    // The engine's own attribute form of a render-state block: its names,
    // kinds and enumeration literals are what the description may say.
    using RS = video::detail::renderpass::SRenderState;
    io::CAttributes attributes{boost::intrusive_ptr<video::IVideoDriver>()};
    // Fills the attributes from a default block first: this gives the list of known names and
    // types, and a state the description leaves out keeps its default.
    RS().serializeAttributes(&attributes);
    for (const std::string& key : value.getMemberNames()) {
        const Json::Value& v = value[key];
        int index = -1;
        for (int i = 0; i < attributes.getAttributeCount() && index < 0; ++i)
            if (key == attributes.getAttributeName(i))
                index = i;
        if (index < 0)
            return fail(v, "unknown render state \"" + key + "\"");
        switch (attributes.getAttributeType(index)) {
        case io::EAK_BOOL:
            if (!v.isBool())
                return fail(v, "render state \"" + key + "\" must be true or false");
            attributes.setBoolAt(index, v.asBool());
            break;
        case io::EAK_INT:
            // isInteger comes first, so that asInt64 is called only on a whole number; -1 and 256
            // are both refused.
            if (!isInteger(v) || v.asInt64() < 0 || v.asInt64() > 255)
                return fail(v, "render state \"" + key + "\" must be a whole number from 0 to 255");
            attributes.setIntAt(index, v.asInt());
            break;
        case io::EAK_FLOAT:
            // A double may be finite and still too large for a float: 1e39 is beyond the float
            // maximum of about 3.4e38, and is refused rather than converted.
            if (!v.isNumeric() || !std::isfinite(v.asDouble()) ||
                std::fabs(v.asDouble()) > std::numeric_limits<float>::max())
                return fail(v, "render state \"" + key + "\" must be a finite number");
            attributes.setFloatAt(index, static_cast<float>(v.asDouble()));
            break;
        case io::EAK_COLOR: {
            std::uint32_t color = 0;
            if (!parseColor(v, color))
                return fail(v, "render state \"" + key + "\" must be eight hexadecimal digits, alpha first");
            attributes.setColorAt(index, video::SColor(color));
            break;
        }
        case io::EAK_ENUM: {
            std::vector<std::string> literals;
            attributes.getEnumLiteralsAt(index, literals);
            // The literals come from the engine's attribute itself, and this list is for the
            // message only; the match below must be exact, case included.
            std::string list;
            for (const std::string& literal : literals)
                list += std::string(list.empty() ? "" : ", ") + "\"" + literal + "\"";
            // "Separate" names no state a pass can have.
            const std::string text = v.isString() ? v.asString() : std::string();
            if (text == "Separate" || std::find(literals.begin(), literals.end(), text) == literals.end())
                return fail(v, "render state \"" + key + "\" must be one of " + list + ", not \"Separate\"");
            attributes.setEnumAt(index, text.c_str(), nullptr);
            break;
        }
        // Of the attribute kinds only the five above can be set; a state of another kind is
        // refused even though its name is known.
        default:
            return fail(v, "render state \"" + key + "\" cannot be described");
        }
    }
    RS states;
    // The whole block is rebuilt from the edited attributes, so encodeRenderStates gets the states
    // left at their defaults too and not just those the description names.
    states.deserializeAttributes(&attributes);
    bytes = encodeRenderStates(states);
    return true;
}

bool DescriptionReader::readParameter(const Json::Value& value, FX::Effect& effect)
{
    if (!checkKeys(value, {"name", "type", "value", "image"}, "a parameter"))
        return false;
    FX::Parameter parameter;
    std::string type;
    if (!readName(value, "name", true, parameter.name) || !readName(value, "type", true, type))
        return false;
    for (const FX::Parameter& other : effect.parameters)
        if (other.name == parameter.name)
            return fail(value["name"], "parameter \"" + parameter.name + "\" is described twice");
    const SParameterKind* kind = findKind(type);
    if (!kind)
        return fail(value["type"], "parameter type \"" + type + "\" is not one of " + kindNames());
    parameter.valueType = kind->valueType;
    parameter.engineType = kind->engineType;
    parameter.count = 1;
    if (kind->samplerWords) {
        if (value.isMember("value"))
            return fail(value["value"], "a sampler's default is an \"image\", not a \"value\"");
        std::string image;
        if (!readName(value, "image", false, image, true))
            return false;
        // There is one link even without an "image"; it is then an empty text.
        parameter.images = {image};
        // No wrap or filter of the file's own: the texture keeps its settings.
        parameter.words.assign(kind->samplerWords, 255);
    } else {
        if (value.isMember("image"))
            return fail(value["image"], "only samplers take an \"image\"");
        const Json::Value& numbers = value["value"];
        // A list is needed even for one number: "float" takes [0.5] and "float3" a list of three.
        // A missing "value" comes back as null, fails the same test and is reported at the
        // parameter itself.
        if (!numbers.isArray() || numbers.size() != kind->components)
            return fail(value.isMember("value") ? numbers : value,
                        "parameter \"" + parameter.name + "\" needs a \"value\" of " +
                            std::to_string(kind->components) + " numbers");
        const bool integral = kind->engineType <= 4;
        for (const Json::Value& number : numbers) {
            if (integral) {
                if (!number.isInt())
                    return fail(number, "parameter \"" + parameter.name + "\" takes whole numbers");
                // The cast keeps the bits of a negative number: -1 is stored as 0xFFFFFFFF.
                parameter.words.push_back(static_cast<std::uint32_t>(number.asInt()));
            } else {
                if (!number.isNumeric() || !std::isfinite(number.asDouble()) ||
                    std::fabs(number.asDouble()) > std::numeric_limits<float>::max())
                    return fail(number, "parameter \"" + parameter.name + "\" takes finite numbers");
                parameter.words.push_back(FX::f(static_cast<float>(number.asDouble())));
            }
        }
    }
    effect.parameters.push_back(std::move(parameter));
    return true;
}

bool DescriptionReader::readBinds(const Json::Value& value, const FX::Effect& effect, FX::Pass& pass)
{
    if (!value.isObject())
        return fail(value, "\"binds\" must be an object of shader symbols");
    // JsonCpp gives the names sorted, so the binds follow the order of the symbols and not that of
    // the text.
    for (const std::string& symbol : value.getMemberNames()) {
        const Json::Value& target = value[symbol];
        FX::Bind bind;
        bind.symbol = symbol;
        if (target.isObject()) {
            if (!checkKeys(target, {"global"}, "a global bind") || !readName(target, "global", true, bind.global))
                return false;
            // Kind 1 marks a bind to a global name; a bind to a parameter keeps the default kind
            // and sets an index instead.
            bind.kind = 1;
        } else if (target.isString()) {
            const std::string name = target.asString();
            const auto found = std::find_if(effect.parameters.begin(), effect.parameters.end(),
                                            [&](const FX::Parameter& p) { return p.name == name; });
            if (found == effect.parameters.end())
                return fail(target, "bind \"" + symbol + "\" names no parameter of effect \"" + effect.id + "\"");
            // The bind holds a position, not a name: with parameters a and b, a bind to b stores
            // 1. The parameters must therefore keep their order once binds are read.
            bind.parameter = static_cast<std::uint32_t>(found - effect.parameters.begin());
        } else {
            return fail(target, "bind \"" + symbol + "\" must name a parameter or be {\"global\": name}");
        }
        pass.binds.push_back(std::move(bind));
    }
    return true;
}

bool DescriptionReader::readImage(const Json::Value& value, SDatabaseDescription& out)
{
    if (!checkKeys(value, {"file", "checker"}, "an image"))
        return false;
    SCheckerImage image;
    if (!readName(value, "file", true, image.file, true))
        return false;
    for (const SCheckerImage& other : out.images)
        if (other.file == image.file)
            return fail(value["file"], "image \"" + image.file + "\" is described twice");
    // value is const, so a missing "checker" reads as null and adds no member; checkKeys then
    // refuses it as not an object.
    const Json::Value& checker = value["checker"];
    if (!checkKeys(checker, {"size", "cells", "colors"}, "a checker"))
        return false;
    const Json::Value& size = checker["size"];
    const Json::Value& cells = checker["cells"];
    // The type test guards asUInt, which does not accept a negative number or a text. An error
    // points at "size" itself when it is there, else at the checker.
    if (!size.isUInt() || size.asUInt() == 0 || size.asUInt() > 4096)
        return fail(checker.isMember("size") ? size : checker, "a checker's \"size\" is 1 to 4096 pixels");
    // Uses the size checked above: a size of 64 allows 1 to 64 cells, so there are never more
    // cells than pixels along a side.
    if (!cells.isUInt() || cells.asUInt() == 0 || cells.asUInt() > size.asUInt())
        return fail(checker.isMember("cells") ? cells : checker, "a checker's \"cells\" is 1 to its size");
    const Json::Value& colors = checker["colors"];
    // The length is tested before the two entries are read. parseColor stores the colours as the
    // test goes, so both are in image once it passes.
    if (!colors.isArray() || colors.size() != 2 || !parseColor(colors[0], image.first) ||
        !parseColor(colors[1], image.second))
        return fail(checker.isMember("colors") ? colors : checker,
                    "a checker's \"colors\" are two colours of eight hexadecimal digits, alpha first");
    image.size = size.asUInt();
    image.cells = cells.asUInt();
    out.images.push_back(std::move(image));
    return true;
}

} // namespace makedata
} // namespace zanith
