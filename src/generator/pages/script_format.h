// Fills a script template (a format text) with values. Only "%d", "%s", "%c" and "%%" are
// known; each conversion takes the next value in order, and a conversion with no value left
// gives nothing, so a template can never make us read a value that was not given. Pure;
// any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tamo {

// One value for a conversion. It is written by its own kind whatever the conversion letter.
using ScriptValue = std::variant<long long, std::string_view, char>;

// "%%" gives "%"; "%" and an ASCII letter is a conversion that takes the next value ("%d",
// "%s", "%c" write it; any other letter drops it); any other "%" is copied as it is.
std::string FormatScript(std::string_view format, std::span<const ScriptValue> values);

}  // namespace tamo
