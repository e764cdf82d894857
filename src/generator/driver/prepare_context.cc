#include "generator/driver/prepare_context.h"

#include <algorithm>

#include "document/advanced_settings.h"
#include "document/fixed_text.h"
#include "document/html_color.h"
#include "document/installation_layout.h"
#include "generator/pages/navigation_record.h"
#include "generator/pages/relative_link.h"
#include "generator/pages/table_strings.h"
#include "imaging/decode/image_loader.h"
#include "platform/paths.h"

namespace tamo {
namespace {

bool ReadImageSize(const std::string& path, int* width, int* height) {
  return LoadImageFile(path, {}, width, height) == kLoadOk;
}

constexpr const char* kFrameTemplates[] = {"", "t_frame_lf.htm", "t_frame_tf.htm",
                                           "t_frame_bf.htm"};

}  // namespace

Status PrepareBuildContext(Workspace& workspace, const ImagePageValues& image,
                           const EffectSettings& effects, BuildContext& ctx) {
  ctx = BuildContext{};
  ctx.settings = CopyAdvancedSettingsForBuild(workspace.advanced());
  AdvancedSettings& s = ctx.settings;
  ctx.installation_folder = workspace.installation_folder();

  // The thumbnail background goes into the table colour, or becomes the page colour.
  std::string thumb_background = HtmlColor(effects.normal.background_color);
  if (s.use_table_color) {
    SetText(s.table_color, thumb_background);
  } else {
    SetText(s.table_color, "");
    SetText(s.page_color, thumb_background);
  }

  ctx.title = workspace.title();
  const GalleryLayout& layout = workspace.layout();
  // Hostile files may hold a zero-sized table; a build needs at least one cell.
  ctx.rows = std::max(1, layout.rows);
  ctx.columns = std::max(1, layout.columns);
  ctx.gallery_type = layout.gallery_type >= 0 && layout.gallery_type <= 3 ? layout.gallery_type : 0;
  ctx.frames_used = ctx.gallery_type != kGalleryTable;
  if (ctx.frames_used) {
    // The frame sets come with the installation, whichever index template the user chose.
    std::string path = TemplatePath(ctx.installation_folder, kFrameTemplates[ctx.gallery_type]);
    if (!SetText(s.frame_template, path)) return Error{"template path too long: " + path};
  }

  std::string graphics(ctx.RoleFolder(kGraphicsFolder));
  std::string index_prefix = graphics.empty() ? std::string() : graphics + "/";
  ctx.index_navigation = PrepareNavigationRecord(layout.navigation, index_prefix, graphics,
                                                 ctx.copy_list, ReadImageSize);

  ctx.image_background_image = image.use_background_image ? image.background_image : "";
  ctx.image_background_color = image.use_background_color ? HtmlColor(image.background_color) : "";
  ctx.image_border_color = HtmlColor(image.border_color);
  ctx.image_border_width = image.border ? image.border_width : 0;
  ctx.image_width = image.width_bound;
  ctx.image_height = image.height_bound;
  ctx.image_quality = image.quality;
  // Only thumbnails that link to image pages, or a slide show inside them, need image pages.
  ctx.no_image_pages =
      s.link_target != kLinkImagePage && s.slide_show.type != kSlideShowInImagePages;
  std::string to_graphics = RelativeLink("", ctx.RoleFolder(kPagesFolder), graphics);
  // Both in the output folder: the buttons sit beside the pages, no prefix at all.
  std::string image_prefix = to_graphics.empty() ? std::string() : to_graphics + "/";
  ctx.image_navigation = PrepareNavigationRecord(*image.navigation, image_prefix, graphics,
                                                 ctx.copy_list, ReadImageSize);

  ctx.rollover_enabled = effects.rollover != 0;
  ctx.custom_text_count = workspace.custom_text_count();
  ctx.table_strings = MakeTableStrings(s);

  ctx.pictures = workspace.pictures().EntryPointers();

  ctx.output_folder = ToForwardSlashes(workspace.output_folder());
  if (ctx.output_folder.empty() || ctx.output_folder.back() != '/') ctx.output_folder += '/';
  return Status::Ok();
}

}  // namespace tamo
