#include "generator/pages/page_attributes.h"

#include <algorithm>

#include "generator/pages/html_escape.h"
#include "generator/pages/name_escape.h"
#include "generator/pages/relative_link.h"
#include "platform/paths.h"

namespace tamo {
namespace {

std::string PageColors(const char (&colors)[4][32]) {
  return "text=\"" + std::string(TextOf(colors[kTextColor])) + "\" link=\"" +
         std::string(TextOf(colors[kLinkColor])) + "\" vlink=\"" +
         std::string(TextOf(colors[kVisitedLinkColor])) + "\" alink=\"" +
         std::string(TextOf(colors[kActiveLinkColor])) + "\"";
}

// The swap function is not named Set: a global of that name would hide the browser's own.
constexpr std::string_view kPreloadHead =
    "<script language=\"JavaScript\" type=\"text/javascript\">\r\n"
    "<!-- hide from non JavaScript Browsers\r\n"
    "myimages = new Array();\r\n"
    "var numim=0;\r\n"
    "function Preload()\r\n"
    "{\r\n"
    "  for (x=0; x<Preload.arguments.length; x++)\r\n"
    "    { myimages[x] = new Image();\r\n"
    "      myimages[x].src = Preload.arguments[x];\r\n"
    "    }\r\n"
    "  numim=x;\r\n"
    "}\r\n"
    "\r\n"
    "function tamoSetThumb(name,file)\r\n"
    "{\r\n"
    "  f=0;\r\n"
    "  for (i=0; i<numim; i++) \r\n"
    "    if (myimages[i].src.indexOf(file)>=0)  {f=1; break;} \r\n"
    "  if (f==0 || myimages[i].complete) \r\n"
    "    document.images[name].src = file; \r\n"
    "  return true;\r\n"
    "}\r\n";

}  // namespace

void PageAttributes(TagTable& tags, const BuildContext& ctx, PageKind kind) {
  const AdvancedSettings& s = ctx.settings;
  std::string_view table_color = TextOf(s.table_color);
  tags.Set(Tag::kTableBgColor, table_color.empty() ? std::string_view("\"\"") : table_color);
  tags.Set(Tag::kCharset, TextOf(s.encoding));
  std::string_view graphics = ctx.RoleFolder(kGraphicsFolder);
  // Strings left empty below are still written to their tags, which clears values set earlier for
  // the other page kind.
  std::string bg_color, bg_image, colors;
  if (kind == PageKind::kIndex) {
    bg_color = std::string(TextOf(s.page_color));
    if (s.use_background_image) {
      // The link points into the graphics folder, so the original's own folder is dropped; the
      // empty `from` is the output folder, where the link starts.
      bg_image = RelativeLink(FileNamePart(TextOf(s.background_image)), "", graphics);
    }
    if (!s.default_page_colors) colors = PageColors(s.index_colors);
  } else {
    bg_color = ctx.image_background_color;
    if (!ctx.image_background_image.empty()) {
      bg_image = RelativeLink(FileNamePart(ctx.image_background_image),
                              ctx.RoleFolder(kPagesFolder), graphics);
    }
    if (!s.default_page_colors) colors = PageColors(s.image_colors);
  }
  tags.Set(Tag::kBgColor, bg_color);
  tags.Set(Tag::kBgImage, bg_image);
  tags.Set(Tag::kPageColors, colors);
}

void ImageBorderTags(TagTable& tags, const BuildContext& ctx) {
  tags.Set(Tag::kImageBorderColor, ctx.image_border_color.empty()
                                       ? std::string_view("\"\"")
                                       : std::string_view(ctx.image_border_color));
  tags.Set(Tag::kImageBorderSize2, std::to_string(ctx.image_border_width - 1));
}

std::string RolloverCode(const TagTable& tags, const PictureEntry& picture) {
  // The code stands in an attribute: script-escaped first, then HTML-escaped for the attribute.
  // The paths are the page forms of the tags, already safe in both.
  auto attribute = [](std::string_view text) { return EscapeHtml(ScriptStringText(text)); };
  std::string_view file = picture.image_file;
  std::string name = attribute(file.substr(0, file.rfind('.')));
  std::string high = attribute(tags.Value(Tag::kThumbPath2));
  std::string normal = attribute(tags.Value(Tag::kThumbPath));
  return "  onmouseover='tamoSetThumb(\"n" + name + "\",\"" + high +
         "\")' \r\n  onmouseout='tamoSetThumb(\"n" + name + "\",\"" + normal + "\")' \r\n";
}

std::string HighlightedThumbnailName(const BuildContext& ctx, const PictureEntry& picture) {
  // The extension is fixed whatever the thumbnail's own is: "cat.png" with the suffix "_h" gives
  // "cat_h.jpg".
  return std::string(StemOf(picture.thumbnail_file)) +
         std::string(TextOf(ctx.settings.thumbnails.second_suffix)) + ".jpg";
}

std::string PreloadScript(const BuildContext& ctx, int page) {
  std::string out(kPreloadHead);
  out += "Preload(";
  int per_page = ctx.rows * ctx.columns;
  int first = page * per_page;
  // The last page may be short: with 3 rows, 4 columns and 30 pictures, page 2 runs from 24 up to
  // but not including 30.
  int end = std::min(ctx.picture_count(), first + per_page);
  std::string_view thumbs = ctx.RoleFolder(kThumbsFolder);
  for (int a = first; a < end; ++a) {
    if (a > first) out += ",";
    std::string link = RelativeLink(
        HighlightedThumbnailName(ctx, *ctx.pictures[static_cast<size_t>(a)]), "", thumbs);
    // URL-encoded like the path tags on the page; a different spelling here would keep Set from
    // finding the image.
    out += "\"" + ScriptStringText(EncodeUrlPath(link)) + "\"";
  }
  out += ");\r\n// - stop hiding          -->\r\n</script>\r\n";
  return out;
}

}  // namespace tamo
