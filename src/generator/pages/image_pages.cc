/*
 * Writes the frame-set page and one HTML page per picture by filling a tag table and expanding a
 * template with it. The frame set gets a table of its own, while the image pages reuse the step's
 * table, which the index pages filled before. For each picture the order matters: picture tags,
 * navigation buttons, the arrow groups made from those buttons, the texts expanded against the
 * tags, and last the page template. A template that cannot be read or a page that cannot be
 * written ends the work with an error.
 */
#include "generator/pages/image_pages.h"

#include <algorithm>

#include "document/installation_layout.h"
#include "generator/pages/alt_text.h"
#include "generator/pages/fragments.h"
#include "generator/pages/html_escape.h"
#include "generator/pages/index_pages.h"
#include "generator/pages/name_escape.h"
#include "generator/pages/navigation.h"
#include "generator/pages/originals.h"
#include "generator/pages/page_attributes.h"
#include "generator/pages/page_name_tags.h"
#include "generator/pages/picture_tags.h"
#include "generator/pages/relative_link.h"
#include "generator/pages/script_format.h"
#include "generator/pages/slide_show.h"
#include "generator/tags/expand.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace tamo {

// The link target decides which file counts as the first picture's page: its image page, its image
// or its original. Links are made relative to the output folder, where the frame-set page lies.
void SetFrameSetTags(TagTable& t, const BuildContext& ctx) {
  const AdvancedSettings& s = ctx.settings;
  t.Set(FrameTag::kFirstIndexPage, TextOf(s.index_page));
  t.Set(FrameTag::kFirstIndexPagePath, TextOf(s.index_page));
  std::string path, name;
  // Without pictures these three targets leave both first-picture tags empty.
  const PictureEntry* first = ctx.pictures.empty() ? nullptr : ctx.pictures[0];
  switch (s.link_target) {
    case kLinkImagePage:
      if (first) {
        // The path goes through URL encoding and the name through HTML escaping, because one is a
        // link and the other is page text.
        path = EncodeUrlPath(RelativeLink(first->page_file, "", ctx.RoleFolder(kPagesFolder)));
        name = EscapeHtml(StemOf(first->page_file));
      }
      break;
    case kLinkImage:
      if (first) {
        path = EncodeUrlPath(RelativeLink(first->image_file, "", ctx.RoleFolder(kImagesFolder)));
        name = EscapeHtml(StemOf(first->image_file));
      }
      break;
    case kLinkOriginalImage:
      if (first) {
        path = EncodeOriginalLink(OriginalLink(ctx, *first, ""));
        // The source's own name may hold bytes no page can show.
        name = EscapeHtml(SafeFileName(StemOf(ToForwardSlashes(first->source_path))));
      }
      break;
    // Other link targets have no page to show at the start, so the frame opens blank and the name
    // stays empty.
    default:
      path = "about:blank";
      break;
  }
  t.Set(FrameTag::kFirstImagePagePath, path);
  t.Set(FrameTag::kFirstImagePage, name);
  // The frame must fit the largest thumbnail, so width and height are maximised separately and may
  // come from different pictures.
  int w = 0, h = 0;
  for (const PictureEntry* p : ctx.pictures) {
    w = std::max(w, p->thumbnail_width);
    h = std::max(h, p->thumbnail_height);
  }
  int spacing = s.cell_spacing, padding = s.cell_padding;
  // Each column takes one spacing, two paddings and the thumbnail; one closing spacing and a fixed
  // 45 follow. With spacing 2, padding 3, width 100 and 4 columns: (2 + 6 + 100) * 4 + 2 + 45 =
  // 479.
  t.Set(FrameTag::kIndexFrameWidth,
        std::to_string((spacing + 2 * padding + w) * ctx.columns + spacing + 45));
  t.Set(FrameTag::kIndexFrameHeight,
        std::to_string((spacing + 2 * padding + h) * ctx.rows + spacing + 75));
  t.Set(FrameTag::kGalleryTitle, ctx.title);
}

// A gallery without frames and a path that ShouldWrite declines both count as success.
Status WriteFrameSetPage(PageStep& step) {
  const BuildContext& ctx = step.ctx;
  if (!ctx.frames_used) return Status::Ok();
  TagTable frame_tags = TagTable::FrameSet();
  SetFrameSetTags(frame_tags, ctx);
  std::string path = ctx.OutputPath("", TextOf(ctx.settings.frames_page));
  if (!step.ShouldWrite(path)) return Status::Ok();
  std::string frame_template(TextOf(ctx.settings.frame_template));
  std::string why;
  TemplateFileResult r = ExpandTemplateFile(frame_template, path, frame_tags, kFrameTagCount, &why);
  if (r == TemplateFileResult::kCannotRead) return Error{CannotReadMessage(frame_template, why)};
  if (r == TemplateFileResult::kCannotWrite) return Error{CannotWriteMessage(path, why)};
  return Status::Ok();
}

// Tags that are the same on each page are set once before the loop; the rest are set again for
// each picture.
Status WriteImagePages(PageStep& step, bool preview) {
  BuildContext& ctx = step.ctx;
  TagTable& tags = step.tags;
  const AdvancedSettings& s = ctx.settings;
  if (!ctx.no_image_pages) {
    const std::string_view pages_folder = ctx.RoleFolder(kPagesFolder);
    const std::string_view graphics = ctx.RoleFolder(kGraphicsFolder);
    const NavigationRecord& nav = ctx.image_navigation;
    const int n = ctx.picture_count();
    const int per_page = ctx.rows * ctx.columns;
    const int index_pages = IndexPageCount(n, per_page);
    const std::string image_template(TextOf(s.image_template));
    const TextTemplate& title = s.text_templates[kImagePageTitle];
    const TextTemplate& caption = s.text_templates[kImageCaption];
    const int show = s.slide_show.type;

    // The index pages may have left their rollover preload script in this shared tag.
    tags.Set(Tag::kJsCode, "");
    PageAttributes(tags, ctx, PageKind::kImage);
    const std::string spacer_folder = RelativeLink("", pages_folder, graphics);
    tags.Set(Tag::kNavHome, HomeButton(nav, TextOf(s.home_page)));
    // A missing type 2 script leaves the pages without it.
    std::optional<std::string> script;
    // The script is read once here and filled in for each page below.
    if (show == kSlideShowInImagePages) {
      Result<std::vector<uint8_t>> data = ReadWholeFile(TemplatePath(
          ctx.installation_folder, nav.text_only ? kSlideShow2TextScript : kSlideShow2Script));
      if (data) script.emplace(data->begin(), data->end());
    }

    // The type 2 play button shows the spacer image until its script puts in play or pause,
    // so the spacer must be copied even when no navigation uses spacers.
    if (show == kSlideShowInImagePages && n > 0 && !nav.html[kButtonPlay].empty()) {
      ctx.copy_list.push_back(
          ExtraFile{TemplatePath(ctx.installation_folder, "empty.gif"), "", std::string(graphics)});
    }
    // SetImageNavigation empties the buttons, so the play button has to be set after it, and
    // ArrowGroups has to come after both because it reads the button tags.
    for (int i = 0; i < n; ++i) {
      PictureEntry& p = *ctx.pictures[static_cast<size_t>(i)];
      SetPictureTags(tags, ctx, i, LinkBase::kPagesFolder, s.insert_br != 0);
      EncodeNameTagsForPage(tags, ctx);
      SetImageNavigation(tags, ctx, i, per_page, index_pages, spacer_folder);
      if (show != kSlideShowNone && !nav.html[kButtonPlay].empty()) {
        std::string button, link;
        if (show == kSlideShowSeparatePage) {
          // The fragment is the zero-based picture index: the page of the third picture links to
          // "#2", although its kCurImage is 3.
          link = std::string(TextOf(s.slide_show.page_file)) + "#" + std::to_string(i);
          button = PlayButton(nav, false, PlaySource::kPlayImage, "", false);
        } else {
          // Here the button calls a function in the page itself instead of opening another page.
          link = "javascript:StartStop()";
          button = PlayButton(nav, true, PlaySource::kGiven,
                              RelativeLink("empty.gif", pages_folder, graphics), false);
        }
        tags.Set(Tag::kNavPlay, SubstituteNavLink(button, link));
      }
      ArrowGroups(tags, nav.placement);
      tags.Set(Tag::kCurImage, std::to_string(i + 1));
      ImageBorderTags(tags, ctx);
      // The border lies on both sides: an image 600 wide with a border of 5 needs a cell of 610.
      tags.Set(Tag::kImageCellWidth, std::to_string(p.image_width + 2 * ctx.image_border_width));
      tags.Set(Tag::kImageCellHeight, std::to_string(p.image_height + 2 * ctx.image_border_width));
      // Title, caption and alt text are expanded against the current tag values, so the picture's
      // own tags must already be in place.
      tags.Set(Tag::kImageTitleText, ExpandStyledText(TextOf(title.text), StyleOf(title), tags,
                                                      TextOf(s.font_faces[kImagePageTitleFace])));
      tags.Set(Tag::kImageText, ExpandStyledText(TextOf(caption.text), StyleOf(caption), tags,
                                                 TextOf(s.font_faces[kImageCaptionFace])));
      tags.Set(Tag::kAltImageText,
               PictureAltText(ExpandTags(TextOf(s.image_alt), tags, kBaseTagCount), p.short_caption,
                              i + 1, n));

      // The slide-show script differs from page to page, so the tag's value is kept here and put
      // back once the page is written.
      std::string saved_script(tags.Value(Tag::kJsCode));
      if (script) {
        // The last picture leads back to the first, so the show runs in a circle; a single picture
        // leads to itself.
        const PictureEntry& next = *ctx.pictures[static_cast<size_t>(i + 1 < n ? i + 1 : 0)];
        tags.Set(Tag::kJsCode, SlideShow2Script(*script, ctx, next.page_file));
      }
      std::string path = ctx.OutputPath(pages_folder, p.page_file);
      // Only the writing is skipped when the step declines the path; the loop still goes on to the
      // next picture.
      if (step.ShouldWrite(path)) {
        std::string why;
        TemplateFileResult r =
            ExpandTemplateFile(step.templates, image_template, path, tags, kMainTagCount, &why);
        if (r == TemplateFileResult::kCannotRead)
          return Error{CannotReadMessage(image_template, why)};
        if (r == TemplateFileResult::kCannotWrite) return Error{CannotWriteMessage(path, why)};
      }
      tags.Set(Tag::kJsCode, saved_script);
      // Checked after the page is written: with 12 thumbnails per page the preview stops after i =
      // 11, the twelfth picture.
      if (preview && i + 1 >= per_page) break;
    }
  }
  // Outside the block above, so autorun output is also made when there are no image pages.
  if (s.autorun != kAutorunOff) WriteAutorun(step);
  return Status::Ok();
}

}  // namespace tamo
