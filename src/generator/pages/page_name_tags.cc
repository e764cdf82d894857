#include "generator/pages/page_name_tags.h"

#include <string>
#include <string_view>

#include "generator/pages/html_escape.h"
#include "generator/pages/name_escape.h"
#include "generator/pages/originals.h"

namespace tamo {

void EncodeNameTagsForPage(TagTable& tags, const BuildContext& ctx) {
  for (Tag t : {Tag::kThumbPath, Tag::kThumbPath2, Tag::kImagePath, Tag::kPicMPath}) {
    tags.Set(t, EncodeUrlPath(tags.Value(t)));
  }
  std::string_view link = tags.Value(Tag::kThumbLink);
  switch (ctx.settings.link_target) {
    case kLinkImagePage:
    case kLinkImage:
      tags.Set(Tag::kThumbLink, EncodeUrlPath(link));
      break;
    case kLinkOriginalImage:
      tags.Set(Tag::kThumbLink, EncodeOriginalLink(link));
      break;
    default:
      break;
  }
  for (Tag t :
       {Tag::kThumbName, Tag::kThumbName2, Tag::kImageName, Tag::kImageNameNoExt, Tag::kPicMName}) {
    tags.Set(t, EscapeHtml(tags.Value(t)));
  }
}

}  // namespace tamo
