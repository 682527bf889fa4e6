#pragma once

// A JSON text that a reader test holds inline, parsed (the parse must succeed).

#include <gtest/gtest.h>

#include <string>

#include "webmoor/Json.h"

namespace kolvanetest {

inline webmoor::Json::Value Parse(const std::string& text)
{
    webmoor::Json::Value value;
    EXPECT_EQ(webmoor::kSuccess, webmoor::ParseJson(text, value)) << text;
    return value;
}

} // namespace kolvanetest
