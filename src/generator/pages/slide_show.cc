#include "generator/pages/slide_show.h"

#include <algorithm>
#include <array>

#include "document/installation_layout.h"
#include "generator/pages/alt_text.h"
#include "generator/pages/fragments.h"
#include "generator/pages/name_escape.h"
#include "generator/pages/navigation.h"
#include "generator/pages/page_attributes.h"
#include "generator/pages/relative_link.h"
#include "generator/pages/script_format.h"
#include "generator/tags/expand.h"
#include "platform/file_io.h"

namespace tamo {
namespace {

// The per-picture tags that would otherwise show the last image page's picture.
constexpr Tag kPictureTags[] = {
    Tag::kThumbName,      Tag::kThumbName2,   Tag::kThumbWidth,     Tag::kThumbHeight,
    Tag::kThumbSize,      Tag::kThumbLink,    Tag::kThumbAlt,       Tag::kThumbPath,
    Tag::kThumbPath2,     Tag::kImageWidth,   Tag::kImageHeight,    Tag::kImageName,
    Tag::kImageNameNoExt, Tag::kImageSize,    Tag::kImagePath,      Tag::kImageDate,
    Tag::kImageTime,      Tag::kCurImage,     Tag::kShortCaption,   Tag::kLongCaption,
    Tag::kPicMName,       Tag::kPicMW,        Tag::kPicMH,          Tag::kPicMSize,
    Tag::kPicMPath,       Tag::kTitleText,    Tag::kImageTitleText, Tag::kImageText,
    Tag::kThumbTitle,     Tag::kRolloverCode, Tag::kAltThumbText,   Tag::kAltImageText,
};

// Sets the values to present and empty rather than absent, because an absent value would make the
// expansion print the tag's own name. The loop relies on table order: everything from
// kExifCameraMake up to kBaseTagCount is an EXIF or IPTC tag, so a new base tag placed in that
// range would be blanked too.
void ClearPictureTags(TagTable& tags) {
  for (Tag t : kPictureTags) tags.Set(t, "");
  for (size_t i = static_cast<size_t>(Tag::kExifCameraMake); i < kBaseTagCount; ++i) {
    tags.SetAt(i, "");
  }
}

}  // namespace

std::string SlideShowImageList(const BuildContext& ctx) {
  std::string list = "new Array(";
  const std::string_view pages = ctx.RoleFolder(kPagesFolder);
  const std::string_view images = ctx.RoleFolder(kImagesFolder);
  for (int i = 0; i < ctx.picture_count(); ++i) {
    const PictureEntry& p = *ctx.pictures[static_cast<size_t>(i)];
    // The order matters: the link is made relative, then URL-encoded, and only then escaped for
    // the quoted script string around it.
    list += "'" + ScriptStringText(EncodeUrlPath(RelativeLink(p.image_file, pages, images))) + "'";
    // Commas stand only between elements, and a space follows the last one. Two pictures give "new
    // Array('a','b' )" and an empty gallery gives "new Array()".
    list += i + 1 < ctx.picture_count() ? ',' : ' ';
  }
  list += ")";
  return list;
}

Result<std::string> MakeSlideShowScript1(const BuildContext& ctx) {
  const NavigationRecord& nav = ctx.image_navigation;
  std::string_view name = nav.text_only ? kSlideShow1TextScript : kSlideShow1Script;
  Result<std::vector<uint8_t>> data = ReadWholeFile(TemplatePath(ctx.installation_folder, name));
  if (!data) {
    // The same path is rebuilt so that ReasonOf can cut it out of the error message; the user then
    // sees the short template name plus the system's reason.
    const std::string path = TemplatePath(ctx.installation_folder, name);
    return Error{CannotReadMessage(std::string(name), ReasonOf(data.error().message, path))};
  }
  std::string_view format(reinterpret_cast<const char*>(data->data()), data->size());
  const SlideShowSettings& show = ctx.settings.slide_show;
  // ScriptValue holds a view of a text, not a copy, so play, pause and list stay in named locals
  // that live until FormatScript has returned.
  std::string play = ScriptStringText(nav.text_only ? nav.play_label : nav.play_image);
  std::string pause = ScriptStringText(nav.text_only ? nav.pause_label : nav.pause_image);
  std::string list = SlideShowImageList(ctx);
  // The order is a contract with the template files: conversions take the values by position, so
  // swapping two entries puts them in the wrong places without any error.
  std::array<ScriptValue, 6> values = {
      static_cast<long long>(show.speed_ms),
      static_cast<long long>(show.transition ? 2 : 0),
      std::string_view(show.loop ? "true" : "false"),
      std::string_view(play),
      std::string_view(pause),
      std::string_view(list),
  };
  return FormatScript(format, values);
}

std::string SlideShow2Script(std::string_view script_template, const BuildContext& ctx,
                             std::string_view next_page) {
  const NavigationRecord& nav = ctx.image_navigation;
  // As in the type 1 script, the texts are locals that outlive the views in the array, and the
  // array order must match the template's conversions: speed, next page, play, pause.
  std::string next = ScriptStringText(EncodeUrlPath(next_page));
  std::string play = ScriptStringText(nav.text_only ? nav.play_label : nav.play_image);
  std::string pause = ScriptStringText(nav.text_only ? nav.pause_label : nav.pause_image);
  std::array<ScriptValue, 4> values = {
      static_cast<long long>(ctx.settings.slide_show.speed_ms),
      std::string_view(next),
      std::string_view(play),
      std::string_view(pause),
  };
  return FormatScript(script_template, values);
}

Status WriteSlideShowPage(PageStep& step) {
  BuildContext& ctx = step.ctx;
  TagTable& tags = step.tags;
  const AdvancedSettings& s = ctx.settings;
  Result<std::string> script = MakeSlideShowScript1(ctx);
  if (!script) return script.error();
  const NavigationRecord& nav = ctx.image_navigation;
  const std::string_view pages = ctx.RoleFolder(kPagesFolder);
  const std::string_view graphics = ctx.RoleFolder(kGraphicsFolder);

  ClearPictureTags(tags);
  // The picture element starts at the first picture's size (the script drops the size
  // attributes once it shows a picture); an empty size is not valid HTML.
  const PictureEntry* first = ctx.pictures.empty() ? nullptr : ctx.pictures.front();
  tags.Set(Tag::kImageWidth, std::to_string(first ? std::max(1, first->image_width) : 1));
  tags.Set(Tag::kImageHeight, std::to_string(first ? std::max(1, first->image_height) : 1));
  // A click on the picture moves on, as on the image pages.
  tags.Set(Tag::kAltImageText,
           first ? PictureAltText(ExpandText(tags, TextOf(ctx.settings.image_alt)),
                                  first->short_caption, 1, ctx.picture_count())
                 : ExpandText(tags, TextOf(ctx.settings.image_alt)));
  PageAttributes(tags, ctx, PageKind::kImage);
  ImageBorderTags(tags, ctx);
  std::string saved_script(tags.Value(Tag::kJsCode));
  tags.Set(Tag::kJsCode, *script);

  for (Tag t : {Tag::kNavFirst, Tag::kNavLeft, Tag::kNavUp, Tag::kNavRight, Tag::kNavLast}) {
    tags.Set(t, "");
  }
  for (Tag t : {Tag::kFirstImage, Tag::kPrevImage, Tag::kIndexPage, Tag::kNextImage,
                Tag::kLastImage, Tag::kNavPlay}) {
    tags.Set(t, "#");
  }
  struct Control {
    int button;
    Tag tag;
    Tag target;
    const char* link;
  };
  const Control controls[] = {
      {kButtonFirst, Tag::kNavFirst, Tag::kFirstImage, "javascript:Ctrl(0);"},
      {kButtonPrevious, Tag::kNavLeft, Tag::kPrevImage, "javascript:Ctrl(1);"},
      {kButtonNext, Tag::kNavRight, Tag::kNextImage, "javascript:Ctrl(2);"},
      {kButtonLast, Tag::kNavLast, Tag::kLastImage, "javascript:Ctrl(3);"},
  };
  for (const Control& c : controls) {
    tags.Set(c.tag, LinkOrPlain(nav.html[c.button], true, c.link));
    tags.Set(c.target, c.link);
  }
  if (!ctx.frames_used) {
    std::string up = RelativeLink(TextOf(s.index_page), pages, "");
    tags.Set(Tag::kNavUp, LinkOrPlain(nav.html[kButtonUp], true, up));
    tags.Set(Tag::kIndexPage, up);
  }
  tags.Set(Tag::kNavPlay,
           SubstituteNavLink(PlayButton(nav, true, PlaySource::kPauseImage, "", false),
                             "javascript:StartStop();"));
  tags.Set(Tag::kNavHome, HomeButton(nav, TextOf(s.home_page)));
  ArrowGroups(tags, nav.placement);
  tags.Set(Tag::kImageName, "empty.gif");
  // The page opens on the first picture, so that it shows one even without the script; the
  // script takes over from there. Without pictures it shows the spacer.
  // The script shows each picture by its src, which a srcset would override.
  tags.Set(Tag::kImageSrcset, "");
  tags.Set(Tag::kImagePath, first ? EncodeUrlPath(RelativeLink(first->image_file, pages,
                                                               ctx.RoleFolder(kImagesFolder)))
                                  : RelativeLink("empty.gif", pages, graphics));

  std::string path = ctx.OutputPath(pages, TextOf(s.slide_show.page_file));
  Status result;
  if (step.ShouldWrite(path)) {
    std::string image_template(TextOf(s.image_template));
    std::string why;
    TemplateFileResult r = ExpandTemplateFile(image_template, path, tags, kMainTagCount, &why);
    if (r == TemplateFileResult::kCannotRead)
      result = Error{CannotReadMessage(image_template, why)};
    if (r == TemplateFileResult::kCannotWrite) result = Error{CannotWriteMessage(path, why)};
  }
  tags.Set(Tag::kJsCode, saved_script);
  if (!result) return result;
  ctx.copy_list.push_back(
      ExtraFile{TemplatePath(ctx.installation_folder, "empty.gif"), "", std::string(graphics)});
  return Status::Ok();
}

// Lowers the configured mode step by step to one that has a page: image page mode without image
// pages, a slide show of type none, and an empty gallery all fall back to the index page. A
// separate slide-show page is exempt from the last rule, since it is written without pictures too.
std::string AutorunStartPage(const BuildContext& ctx) {
  const AdvancedSettings& s = ctx.settings;
  int mode = s.autorun;
  if (mode == kAutorunFirstImagePage && ctx.no_image_pages) mode = kAutorunFirstIndexPage;
  if (mode == kAutorunSlideShow && s.slide_show.type == kSlideShowNone) {
    mode = kAutorunFirstIndexPage;
  }
  // Without pictures there is no image page to start on.
  bool separate_show = mode == kAutorunSlideShow && s.slide_show.type == kSlideShowSeparatePage;
  // This check is what makes pictures[0] valid in the branches below; any new branch that uses a
  // picture must be covered by it.
  if (ctx.pictures.empty() && mode != kAutorunFirstIndexPage && !separate_show) {
    mode = kAutorunFirstIndexPage;
  }
  const std::string_view pages = ctx.RoleFolder(kPagesFolder);
  std::string start;
  if (mode == kAutorunFirstImagePage) {
    start = EncodeUrlPath(RelativeLink(ctx.pictures[0]->page_file, "", pages));
  } else if (separate_show) {
    start = RelativeLink(TextOf(s.slide_show.page_file), "", pages) + "#0";
  } else if (mode == kAutorunSlideShow) {
    start = EncodeUrlPath(RelativeLink(ctx.pictures[0]->page_file, "", pages)) + "#1";
  } else {
    start = std::string(TextOf(s.index_page));
  }
  // Applies to the whole text, fragment included: "pages/a.htm#1" becomes "pages\a.htm#1".
  std::replace(start.begin(), start.end(), '/', '\\');
  return start;
}

void WriteAutorun(PageStep& step) {
  BuildContext& ctx = step.ctx;
  std::string text = "[autorun]\r\nopen=tse.exe \"" + AutorunStartPage(ctx) + "\"\r\n";
  std::string path = ctx.OutputPath("", "autorun.inf");
  if (step.ShouldWrite(path)) (void)WriteTextFile(path, text);
  // Listed even when the write was skipped or failed, because the text names tse.exe as the
  // program to open.
  ctx.copy_list.push_back(ExtraFile{TemplatePath(ctx.installation_folder, "tse.exe"), "", ""});
}

}  // namespace tamo
