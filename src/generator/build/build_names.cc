/*
 * Gives each picture a base name unlike those before it and derives page, image and thumbnail file
 * names from such names. AssignBaseNames has to run before image and thumbnail names are built
 * from base_name.
 */
#include "generator/build/build_names.h"

#include "document/fixed_text.h"
#include "platform/paths.h"

namespace tamo {
namespace {

bool KeepCase(const BuildContext& ctx) { return ctx.settings.keep_case != 0; }

// Applied to the finished name, so prefix, suffix and extension are lowered too.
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
  const bool fold = !KeepCase(ctx);
  // When file names get lowered, names differing just in case would give the same file, so they
  // count as equal.
  auto same = [fold](std::string_view a, std::string_view b) {
    return fold ? EqualsIgnoreCase(a, b) : a == b;
  };
  for (size_t i = 0; i < ctx.pictures.size(); ++i) {
    PictureEntry& picture = *ctx.pictures[i];
    std::string candidate(StemOf(picture.source_path));
    int n = 2;
    // Each rename restarts the scan, because the new name may match one already passed. The number
    // is appended to the current candidate: three pictures with the stem "a" become a, a2 and a23.
    for (size_t j = 0; j < i;) {
      if (same(candidate, ctx.pictures[j]->base_name)) {
        candidate += std::to_string(n++);
        j = 0;
      } else {
        ++j;
      }
    }
    picture.base_name = candidate;
    picture.page_file = PageFileName(ctx, candidate);
  }
}

}  // namespace tamo
