// The tag substitution engine: one left-to-right pass over a template that replaces each
// "%name%" or "%name argument%" found in a TagTable by its value and copies everything else
// (unknown tags, stray percent signs) unchanged. The output is never rescanned. Stateless; any
// thread may call these with a table that no other thread is changing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "generator/tags/tag_table.h"

namespace tamo {

// Appends the expansion of `source` to `out`, searching only the first `entry_count` entries.
void ExpandTags(std::string_view source, const TagTable& table, size_t entry_count,
                std::string& out);

// The expansion of `source` as a new string.
std::string ExpandTags(std::string_view source, const TagTable& table, size_t entry_count);

// Expands against the whole main table, derived tags included (overlay texts).
std::string ExpandText(const TagTable& main_table, std::string_view text);

// The button HTML with "%tamoNavLink%" replaced by `link`.
std::string SubstituteNavLink(std::string_view html, std::string_view link);

enum class TemplateFileResult : int {
  kWritten = 0,
  kCannotRead = 1,   // "Can't read from file %s" with the template path
  kCannotWrite = 2,  // "Can't write to file %s" with the output path
};

// Reads the whole template, expands it and writes the result to `output_path`, replacing an
// existing file. Nothing is written when the template cannot be read. On failure `reason` (if
// given) receives the system's reason.
TemplateFileResult ExpandTemplateFile(const std::string& template_path,
                                      const std::string& output_path, const TagTable& table,
                                      size_t entry_count, std::string* reason = nullptr);

// The template files one build has read, each read once: a build that writes a page per
// picture from the same template would otherwise read it again for every page. Belongs to one
// thread.
class TemplateFiles {
 public:
  // The template's bytes, or nullptr when it cannot be read (asked again next time); then
  // `reason` (if given) receives why.
  const std::string* Get(const std::string& path, std::string* reason = nullptr);

 private:
  std::unordered_map<std::string, std::string> files_;
};

// ExpandTemplateFile with the template taken from `files`.
TemplateFileResult ExpandTemplateFile(TemplateFiles& files, const std::string& template_path,
                                      const std::string& output_path, const TagTable& table,
                                      size_t entry_count, std::string* reason = nullptr);

// Writes `text` to `path`, creating or replacing the file; a file that holds `text` already is
// left as it is. False when it cannot be created or fully written; then `reason` (if given)
// receives the system's reason.
bool WriteTextFile(const std::string& path, std::string_view text, std::string* reason = nullptr);

// The reason part of a file error message that names `path` ("PATH: REASON" or "can't open
// PATH: REASON" give "REASON"); the whole message otherwise.
std::string ReasonOf(const std::string& message, const std::string& path);

}  // namespace tamo
