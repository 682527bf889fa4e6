#pragma once

#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>
#include <vector>

namespace vantle_test {

// Calls a native as a script call does: the arguments pushed on env (the
// last first), any receiver value as this (its object, if any, as the this
// object); the native's result. Shared by the tests, fuzz targets and
// benchmarks that call host functions without an interpreter.
inline vantle::ASValue callNative(vantle::ASEnvironment& env, vantle::NativeFunction func,
    const vantle::ASValue& self, const std::vector<vantle::ASValue>& args)
{
    for (std::size_t i = args.size(); i-- > 0;)
        env.push(args[i]);
    vantle::ASValue result;
    vantle::FunctionCall fn;
    fn.result = &result;
    fn.thisPtr = self.toObject();
    fn.thisValue = &self;
    fn.env = &env;
    fn.nargs = std::int32_t(args.size());
    fn.firstArgBottomIndex = env.getTopIndex();
    func(fn);
    env.drop(fn.nargs);
    return result;
}

} // namespace vantle_test
