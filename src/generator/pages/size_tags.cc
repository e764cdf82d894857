#include "generator/pages/size_tags.h"

#include "generator/pages/relative_link.h"
#include "platform/url_path.h"

namespace tamo {

void SetSizeTags(TagTable& tags, const BuildContext& ctx, const PictureEntry& p,
                 std::string_view from) {
  auto found = ctx.picture_sizes.find(&p);
  if (found == ctx.picture_sizes.end()) {
    tags.Set(Tag::kImageSrcset, "");
    tags.Set(Tag::kThumbSrcset, "");
    return;
  }
  const PictureSizes& sizes = found->second;
  // Names are outside input: encoded, a link holds no space or quote that would end it.
  auto link_in = [&](std::string_view folder) {
    return [from, folder](std::string_view name) {
      return EncodeUrlPath(RelativeLink(name, from, folder));
    };
  };
  auto attribute = [](const std::string& value) {
    return value.empty() ? value : " srcset=\"" + value + "\"";
  };
  tags.Set(Tag::kImageSrcset, attribute(ImageSrcset(sizes, p.image_file, p.image_width,
                                                    link_in(ctx.RoleFolder(kImagesFolder)))));
  tags.Set(Tag::kThumbSrcset,
           attribute(ThumbSrcset(sizes, p.thumbnail_file, link_in(ctx.RoleFolder(kThumbsFolder)))));
}

}  // namespace tamo
