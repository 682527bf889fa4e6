#pragma once

#include <string>
#include <vector>

// Splits text at every character of the separator set. With skipEmpty set,
// empty fields (two separators in a row, a leading or trailing separator) are
// dropped; a non-empty last field is always kept.
std::vector<std::string> SplitString(const std::string& text, const std::string& separators, bool skipEmpty);
