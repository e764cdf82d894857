// Text from files shown by tamo-cli: as valid UTF-8 (bytes that are not part of a well-formed
// sequence become U+FFFD) and, for JSON, escaped; for a terminal, control characters become "?"
// so that a file cannot drive the terminal. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tamo::cli {

enum class Target { Json, Terminal };

// Appends `text` for the target (JSON: the inside of a string, without quotes).
void AppendText(std::string& out, std::string_view text, Target target);

// `text` as a whole JSON string, quotes included.
std::string JsonString(std::string_view text);

}  // namespace tamo::cli
