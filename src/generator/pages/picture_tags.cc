#include "generator/pages/picture_tags.h"

#include <sys/stat.h>

#include <ctime>

#include "generator/pages/html_escape.h"
#include "generator/pages/originals.h"
#include "generator/pages/page_attributes.h"
#include "generator/pages/relative_link.h"
#include "generator/pages/size_tags.h"
#include "metadata/metadata_tags.h"
#include "platform/paths.h"

namespace tamo {
namespace {

constexpr size_t kFirstMetadataTag = static_cast<size_t>(Tag::kExifCameraMake);

// Checks at compile time that the metadata tags stand in the main table in the order of
// kMetadataTagNames and end the base tags. SetMetadataTags depends on this, as it addresses them
// by offset; a tag inserted or moved in one list alone stops the build.
constexpr bool MetadataTagsInTableOrder() {
  for (size_t i = 0; i < kMetadataTagCount; ++i) {
    if (kMainTagNames[kFirstMetadataTag + i] != kMetadataTagNames[i]) return false;
  }
  return kFirstMetadataTag + kMetadataTagCount == kBaseTagCount;
}
static_assert(MetadataTagsInTableOrder());

std::string ThumbnailLink(const BuildContext& ctx, const PictureEntry& p, std::string_view from) {
  switch (ctx.settings.link_target) {
    case kLinkImagePage:
      return RelativeLink(p.page_file, from, ctx.RoleFolder(kPagesFolder));
    case kLinkImage:
      return RelativeLink(p.image_file, from, ctx.RoleFolder(kImagesFolder));
    case kLinkOriginalImage:
      return OriginalLink(ctx, p, from);
    case kLinkCustom:
      return p.custom_link.empty() ? "#" : p.custom_link;
    default:
      return "#";
  }
}

// The size in KB of a build output: what the pictures stage wrote or found, else the file's.
long long OutputSizeKb(int64_t known_bytes, const std::string& path) {
  // A negative count means the size is not known; 0 is a known size and does not touch the file.
  // Division rounds down, so 1535 bytes give 1.
  return known_bytes >= 0 ? known_bytes / 1024 : FileSizeKb(path);
}

// Reads the source's time once; a zero time is tried again at the next use.
void EnsureFileTime(PictureEntry& p) {
  if (p.file_time != 0) return;
  struct stat st {};
  if (stat(p.source_path.c_str(), &st) == 0) p.file_time = LocalFileTime(st.st_mtime);
}

}  // namespace

std::string ConvertLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "\r\n" gets one "<br>", before its "\r"; a "\n" alone (as typed on Linux) gets its own.
    const bool pair = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    // The "\n" of a pair is skipped here, as its "<br>" was written at the "\r": "a\r\nb" becomes
    // "a<br>\r\nb". A "\r" without "\n" gets no "<br>".
    const bool lone = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
    if (pair || lone) out += "<br>";
    out.push_back(text[i]);
  }
  return out;
}

long long FileSizeBytes(const std::string& path) {
  struct stat st {};
  // Directories and other special files count as 0 too, not just files that are missing.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<long long>(st.st_size);
}

long long FileSizeKb(const std::string& path) { return FileSizeBytes(path) / 1024; }

void SetPictureTags(TagTable& tags, const BuildContext& ctx, int index, LinkBase base,
                    bool convert_line_breaks, TagUse use) {
  PictureEntry& p = *ctx.pictures[static_cast<size_t>(index)];
  std::string_view from = base == LinkBase::kPagesFolder ? ctx.RoleFolder(kPagesFolder) : "";
  std::string_view thumbs = ctx.RoleFolder(kThumbsFolder);
  std::string_view images = ctx.RoleFolder(kImagesFolder);
  const AdvancedSettings& s = ctx.settings;

  std::string thumb2 = HighlightedThumbnailName(ctx, p);
  tags.Set(Tag::kThumbName, p.thumbnail_file);
  tags.Set(Tag::kThumbPath, RelativeLink(p.thumbnail_file, from, thumbs));
  tags.Set(Tag::kThumbName2, thumb2);
  tags.Set(Tag::kThumbPath2, RelativeLink(thumb2, from, thumbs));
  tags.Set(Tag::kThumbWidth, std::to_string(p.thumbnail_width));
  tags.Set(Tag::kThumbHeight, std::to_string(p.thumbnail_height));
  tags.Set(Tag::kThumbSize, std::to_string(OutputSizeKb(p.thumbnail_bytes,
                                                        ctx.OutputPath(thumbs, p.thumbnail_file))));
  tags.Set(Tag::kThumbLink, ThumbnailLink(ctx, p, from));
  tags.Set(Tag::kThumbAlt, TextOf(s.thumbnail_alt));

  tags.Set(Tag::kImageWidth, std::to_string(p.image_width));
  tags.Set(Tag::kImageHeight, std::to_string(p.image_height));
  tags.Set(Tag::kImageName, p.image_file);
  tags.Set(Tag::kImagePath, RelativeLink(p.image_file, from, images));
  size_t dot = p.image_file.rfind('.');
  tags.Set(Tag::kImageNameNoExt, std::string_view(p.image_file).substr(0, dot));
  tags.Set(Tag::kImageAlt, TextOf(s.image_alt));
  tags.Set(Tag::kImageSize,
           std::to_string(OutputSizeKb(p.image_bytes, ctx.OutputPath(images, p.image_file))));

  // An unknown time shows no date rather than a made-up one.
  EnsureFileTime(p);
  std::string date, time;
  std::tm tm{};
  std::time_t t = static_cast<std::time_t>(p.file_time);
  if (p.file_time != 0 && gmtime_r(&t, &tm)) {
    date = std::to_string(tm.tm_mon + 1) + "/" + std::to_string(tm.tm_mday) + "/" +
           std::to_string(tm.tm_year + 1900);
    time = std::to_string(tm.tm_hour) + ":" + std::to_string(tm.tm_min);
  }
  tags.Set(Tag::kImageDate, date);
  tags.Set(Tag::kImageTime, time);

  bool has_medium = !p.medium_file.empty();
  tags.Set(Tag::kPicMName, p.medium_file);
  tags.Set(Tag::kPicMPath, has_medium ? RelativeLink(p.medium_file, from, images) : "");
  tags.Set(Tag::kPicMW, std::to_string(p.medium_width));
  tags.Set(Tag::kPicMH, std::to_string(p.medium_height));
  tags.Set(Tag::kPicMSize,
           std::to_string(has_medium ? FileSizeKb(ctx.OutputPath(images, p.medium_file)) : 0));

  tags.Set(Tag::kShortCaption,
           convert_line_breaks ? ConvertLineBreaks(p.short_caption) : p.short_caption);
  tags.Set(Tag::kLongCaption,
           convert_line_breaks ? ConvertLineBreaks(p.long_caption) : p.long_caption);
  tags.Set(Tag::kCustom, "");
  tags.SetList(Tag::kCustom, ctx.custom_text_count,
               std::vector<std::string>(p.custom_texts.begin(), p.custom_texts.end()));

  // Overlay texts are drawn while the pictures stage is still noting the sizes it wrote.
  if (use == TagUse::kPage) SetSizeTags(tags, ctx, p, from);
  SetMetadataTags(tags, p, use);
}

void SetMetadataTags(TagTable& tags, PictureEntry& picture, TagUse use) {
  // Calls the overload that takes the metadata and a path, not this function; the argument types
  // tell them apart.
  MetadataTagValues values = tamo::SetMetadataTags(picture.metadata, picture.source_path);
  for (size_t i = 0; i < kMetadataTagCount; ++i) {
    tags.SetAt(kFirstMetadataTag + i, use == TagUse::kPage ? EscapeHtml(values[i]) : values[i]);
  }
}

// The returned values are dropped: the call is made for what it leaves in `picture.metadata`,
// which a later SetMetadataTags uses.
void PrepareMetadataTags(PictureEntry& picture) {
  (void)tamo::SetMetadataTags(picture.metadata, picture.source_path);
}

void SetGalleryTags(TagTable& tags, const BuildContext& ctx) {
  tags.Set(Tag::kImagesTotal, std::to_string(ctx.picture_count()));
  tags.Set(Tag::kGalleryTitle,
           ctx.settings.insert_br ? ConvertLineBreaks(ctx.title) : std::string(ctx.title));
}

}  // namespace tamo
