/*
 * Turns files and settings into comparable values, and the records built of them into text and
 * back. KeyMaker digests fields into a key, which SourceIdentity uses for a source file, while
 * LookAtFile captures an output file's state for StillAsMade to compare later. Writing and parsing
 * use nested length items, so the order of the Put calls is the format and the Take calls must
 * follow it exactly.
 */
#include "generator/driver/picture_record.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#include "generator/driver/length_items.h"
#include "platform/paths.h"

namespace tamo {

std::optional<std::string> SourceIdentity(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  // The path is part of the digest, so a renamed file gets a new identity even with the same
  // inode. Since stat follows links, a link is judged by the file it leads to.
  return KeyMaker()
      .Add(path)
      .Add(static_cast<int64_t>(st.st_dev))
      .Add(static_cast<int64_t>(st.st_ino))
      .Add(static_cast<int64_t>(st.st_size))
      .Add(static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec)
      .Text();
}

MadeFile LookAtFile(const std::string& output_folder, std::string name) {
  MadeFile f;
  struct stat st {};
  // lstat does not follow a link, so a link put in the place of a made file keeps size -1 and
  // counts as missing.
  if (lstat(JoinPath(output_folder, name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    f.size = static_cast<int64_t>(st.st_size);
    f.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  f.name = std::move(name);
  return f;
}

bool StillAsMade(const MadeOutput& output, const std::string& output_folder,
                 const std::vector<std::string>& names) {
  if (output.key.empty() || output.files.size() != names.size()) return false;
  for (size_t i = 0; i < names.size(); ++i) {
    const MadeFile& made = output.files[i];
    // A file recorded as missing has to be refused here: looking at it again while it is still
    // missing gives the same size -1 and time 0, which would compare equal below.
    if (made.name != names[i] || made.size < 0) return false;
    if (LookAtFile(output_folder, made.name) != made) return false;
  }
  return true;
}

KeyMaker& KeyMaker::Add(std::string_view field) {
  for (unsigned char c : field) h_ = (h_ ^ c) * 1099511628211ull;
  // Without this step the fields "ab", "c" and "a", "bc" would give the same digest.
  h_ = (h_ ^ 0xff) * 1099511628211ull;  // field separator
  return *this;
}

// Hashed as decimal text, so the number 12 and the text "12" add the same bytes.
KeyMaker& KeyMaker::Add(int64_t value) { return Add(std::to_string(value)); }

std::string KeyMaker::Text() const {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
  return buf;
}

namespace {

void Put(std::string& out, std::string_view item) { PutLengthItem(out, item); }
// Numbers are items as well: 640 is written as "3:640".
void Put(std::string& out, int64_t n) { Put(out, std::to_string(n)); }

std::optional<std::string_view> Take(std::string_view& in) { return TakeLengthItem(in); }

// Takes an item of an optional "-" and 1 to 19 digits, and gives none outside min to max. The item
// is used up even when its value is refused, so callers give up on the whole text.
std::optional<int64_t> TakeNumber(std::string_view& in, int64_t min, int64_t max) {
  std::optional<std::string_view> item = Take(in);
  if (!item || item->empty() || item->size() > 20) return std::nullopt;
  std::string_view digits = *item;
  const bool negative = digits[0] == '-';
  if (negative) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 19) return std::nullopt;
  // The largest 19-digit value is below 10^19, and uint64_t reaches about 1.8 * 10^19, so the sum
  // cannot wrap.
  uint64_t n = 0;  // 19 digits fit
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  // Checked before the conversion, so that neither the cast nor the negation can overflow;
  // INT64_MIN is therefore refused.
  if (n > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  const int64_t v = negative ? -static_cast<int64_t>(n) : static_cast<int64_t>(n);
  if (v < min || v > max) return std::nullopt;
  return v;
}

// Limits for parsed numbers. This one, 1048576, also keeps the casts of widths and heights to
// int32_t from losing anything.
constexpr int64_t kMaxSide = 1 << 20;
constexpr int64_t kMaxBytes = int64_t{1} << 50;
constexpr int64_t kMaxTime = int64_t{1} << 62;
// Files of one output: the image with its further sizes and the medium picture, or the two
// thumbnails with theirs.
constexpr int64_t kMaxFiles = 8;

void PutOutput(std::string& out, const MadeOutput& o) {
  Put(out, o.key);
  Put(out, o.width);
  Put(out, o.height);
  Put(out, o.bytes);
  Put(out, static_cast<int64_t>(o.files.size()));
  for (const MadeFile& f : o.files) {
    Put(out, f.name);
    Put(out, f.size);
    Put(out, f.mtime_ns);
  }
}

bool TakeOutput(std::string_view& in, MadeOutput& o) {
  std::optional<std::string_view> key = Take(in);
  // Variables of one declaration are initialised from left to right, so width, height, bytes and
  // count are taken in the order PutOutput wrote them.
  std::optional<int64_t> w = TakeNumber(in, 0, kMaxSide), h = TakeNumber(in, 0, kMaxSide),
                         bytes = TakeNumber(in, -1, kMaxBytes),
                         count = TakeNumber(in, 0, kMaxFiles);
  if (!key || !w || !h || !bytes || !count) return false;
  o.key = *key;
  o.width = static_cast<int32_t>(*w);
  o.height = static_cast<int32_t>(*h);
  o.bytes = *bytes;
  for (int64_t i = 0; i < *count; ++i) {
    std::optional<std::string_view> name = Take(in);
    std::optional<int64_t> size = TakeNumber(in, -1, kMaxBytes),
                           mtime = TakeNumber(in, -kMaxTime, kMaxTime);
    // A false return can leave `o` partly filled; the caller drops the record then.
    if (!name || !size || !mtime) return false;
    o.files.push_back(MadeFile{std::string(*name), *size, *mtime});
  }
  return true;
}

}  // namespace

std::string FormatPictureRecords(const PictureRecords& records) {
  std::string out;
  for (const auto& [source, r] : records) {
    std::string item;
    Put(item, source);
    Put(item, r.identity);
    Put(item, r.source_width);
    Put(item, r.source_height);
    PutOutput(item, r.image);
    PutOutput(item, r.thumbs);
    // Each record is wrapped as one outer item, which lets the parser check that its fields fill
    // it exactly.
    Put(out, item);
  }
  return out;
}

PictureRecords ParsePictureRecords(std::string_view text) {
  PictureRecords records;
  while (!text.empty()) {
    std::optional<std::string_view> item = Take(text);
    if (!item) return {};
    std::optional<std::string_view> source = Take(*item), identity = Take(*item);
    std::optional<int64_t> w = TakeNumber(*item, 0, kMaxSide), h = TakeNumber(*item, 0, kMaxSide);
    PictureRecord r;
    // Bytes left over in the item count as damage too. One bad record discards those already read,
    // so the result is all of the text or nothing.
    if (!source || !identity || !w || !h || !TakeOutput(*item, r.image) ||
        !TakeOutput(*item, r.thumbs) || !item->empty()) {
      return {};
    }
    r.identity = *identity;
    r.source_width = static_cast<int32_t>(*w);
    r.source_height = static_cast<int32_t>(*h);
    // If a source occurs twice, the later record replaces the earlier one.
    records[std::string(*source)] = std::move(r);
  }
  return records;
}

}  // namespace tamo
