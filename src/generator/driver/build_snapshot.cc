/*
 * Reduces the inputs of a build to texts and numbers that can be compared, and keeps them,
 * together with records of what the build made, in a text file of sections and key=value lines.
 * Comparing a stored snapshot with a fresh one yields the request bits of a changed-only build.
 * The digest of the picture list doubles as a key: sizes, failed indices and tags are held by
 * picture position, so they are given back only when the digest stored with them matches the fresh
 * one. Lists of free text are packed as length items and then percent-escaped; reading undoes the
 * two steps in reverse order. A list that does not parse in full is dropped whole.
 */
#include "generator/driver/build_snapshot.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <type_traits>

#include "document/fixed_text.h"
#include "generator/driver/build_request.h"
#include "generator/driver/length_items.h"
#include "metadata/picture_metadata.h"
#include "platform/file_io.h"

namespace tamo {
namespace {

std::string Hex(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    // The high half of the byte comes first, so 0x4f gives "4f" and the text is always twice as
    // long as the data.
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 15]);
  }
  return out;
}

// The 0x1f between the parts keeps their borders visible: prefix "a" with suffix "bc" compares
// unequal to "ab" with "c". Escape writes that byte as %1F, so it does not disturb the line
// format.
std::string Naming(const FileNaming& n) {
  return std::string(TextOf(n.prefix)) + '\x1f' + std::string(TextOf(n.suffix)) + '\x1f' +
         std::string(TextOf(n.second_suffix));
}

// A 64-bit FNV-1a digest: enough to notice that the picture list changed.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  void Add(std::string_view s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    // Without this step the texts "ab", "c" would give the same digest as "a", "bc".
    h = (h ^ 0xff) * 1099511628211ull;  // field separator
  }
  void Add(int64_t v) { Add(std::to_string(v)); }
};

// The fields of a snapshot in file order.
template <typename F>
void ForEachField(BuildSnapshot& s, F&& f) {
  // The names are the keys in the file, and both reading and writing go through this list, so a
  // field added here is handled by both. Reading matches by name, so the order matters only for
  // the written text. A renamed key makes the value in an existing file go unread, and the field
  // then keeps its default.
  f("effects", s.effects);
  f("image", s.image);
  f("overlays", s.overlays);
  f("images_folder", s.images_folder);
  f("thumbs_folder", s.thumbs_folder);
  f("link_target", s.link_target);
  f("keep_case", s.keep_case);
  f("retain_markers", s.retain_markers);
  f("image_naming", s.image_naming);
  f("thumb_naming", s.thumb_naming);
  f("pictures", s.pictures);
}

// Texts are written with %XX for bytes that would break the line format.
std::string Escape(std::string_view v) {
  std::string out;
  for (unsigned char c : v) {
    // A newline would end the line early for the reader, and a plain "%" could be taken for the
    // start of an escape. "50%" followed by a newline becomes "50%25%0A". Bytes from 0x80 up pass
    // unchanged, so UTF-8 names stay readable.
    if (c < 0x20 || c == '%' || c == 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string Unescape(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    // A "%" without two hex digits after it is copied as it stands. Decoded bytes are not scanned
    // again, so "%2541" gives "%41" and not "A".
    if (v[i] == '%' && i + 2 < v.size() && std::isxdigit(static_cast<unsigned char>(v[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(v[i + 2]))) {
      out.push_back(
          static_cast<char>(std::strtol(std::string(v.substr(i + 1, 2)).c_str(), nullptr, 16)));
      // Skips the two digits; the loop's own step passes the "%".
      i += 2;
    } else {
      out.push_back(v[i]);
    }
  }
  return out;
}

// A decimal number of 1 to `max_digits` digits and at most `max`.
// Requires: `max_digits` digits fit in T.
template <typename T = int>
std::optional<T> Decimal(std::string_view digits, size_t max_digits, T max) {
  // The length is checked before any arithmetic, which is what keeps `n` from overflowing below.
  // Leading zeros count as digits: with a limit of 6, "000007" is 7 but "0000007" is refused.
  if (digits.empty() || digits.size() > max_digits) return std::nullopt;
  T n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n > max) return std::nullopt;
  return n;
}

// Takes one item off the front of `in` and reads it as a count of at most six digits, so
// successive calls read successive counts.
std::optional<int> TakeCount(std::string_view& in, int max) {
  std::optional<std::string_view> item = TakeLengthItem(in);
  if (!item) return std::nullopt;
  return Decimal(*item, 6, max);
}

}  // namespace

// The items are the picture count, the slot count, one overlay index per slot, then the texts
// picture by picture. Two pictures with one slot used by overlay 3 give "2", "1", "3" and two
// texts. LoadOverlayTexts depends on this order.
std::string SaveOverlayTexts(const OverlayExpansionCache& cache, int overlay_count) {
  if (!cache.exists()) return {};
  // Turns SlotOf around: from the slot of each overlay to the overlay of each slot, with -1 for a
  // slot that no overlay claims.
  std::vector<int> objects(static_cast<size_t>(cache.per_picture_texts()), -1);
  for (int i = 0; i < overlay_count; ++i) {
    int slot = cache.SlotOf(i);
    if (slot >= 0 && slot < static_cast<int>(objects.size())) objects[slot] = i;
  }
  // The pictures are counted by asking for slot 0 until there is no entry. Without slots there is
  // nothing to ask for, and the count stays 0.
  int pictures = 0;
  while (!objects.empty() && cache.Entry(pictures, 0)) ++pictures;
  std::string out;
  PutLengthItem(out, std::to_string(pictures));
  PutLengthItem(out, std::to_string(objects.size()));
  // A "-1" would be refused by Decimal on loading, and the whole text with it, so an unclaimed
  // slot is written as 0.
  for (int o : objects) PutLengthItem(out, std::to_string(o < 0 ? 0 : o));
  for (int p = 0; p < pictures; ++p) {
    for (int slot = 0; slot < static_cast<int>(objects.size()); ++slot) {
      PutLengthItem(out, *cache.Entry(p, slot));
    }
  }
  return out;
}

void LoadOverlayTexts(std::string_view saved, OverlayExpansionCache& cache) {
  // The two counts are read in the order of their declarators, which must stay the order
  // SaveOverlayTexts writes them in.
  std::optional<int> pictures = TakeCount(saved, 8192), slots = TakeCount(saved, 100000);
  if (!pictures || !slots) return;
  std::vector<int> objects;
  for (int i = 0; i < *slots; ++i) {
    std::optional<int> o = TakeCount(saved, 100000);
    if (!o) return;
    objects.push_back(*o);
  }
  // Everything is parsed into views of `saved` first, and the cache is reset only once the whole
  // text has proved good. Resetting earlier would lose the present texts when a later item fails.
  std::vector<std::string_view> texts;
  for (int64_t i = 0; i < int64_t{*pictures} * *slots; ++i) {
    std::optional<std::string_view> t = TakeLengthItem(saved);
    if (!t) return;
    texts.push_back(*t);
  }
  // Left-over text means that the counts do not describe the content, so nothing is taken from it.
  if (!saved.empty()) return;
  cache.Reset(*pictures, std::move(objects));
  for (int p = 0; p < *pictures; ++p) {
    for (int slot = 0; slot < *slots; ++slot) {
      // With 3 slots, slot 1 of picture 2 is text 2 * 3 + 1 = 7. The count limits keep the index
      // below 8192 * 100000 = 819200000, which fits an int.
      if (std::string* e = cache.Entry(p, slot)) *e = texts[static_cast<size_t>(p * *slots + slot)];
    }
  }
}

BuildSnapshot TakeSnapshot(const BuildContext& ctx, const EffectSettings& effects,
                           const std::vector<uint8_t>& overlay_bytes, bool resize_small) {
  BuildSnapshot s;
  auto effect_bytes = EffectSettingsToBytes(effects);
  s.effects = Hex(effect_bytes.data(), effect_bytes.size());
  // A bound of 800 by 600 at quality 85 gives "800x600q85".
  s.image = std::to_string(ctx.image_width) + "x" + std::to_string(ctx.image_height) + "q" +
            std::to_string(ctx.image_quality);
  s.overlays = Hex(overlay_bytes.data(), overlay_bytes.size());
  s.images_folder = std::string(ctx.RoleFolder(kImagesFolder));
  s.thumbs_folder = std::string(ctx.RoleFolder(kThumbsFolder));
  s.link_target = ctx.settings.link_target;
  s.keep_case = ctx.settings.keep_case;
  s.retain_markers = (ctx.settings.option_bits & kRetainJpegMarkers) ? 1 : 0;
  s.image_naming = Naming(ctx.settings.images);
  s.thumb_naming = Naming(ctx.settings.thumbnails);

  Digest d;
  // The output folder and the resize_small choice go into the picture digest and not into fields
  // of their own, because a change of either has to rebuild everything, as a changed picture list
  // does.
  d.Add(ctx.output_folder);
  d.Add(resize_small ? 1 : 0);
  for (const PictureEntry* p : ctx.pictures) {
    d.Add(p->source_path);
    d.Add(p->rotation_requested);
    d.Add(p->crop_x);
    d.Add(p->crop_y);
    struct stat st {};
    // A file that cannot be examined adds neither size nor time, so the digest also changes when a
    // source disappears or comes back.
    if (stat(p->source_path.c_str(), &st) == 0) {
      d.Add(static_cast<int64_t>(st.st_size));
      // The seconds are widened to 64 bits before the multiplication; the nanoseconds let two
      // writes within one second differ where the file system records them.
      d.Add(static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    }
  }
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(d.h));
  s.pictures = buf;
  return s;
}

// The bits add up: a change of quality alone gives pages and images, 1 | 2 = 3; a change of
// effects alone gives pages and thumbnails, 1 | 8 = 9. The picture digest is tested first, since a
// different list leaves no earlier output to rely on.
int ChangedOnlyRequest(const std::optional<BuildSnapshot>& last, const BuildSnapshot& now) {
  if (!last || last->pictures != now.pictures) return kBuildAll;
  int request = kBuildPages;
  // Letter case is part of both the image and the thumbnail file names, so this one setting
  // remakes both.
  const bool naming_case = last->keep_case != now.keep_case;
  if (last->effects != now.effects || last->thumbs_folder != now.thumbs_folder || naming_case ||
      last->thumb_naming != now.thumb_naming) {
    request |= kBuildThumbnails;
  }
  if (last->image != now.image || last->overlays != now.overlays ||
      last->images_folder != now.images_folder || last->link_target != now.link_target ||
      naming_case || last->retain_markers != now.retain_markers ||
      last->image_naming != now.image_naming) {
    request |= kBuildImages;
  }
  return request;
}

// Replaces the whole list and its digest together; RestoreOutputSizes and FailedPictures trust the
// positions in it only while the two belong together.
void SaveOutputSizes(const BuildContext& ctx, const BuildSnapshot& now, SnapshotFile& file) {
  file.sizes_of = now.pictures;
  file.sizes.clear();
  file.sizes.reserve(ctx.pictures.size());
  for (const PictureEntry* p : ctx.pictures) {
    file.sizes.push_back({p->image_width, p->image_height, p->thumbnail_width, p->thumbnail_height,
                          p->image_bytes, p->thumbnail_bytes});
  }
}

std::vector<int> FailedPictures(const SnapshotFile& file, const BuildSnapshot& now,
                                const BuildContext& ctx) {
  // The digest alone is not enough: a size list that failed to parse is empty while its digest was
  // still read, and the count check catches that.
  if (file.sizes_of != now.pictures || file.sizes.size() != ctx.pictures.size()) return {};
  std::vector<int> out;
  for (int i : file.failed) {
    // ParseIndices allows indices up to 8191 whatever the number of pictures, so those outside
    // this gallery are dropped here.
    if (i >= 0 && i < ctx.picture_count()) out.push_back(i);
  }
  return out;
}

void RestoreOutputSizes(const SnapshotFile& file, const BuildSnapshot& now, BuildContext& ctx) {
  if (file.sizes_of != now.pictures || file.sizes.size() != ctx.pictures.size()) return;
  for (size_t i = 0; i < file.sizes.size(); ++i) {
    PictureEntry& p = *ctx.pictures[i];
    const std::array<int64_t, 6>& s = file.sizes[i];
    // Width and height are replaced as a pair, so a picture never ends up with one side from the
    // file and the other from elsewhere.
    if (p.image_width == 0 || p.image_height == 0) {
      p.image_width = static_cast<int32_t>(s[0]);
      p.image_height = static_cast<int32_t>(s[1]);
    }
    if (p.thumbnail_width == 0 || p.thumbnail_height == 0) {
      p.thumbnail_width = static_cast<int32_t>(s[2]);
      p.thumbnail_height = static_cast<int32_t>(s[3]);
    }
    if (p.image_bytes < 0) p.image_bytes = s[4];
    if (p.thumbnail_bytes < 0) p.thumbnail_bytes = s[5];
  }
}

namespace {

// "w,h,w,h,b,b;" per picture, a byte size empty when not known ("w,h,w,h;" from before the
// byte sizes: both unknown). An entry that does not parse, or a size beyond any output, makes
// the whole list unknown.
std::vector<std::array<int64_t, 6>> ParseSizes(std::string_view text) {
  // The digit limits used below follow from these: 1 << 20 is 1048576, seven digits, and 1 << 40
  // is 1099511627776, thirteen digits.
  constexpr int64_t kMaxSide = 1 << 20;
  constexpr int64_t kMaxBytes = int64_t{1} << 40;
  std::vector<std::array<int64_t, 6>> out;
  while (!text.empty()) {
    size_t end = text.find(';');
    if (end == std::string_view::npos) return {};
    std::string_view entry = text.substr(0, end);
    text.remove_prefix(end + 1);
    std::array<int64_t, 6> v{0, 0, 0, 0, -1, -1};
    // Fields are counted by their commas, so an empty last one still counts:
    // "800,600,160,120,51200,;" has six, and the thumbnail's byte size stays -1.
    const size_t fields = static_cast<size_t>(std::count(entry.begin(), entry.end(), ',')) + 1;
    if (fields != 4 && fields != 6) return {};
    for (size_t k = 0; k < fields; ++k) {
      // The last field has no comma after it; both min calls then stop at the end of the entry,
      // where remove_prefix would otherwise run past it.
      size_t comma = std::min(entry.find(','), entry.size());
      std::string_view digits = entry.substr(0, comma);
      entry.remove_prefix(std::min(entry.size(), comma + 1));
      if (k >= 4 && digits.empty()) continue;  // not known
      std::optional<int64_t> n =
          k < 4 ? Decimal<int64_t>(digits, 7, kMaxSide) : Decimal<int64_t>(digits, 13, kMaxBytes);
      if (!n) return {};
      v[k] = *n;
    }
    out.push_back(v);
  }
  return out;
}

// "3,17," : the indices of failed pictures. A list that does not parse is empty.
std::vector<int> ParseIndices(std::string_view text) {
  std::vector<int> out;
  while (!text.empty()) {
    size_t comma = text.find(',');
    // Each index needs its comma, the last one too. A list cut off after "3,1" is therefore
    // refused, where it could otherwise pass for picture 1.
    if (comma == std::string_view::npos) return {};
    std::optional<int> n = Decimal(text.substr(0, comma), 5, 8191);
    if (!n) return {};
    out.push_back(*n);
    text.remove_prefix(comma + 1);
  }
  return out;
}

// The largest metadata list kept: the whole file is read at most 16 MB.
constexpr size_t kMaxMetadataText = 8 << 20;

// Per picture one item: empty when not known, else the items of its tag values.
std::string FormatMetadataList(const std::vector<std::shared_ptr<const MetadataTagValues>>& list) {
  std::string out, values;
  for (const std::shared_ptr<const MetadataTagValues>& v : list) {
    values.clear();
    if (v) {
      for (const std::string& value : *v) PutLengthItem(values, value);
    }
    // An unknown picture still gets an item, since the reader assigns tags by position.
    PutLengthItem(out, values);
  }
  return out;
}

// An item that does not parse makes the whole list unknown.
std::vector<std::shared_ptr<const MetadataTagValues>> ParseMetadataList(std::string_view text) {
  std::vector<std::shared_ptr<const MetadataTagValues>> out;
  while (!text.empty()) {
    std::optional<std::string_view> entry = TakeLengthItem(text);
    if (!entry) return {};
    if (entry->empty()) {
      out.emplace_back();
      continue;
    }
    auto values = std::make_shared<MetadataTagValues>();
    // The number of values is fixed by MetadataTagValues. An entry with fewer fails inside this
    // loop, and one with more leaves text behind and fails after it.
    for (std::string& value : *values) {
      std::optional<std::string_view> item = TakeLengthItem(*entry);
      if (!item) return {};
      value = *item;
    }
    if (!entry->empty()) return {};
    out.push_back(std::move(values));
  }
  return out;
}

// Items of file names; a list that does not parse is empty.
std::vector<std::string> ParseNameList(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    std::optional<std::string_view> item = TakeLengthItem(text);
    if (!item) return {};
    out.emplace_back(*item);
  }
  return out;
}

// The kept tags belong to one picture list and to the reader that made them.
std::string MetadataOf(const BuildSnapshot& now) {
  // A new reader revision changes this key, so tags kept by an earlier one no longer match and are
  // not restored.
  return now.pictures + " " + std::string(kMetadataTagsRevision);
}

}  // namespace

void SaveMetadataTags(const BuildContext& ctx, const BuildSnapshot& now, SnapshotFile& file) {
  file.metadata_of = MetadataOf(now);
  file.metadata.clear();
  file.metadata.reserve(ctx.pictures.size());
  size_t bytes = 0;
  for (const PictureEntry* p : ctx.pictures) {
    std::shared_ptr<const MetadataTagValues> values =
        p->metadata ? p->metadata->tag_values : nullptr;
    if (values) {
      // The 4 is an allowance for what packing adds to each value.
      for (const std::string& value : *values) bytes += value.size() + 4;
    }
    // Past the limit the whole list goes, not just its tail. WriteSnapshotFile then leaves the
    // section out, and a restore from `file` itself fails the count check.
    if (bytes > kMaxMetadataText) {
      file.metadata.clear();
      return;
    }
    // Null is pushed as well, to keep the positions in step with ctx.pictures. Known values are
    // shared with the picture, not copied.
    file.metadata.push_back(std::move(values));
  }
}

void RestoreMetadataTags(const SnapshotFile& file, const BuildSnapshot& now, BuildContext& ctx) {
  if (file.metadata_of != MetadataOf(now) || file.metadata.size() != ctx.pictures.size()) return;
  for (size_t i = 0; i < file.metadata.size(); ++i) {
    if (!file.metadata[i]) continue;
    PictureEntry& p = *ctx.pictures[i];
    // The picture may have no metadata object yet. One that exists is kept, and only its missing
    // tag values are filled in.
    if (!p.metadata) p.metadata = std::make_shared<PictureMetadata>();
    if (!p.metadata->tag_values) p.metadata->tag_values = file.metadata[i];
  }
}

void KeepPictureRecords(SnapshotFile& file, const std::string& gallery, PictureRecords made,
                        bool ended_well) {
  // Suppose the file holds records of a, b and c, and a build makes only b. If it was stopped, b
  // is replaced and a and c stay; if it ended well, only b remains. Records of another gallery are
  // replaced in either case, since mixing the two would put them under the wrong identity.
  if (ended_well || file.pictures_of != gallery) {
    file.pictures = std::move(made);
  } else {
    for (auto& [source, record] : made) file.pictures[source] = std::move(record);
  }
  file.pictures_of = gallery;
}

// The result points into `file`, so it must not outlive it or be used after its records are
// replaced.
const PictureRecords* PictureRecordsOf(const SnapshotFile& file, const std::string& gallery) {
  return file.pictures_of == gallery ? &file.pictures : nullptr;
}

SnapshotFile ReadSnapshotFile(const std::string& path) {
  SnapshotFile file;
  Result<std::vector<uint8_t>> data = ReadWholeFile(path, 1 << 24);
  if (!data.ok()) return file;
  std::istringstream in(std::string(data->begin(), data->end()));
  std::string line;
  // Stays -1 until the first section header, so lines before it, such as the leading "#" line, are
  // skipped.
  int kind = -1;
  std::optional<std::string> gallery;  // of the [written] entry being read
  while (std::getline(in, line)) {
    if (line == "[full]" || line == "[first-page]") {
      kind = line == "[full]" ? 0 : 1;
      // Starts from defaults, so a key missing from the section leaves its field at the default.
      // It also gives the optional the value that the field lookup at the end of the loop
      // dereferences.
      file.kinds[kind] = BuildSnapshot{};
      continue;
    }
    if (line == "[overlays]" || line == "[sizes]" || line == "[metadata]" || line == "[build]" ||
        line == "[written]" || line == "[pictures]") {
      kind = line == "[overlays]"   ? 2
             : line == "[sizes]"    ? 3
             : line == "[metadata]" ? 4
             : line == "[build]"    ? 5
             : line == "[written]"  ? 6
                                    : 7;
      continue;
    }
    // Only the first "=" separates: "output=/a=b" gives the value "/a=b".
    size_t eq = line.find('=');
    if (kind < 0 || eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = Unescape(line.substr(eq + 1));
    if (kind == 5) {
      if (key == "output") file.output_folder = value;
      continue;
    }
    if (kind == 7) {
      if (key == "of") file.pictures_of = value;
      if (key == "list") file.pictures = ParsePictureRecords(value);
      continue;
    }
    if (kind == 6) {
      if (key == "gallery") gallery = value;
      // A file list belongs to the last gallery line before it; one that comes before any gallery
      // line is ignored.
      if (key == "files" && gallery) file.written[*gallery] = ParseNameList(value);
      continue;
    }
    if (kind == 2) {
      if (key == "texts") file.overlay_texts = value;
      continue;
    }
    if (kind == 3) {
      if (key == "of") file.sizes_of = value;
      if (key == "list") file.sizes = ParseSizes(value);
      if (key == "failed") file.failed = ParseIndices(value);
      continue;
    }
    if (kind == 4) {
      if (key == "of") file.metadata_of = value;
      if (key == "list") file.metadata = ParseMetadataList(value);
      continue;
    }
    // Only kinds 0 and 1 get this far, as the other sections have all continued above, so the
    // index into `kinds` is in range.
    ForEachField(*file.kinds[kind], [&](const char* name, auto& field) {
      if (key != name) return;
      if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>) {
        // Text that is not a number reads as 0.
        field = std::atoi(value.c_str());
      } else {
        field = value;
      }
    });
  }
  return file;
}

Status WriteSnapshotFile(const std::string& path, const SnapshotFile& file) {
  std::string out = "# What the last builds of this gallery were made with (tamo-cli --changed).\n";
  if (!file.output_folder.empty()) out += "[build]\noutput=" + Escape(file.output_folder) + "\n";
  for (int kind = 0; kind < 2; ++kind) {
    if (!file.kinds[kind]) continue;
    out += kind == 0 ? "[full]\n" : "[first-page]\n";
    // A copy, because ForEachField takes a reference it may change and `file` is const.
    BuildSnapshot s = *file.kinds[kind];
    ForEachField(s, [&](const char* name, auto& field) {
      out += name;
      out += '=';
      if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>) {
        out += std::to_string(field);
      } else {
        out += Escape(field);
      }
      out += '\n';
    });
  }
  if (!file.overlay_texts.empty()) out += "[overlays]\ntexts=" + Escape(file.overlay_texts) + "\n";
  if (!file.sizes.empty()) {
    out += "[sizes]\nof=" + Escape(file.sizes_of) + "\nlist=";
    for (const std::array<int64_t, 6>& s : file.sizes) {
      for (size_t k = 0; k < 6; ++k) {
        if (k < 4) {
          // Decimal accepts no sign, so a negative side is written as 0, the mark for not known. A
          // byte size that is not known is left empty instead, because 0 would read back as a real
          // size.
          out += std::to_string(std::max<int64_t>(s[k], 0));
        } else if (s[k] >= 0) {
          out += std::to_string(s[k]);
        }
        out += k < 5 ? ',' : ';';
      }
    }
    out += '\n';
    // Written only inside the sizes section, because FailedPictures accepts the indices only with
    // a matching digest and size list.
    if (!file.failed.empty()) {
      out += "failed=";
      for (int i : file.failed) out += std::to_string(i) + ',';
      out += '\n';
    }
  }
  if (!file.metadata.empty()) {
    // The packing comes before the escaping, so the item lengths count unescaped bytes; the reader
    // unescapes the whole value before it takes items.
    out += "[metadata]\nof=" + Escape(file.metadata_of) +
           "\nlist=" + Escape(FormatMetadataList(file.metadata)) + "\n";
  }
  if (!file.written.empty()) {
    out += "[written]\n";
    // The map is walked in key order, so the same content gives the same bytes and FileHolds can
    // recognise an unchanged file. The gallery line has to come before its files line for the
    // reader.
    for (const auto& [gallery, names] : file.written) {
      std::string list;
      for (const std::string& name : names) PutLengthItem(list, name);
      out += "gallery=" + Escape(gallery) + "\nfiles=" + Escape(list) + "\n";
    }
  }
  if (!file.pictures.empty()) {
    out += "[pictures]\nof=" + Escape(file.pictures_of) +
           "\nlist=" + Escape(FormatPictureRecords(file.pictures)) + "\n";
  }
  // An unchanged file is left alone. A changed one is not waited for: the gallery's own files are
  // not either, and a snapshot lost in a crash only makes the next changed-only build a full one.
  if (FileHolds(path, out)) return Status::Ok();
  // Private: it holds the pictures' metadata.
  return WriteFileAtomic(path, out, 0600, WriteDurability::kCache);
}

}  // namespace tamo
