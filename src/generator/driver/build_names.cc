#include "generator/driver/build_names.h"

#include <unordered_set>

#include "document/fixed_text.h"
#include "generator/pages/name_escape.h"
#include "platform/paths.h"

namespace tamo {
namespace {

bool KeepCase(const BuildContext& ctx) { return ctx.settings.keep_case != 0; }

std::string CaseRule(const BuildContext& ctx, std::string name) {
  return KeepCase(ctx) ? name : ToLowerAscii(name);
}

std::string Affixed(const BuildContext& ctx, const FileNaming& naming, std::string_view base) {
  std::string name(TextOf(naming.prefix));
  name.append(base).append(TextOf(naming.suffix)).append(".jpg");
  return CaseRule(ctx, std::move(name));
}

}  // namespace

std::string PageFileName(const BuildContext& ctx, std::string_view base_name) {
  std::string_view ext = TextOf(ctx.settings.page_extension);
  std::string name(base_name);
  name.append(".").append(ext.empty() ? std::string_view("htm") : ext);
  return CaseRule(ctx, std::move(name));
}

std::string ImageFileName(const BuildContext& ctx, std::string_view base_name) {
  return Affixed(ctx, ctx.settings.images, base_name);
}

std::string ThumbnailFileName(const BuildContext& ctx, std::string_view base_name) {
  return Affixed(ctx, ctx.settings.thumbnails, base_name);
}

void AssignBaseNames(BuildContext& ctx) {
  // A name taken by an earlier picture gets the next number appended, until it is free; the
  // taken names are kept in a set (folded unless the case is kept), so that a workspace of
  // thousands of pictures costs no more per picture than a small one.
  const bool fold = !KeepCase(ctx);
  auto key = [fold](const std::string& name) { return fold ? ToLowerAscii(name) : name; };
  std::unordered_set<std::string> taken;
  taken.reserve(ctx.pictures.size());
  for (PictureEntry* picture : ctx.pictures) {
    // A name with bytes that are not UTF-8, or with control characters, cannot be written
    // into a page or sent to a server as it is: those bytes become "_".
    std::string candidate = SafeFileName(StemOf(picture->source_path));
    int n = 2;
    while (taken.contains(key(candidate))) candidate += std::to_string(n++);
    taken.insert(key(candidate));
    picture->base_name = candidate;
    picture->page_file = PageFileName(ctx, candidate);
  }
}

}  // namespace tamo
