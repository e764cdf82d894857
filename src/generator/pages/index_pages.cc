/*
 * Writes the index pages by building a thumbnail table for each one and expanding the index
 * template around it. WriteIndexPages sets the page-wide tags, asks BuildThumbnailTable for the
 * table, stores that in a tag and then adds the navigation. Both functions work on the step's one
 * tag table, so building a table leaves the tags of its last picture set when the page template is
 * expanded. Files that the pages need are added to the context's copy list and not copied here.
 */
#include "generator/pages/index_pages.h"

#include "document/installation_layout.h"
#include "generator/pages/alt_text.h"
#include "generator/pages/fragments.h"
#include "generator/pages/name_escape.h"
#include "generator/pages/navigation.h"
#include "generator/pages/page_attributes.h"
#include "generator/pages/page_name_tags.h"
#include "generator/pages/picture_tags.h"
#include "generator/pages/relative_link.h"
#include "generator/tags/expand.h"
#include "platform/file_io.h"

namespace tamo {
namespace {

// The result starts with a space so that it can follow directly on another attribute. It is empty
// when the thumbnail has no link: link target "nothing", or a custom link that this picture lacks.
std::string TargetFrame(const BuildContext& ctx, const PictureEntry& p) {
  if (!ctx.frames_used) return {};
  int target = ctx.settings.link_target;
  if (target == kLinkNothing || (target == kLinkCustom && p.custom_link.empty())) return {};
  return " TARGET=\"ImageFrame\"";
}

}  // namespace

// Rounds up: 25 pictures at 12 per page give 36 / 12 = 3 pages, and 24 give 35 / 12 = 2.
int IndexPageCount(int pictures, int per_page) {
  return pictures <= 0 ? 0 : (pictures + per_page - 1) / per_page;
}

// The item template comes from the table strings when they carry one, else from its file, which is
// then read again for each page. A failed read returns before anything is appended.
Status BuildThumbnailTable(PageStep& step, int first, std::string& out) {
  BuildContext& ctx = step.ctx;
  TagTable& tags = step.tags;
  const AdvancedSettings& s = ctx.settings;
  std::string file_text;
  // A view into either the context or file_text, so file_text is declared outside the branch to
  // outlive the loops.
  std::string_view item;
  if (ctx.table_strings.item_template) {
    item = *ctx.table_strings.item_template;
  } else {
    std::string path(TextOf(s.item_template));
    Result<std::vector<uint8_t>> data = ReadWholeFile(path);
    if (!data) return Error{CannotReadMessage(path, ReasonOf(data.error().message, path))};
    file_text.assign(data->begin(), data->end());
    item = file_text;
  }
  const TableStrings& ts = ctx.table_strings;
  const int n = ctx.picture_count();
  const TextTemplate& caption = s.text_templates[kThumbnailCaption];
  out += ts.table_open;
  int a = first;
  // Both loops also stop when the pictures run out, and missing cells are not filled up. With 14
  // pictures in 3 rows of 4, the page starting at 12 gets one row of two cells.
  for (int row = 0; row < ctx.rows && a < n; ++row) {
    out += ts.row_open;
    for (int col = 0; col < ctx.columns && a < n; ++col, ++a) {
      const PictureEntry& p = *ctx.pictures[static_cast<size_t>(a)];
      // The picture's tags come first because the caption, alt text and rollover code below are
      // made from them.
      SetPictureTags(tags, ctx, a, LinkBase::kOutputFolder, s.insert_br != 0);
      EncodeNameTagsForPage(tags, ctx);
      tags.Set(Tag::kCurImage, std::to_string(a + 1));
      tags.Set(Tag::kTargetFrame, TargetFrame(ctx, p));
      tags.Set(Tag::kThumbTitle, ExpandStyledText(TextOf(caption.text), StyleOf(caption), tags,
                                                  TextOf(s.font_faces[kThumbnailCaptionFace])));
      tags.Set(Tag::kAltThumbText,
               PictureAltText(ExpandTags(TextOf(s.thumbnail_alt), tags, kBaseTagCount),
                              p.short_caption, a + 1, n));
      tags.Set(Tag::kRolloverCode, ctx.rollover_enabled ? RolloverCode(tags, p) : std::string());
      out += ts.before_cell;
      ExpandTags(item, tags, kMainTagCount, out);
      out += ts.after_cell;
    }
    out += ts.row_close;
  }
  out += ts.table_close;
  return Status::Ok();
}

// Without pictures the page count is 0, so no page is written and the result is still Ok.
Status WriteIndexPages(PageStep& step, bool preview) {
  BuildContext& ctx = step.ctx;
  TagTable& tags = step.tags;
  const AdvancedSettings& s = ctx.settings;
  std::string_view graphics = ctx.RoleFolder(kGraphicsFolder);
  // One copy entry serves both page kinds, since their spacers come from the same graphics folder.
  if (ctx.index_navigation.mode == kInapplicableSpacers ||
      ctx.image_navigation.mode == kInapplicableSpacers) {
    ctx.copy_list.push_back(
        ExtraFile{TemplatePath(ctx.installation_folder, "empty.gif"), "", std::string(graphics)});
  }
  const int per_page = ctx.rows * ctx.columns;
  const int pages = IndexPageCount(ctx.picture_count(), per_page);
  const std::string_view main_index = TextOf(s.index_page);
  const TextTemplate& title = s.text_templates[kTitleText];
  const NavigationRecord& nav = ctx.index_navigation;
  const std::string index_template(TextOf(s.index_template));

  PageAttributes(tags, ctx, PageKind::kIndex);
  tags.Set(Tag::kIndexTotal, std::to_string(pages));
  std::string table;
  for (int p = 0; p < pages; ++p) {
    tags.Set(Tag::kIndexCur, std::to_string(p + 1));
    // Expanded for each page, after kIndexCur is set, so that a title can follow the page number.
    tags.Set(Tag::kTitleText, ExpandStyledText(TextOf(title.text), StyleOf(title), tags,
                                               TextOf(s.font_faces[kTitleFace])));
    tags.Set(Tag::kJsCode, ctx.rollover_enabled ? PreloadScript(ctx, p) : std::string());
    table.clear();
    if (Status st = BuildThumbnailTable(step, p * per_page, table); !st) return st;
    tags.Set(Tag::kIndexTable, table);

    // This empties the buttons, so home and play are set after it, and ArrowGroups collects them
    // last.
    SetIndexNavigation(tags, nav, p, pages, main_index, graphics);
    tags.Set(Tag::kNavHome, HomeButton(nav, TextOf(s.home_page)));
    int show = s.slide_show.type;
    if (show != kSlideShowNone && !nav.html[kButtonPlay].empty()) {
      std::string link;
      if (show == kSlideShowSeparatePage) {
        // The fragment is the index of the page's first picture: with 12 per page, the second
        // index page starts the show at "#12".
        link = RelativeLink(TextOf(s.slide_show.page_file), "", ctx.RoleFolder(kPagesFolder)) +
               "#" + std::to_string(p * per_page);
      } else {
        // In range because p < pages means that p * per_page is below the picture count.
        const PictureEntry& first = *ctx.pictures[static_cast<size_t>(p * per_page)];
        // The fragment is added after encoding so that its "#" stays a separator and does not
        // become part of the path.
        link =
            EncodeUrlPath(RelativeLink(first.page_file, "", ctx.RoleFolder(kPagesFolder))) + "#1";
      }
      std::string button = PlayButton(nav, false, PlaySource::kPlayImage, "", ctx.frames_used);
      tags.Set(Tag::kNavPlay, SubstituteNavLink(button, link));
    }
    ArrowGroups(tags, nav.placement);

    std::string path = ctx.OutputPath("", IndexPageFile(p, pages, main_index));
    if (step.ShouldWrite(path)) {
      std::string why;
      TemplateFileResult r =
          ExpandTemplateFile(step.templates, index_template, path, tags, kMainTagCount, &why);
      if (r == TemplateFileResult::kCannotRead)
        return Error{CannotReadMessage(index_template, why)};
      if (r == TemplateFileResult::kCannotWrite) return Error{CannotWriteMessage(path, why)};
    }
    // The page count is still that of the whole gallery, so the preview's navigation looks as in a
    // full build.
    if (preview) break;
  }
  return Status::Ok();
}

}  // namespace tamo
