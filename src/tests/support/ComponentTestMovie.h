#pragma once

// Component menu movies for the event table's and the component movies'
// tests: a version-3 script movie whose script classes (by package and
// name) have static methods with empty bodies, for host functions to be
// bound to, and static variables (members that are no functions), served
// under resource ids and loaded by a menu host as component movies; and
// requests raised on a movie's stage as the movies' scripts raise them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/AbcBuilder.h"
#include "support/MovieBuilder.h"
#include "vantle/core/String.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/as3FunctionCall.h"

namespace gametest {

struct ComponentClassSpec
{
    std::string package;
    std::string name;
    std::vector<std::string> methods;
    std::vector<std::string> variables;
};

inline vantle_test::Bytes BuildComponentMovie(const std::vector<ComponentClassSpec>& classes)
{
    vantle_test::AbcBuilder b;
    std::vector<std::uint32_t> bodies;
    for (const ComponentClassSpec& spec : classes) {
        vantle_test::AbcClass cls;
        cls.name = b.qname(spec.package, spec.name);
        cls.iinit = b.method();
        cls.cinit = b.method();
        bodies.push_back(cls.iinit);
        bodies.push_back(cls.cinit);
        for (const std::string& name : spec.methods) {
            vantle_test::AbcMethod method;
            method.flags = 0x04; // the arguments given are not declared
            const std::uint32_t id = b.method(method);
            bodies.push_back(id);
            cls.classTraits.push_back(vantle_test::AbcTrait::method(b.qname("", name), id));
        }
        std::uint32_t slot = 1;
        for (const std::string& name : spec.variables)
            cls.classTraits.push_back(vantle_test::AbcTrait::slot(b.qname("", name), slot++, 0));
        b.addClass(cls);
    }
    for (const std::uint32_t method : bodies)
        b.body(method);
    vantle_test::BitWriter out;
    vantle_test::writeMovieHeader(out, 1024 * 20, 768 * 20, 30 << 8, 1);
    vantle_test::writeFileAttributes(out, 0x08);
    if (!classes.empty())
        vantle_test::writeTag(out, 82, b.doAbcBody("classes"), true);
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false);
}

// A value of the movie's player: a script object with the given members.
inline vantle::ASValue NewObject(vantle::RenderFX& movie,
                                 const std::vector<std::pair<std::string, vantle::ASValue>>& members)
{
    vantle::ASValue value;
    if (movie.getPlayer() == nullptr)
        return value;
    auto* object = new vantle::ASObject(movie.getPlayer());
    value.setObject(object);
    for (const auto& [name, member] : members)
        object->setMember(vantle::String(name.c_str()), member);
    return value;
}

inline vantle::ASValue Text(const char* text)
{
    vantle::ASValue value;
    value.setString(vantle::String(text));
    return value;
}

inline vantle::ASValue Number(double number)
{
    vantle::ASValue value;
    value.setNumber(number);
    return value;
}

// A request raised on the movie's stage with "data" (none when undefined),
// as a script's dispatchEvent raises it.
inline void Raise(vantle::RenderFX& movie, const char* type, const vantle::ASValue& data = vantle::ASValue())
{
    vantle::CharacterHandle stage = movie.getStageHandle();
    if (data.isUndefined()) {
        stage.dispatchEvent(vantle::String(type), nullptr, 0);
        return;
    }
    vantle::EventArgument argument{vantle::String("data"), data};
    stage.dispatchEvent(vantle::String(type), &argument, 1);
}

// A static method of a movie's script class called with arguments (the
// class initialised on the way); undefined when the class is missing.
inline vantle::ASValue CallStatic(vantle::RenderFX& movie, const char* package, const char* name, const char* method,
                                  const std::vector<vantle::ASValue>& arguments = {})
{
    vantle::weak_ptr<vantle::ASObject> cls(movie.findClass(package, name).get());
    if (cls.get() == nullptr)
        return {};
    return vantle::invokeMethod(cls, vantle::String(method), arguments.data(),
                                static_cast<std::int32_t>(arguments.size()));
}

} // namespace gametest
