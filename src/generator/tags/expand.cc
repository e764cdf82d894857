/*
 * Expands tags in templates and writes the results to disk. ExpandTemplateFile gets the template
 * through a TemplateFiles cache, expands it fully in memory with ExpandTags, and hands the text to
 * WriteTextFile, so a template that cannot be read never touches the output. Failures travel back
 * as a result code plus a reason that ReasonOf has stripped of the path.
 */
#include "generator/tags/expand.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/file_io.h"
#include "platform/regular_file.h"

namespace tamo {
namespace {

// The list element an argument picks, or null when the argument is no number in 1..count or
// the element is missing.
const std::string* PickElement(const TagEntry& e, std::string_view arg) {
  // The whole argument must be a number: with two elements "2" picks list[1], while "0", "3" and
  // "2x" give null and the caller falls back to the plain value.
  if (!e.indexed || e.list.empty() || arg.empty()) return nullptr;
  int n = 0;
  auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), n);
  if (ec != std::errc() || end != arg.data() + arg.size()) return nullptr;
  if (n < 1 || n > e.count || static_cast<size_t>(n) > e.list.size()) return nullptr;
  return &e.list[static_cast<size_t>(n) - 1];
}

}  // namespace

void ExpandTags(std::string_view src, const TagTable& table, size_t entry_count, std::string& out) {
  out.reserve(out.size() + src.size());
  std::array<char, kMaxTagNameLength> name{};
  size_t r = 0;
  const size_t len = src.size();
  while (r < len) {
    // Copy the run up to the next percent sign in one piece.
    size_t pct = src.find('%', r);
    if (pct == std::string_view::npos) {
      out.append(src.substr(r));
      break;
    }
    out.append(src.substr(r, pct - r));
    size_t start = pct + 1;
    size_t j = start;
    size_t space = 0;  // position of the last space in the name; 0 = none
    // The limit covers name and argument together. The loop may stop exactly at the closing
    // percent sign after 40 characters, which still counts as a tag and just fills the name
    // buffer.
    while (j < len && src[j] != '%' && j - start < kMaxTagNameLength) {
      // A space in first position is not recorded, which leaves 0 free to mean none. For
      // "tamoCustom 2" space is 10, so the name is the first 10 characters and the argument is
      // "2".
      if (src[j] == ' ' && j > start) space = j - start;
      ++j;
    }
    size_t collected = j - start;
    if (j < len && src[j] == '%') {
      for (size_t k = 0; k < collected; ++k) {
        char c = src[start + k];
        name[k] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      }
      size_t name_len = space ? space : collected;
      std::string_view arg = space ? src.substr(start + space + 1, collected - space - 1) : "";
      int found = table.Find(std::string_view(name.data(), name_len), entry_count);
      if (found >= 0) {
        const TagEntry& e = table.entry(static_cast<size_t>(found));
        // A picked list element wins over the value; an entry whose value is absent shows its
        // lower-case name.
        if (const std::string* element = PickElement(e, arg)) {
          out.append(*element);
        } else if (e.value) {
          out.append(*e.value);
        } else {
          out.append(e.name);
        }
        r = j + 1;
      } else {
        // The closing percent sign may open the next tag.
        out.append(src.substr(pct, j - pct));
        // In "50% of %tamoImageName%" the first try reads " of " as a name and fails; resuming on
        // the second percent sign lets the real tag expand.
        r = j;
      }
    } else {
      // No closing percent sign came within the limit or before the end, so the scanned piece
      // holds no other percent sign and can be copied whole.
      out.append(src.substr(pct, j - pct));
      r = j;
    }
  }
}

std::string ExpandTags(std::string_view source, const TagTable& table, size_t entry_count) {
  std::string out;
  ExpandTags(source, table, entry_count, out);
  return out;
}

std::string ExpandText(const TagTable& main_table, std::string_view text) {
  return ExpandTags(text, main_table, kMainTagCount);
}

std::string SubstituteNavLink(std::string_view html, std::string_view link) {
  TagTable nav = TagTable::NavLink();
  // The table has a single entry, so index 0 is the link; other tags in the HTML pass through
  // unchanged.
  nav.SetAt(0, link);
  return ExpandTags(html, nav, kNavLinkTagCount);
}

std::string ReasonOf(const std::string& message, const std::string& path) {
  // With path "a.htm", "can't open a.htm: REASON" gives "REASON".
  const std::string named = path + ": ";
  size_t at = message.find(named);
  return at == std::string::npos ? message : message.substr(at + named.size());
}

bool WriteTextFile(const std::string& path, std::string_view text, std::string* reason) {
  if (FileHolds(path, text)) return true;
  auto fail = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  Result<UniqueFd> file = CreateReplacingFile(path);
  if (!file) return fail(ReasonOf(file.error().message, path));
  const int fd = file->get();
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    // A signal may interrupt the call before anything is written; that is a retry, not a failure.
    // A short write just advances p, and a result of 0 ends in failure instead of looping forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? std::strerror(errno) : "nothing written");
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Closing is checked because some file systems report a write error only then.
  if (!file->Close()) return fail(std::strerror(errno));
  return true;
}

TemplateFileResult ExpandTemplateFile(const std::string& template_path,
                                      const std::string& output_path, const TagTable& table,
                                      size_t entry_count, std::string* reason) {
  TemplateFiles once;
  return ExpandTemplateFile(once, template_path, output_path, table, entry_count, reason);
}

const std::string* TemplateFiles::Get(const std::string& path, std::string* reason) {
  // The returned pointer stays valid while later templates are added, since an unordered_map does
  // not move its elements when it grows. A cached template is not read again if its file changes.
  if (auto at = files_.find(path); at != files_.end()) return &at->second;
  Result<std::vector<uint8_t>> data = ReadWholeFile(path);
  if (!data) {
    if (reason) *reason = ReasonOf(data.error().message, path);
    return nullptr;
  }
  return &files_.emplace(path, std::string(data->begin(), data->end())).first->second;
}

TemplateFileResult ExpandTemplateFile(TemplateFiles& files, const std::string& template_path,
                                      const std::string& output_path, const TagTable& table,
                                      size_t entry_count, std::string* reason) {
  const std::string* text = files.Get(template_path, reason);
  if (!text) return TemplateFileResult::kCannotRead;
  std::string out;
  ExpandTags(*text, table, entry_count, out);
  if (!WriteTextFile(output_path, out, reason)) return TemplateFileResult::kCannotWrite;
  return TemplateFileResult::kWritten;
}

}  // namespace tamo
