/*
 * Decides whether the first, previous, next and last buttons become a link, a plain button, a
 * spacer or nothing, and stores their HTML in the tag table. Steps turns a position and a count
 * into four decisions with target positions, the two Set functions turn the targets into
 * addresses, and Button renders the decisions. ArrowGroups reads the button tags back from the
 * table, so it has to run after they and the home tag are set.
 */
#include "generator/pages/navigation.h"

#include <string>

#include "generator/pages/fragments.h"
#include "generator/pages/name_escape.h"
#include "generator/pages/relative_link.h"

namespace tamo {
namespace {

enum class Show { kEmpty, kSpacer, kPlain, kLink };

std::string Button(const NavigationRecord& rec, int k, Show show, std::string_view link,
                   std::string_view spacer_folder) {
  switch (show) {
    case Show::kEmpty:
      return {};
    case Show::kSpacer:
      return Spacer(spacer_folder, rec.width[k], rec.height[k], rec.text_only, rec.html[k]);
    case Show::kPlain:
      return LinkOrPlain(rec.html[k], false, link);
    case Show::kLink:
      return LinkOrPlain(rec.html[k], true, link);
  }
  return {};
}

// How a button without a target shows in a mode; `loops` for prev and next, which link round
// in loop mode when there is more than one page.
Show WithoutTarget(InapplicableButtonMode mode, bool loops, int count) {
  switch (mode) {
    case kInapplicableHide:
      return Show::kEmpty;
    case kInapplicableSpacers:
      return Show::kSpacer;
    case kInapplicableLoop:
      // With a single page the wrap-around target would be the page itself, so prev and next turn
      // plain; first and last pass `loops` as false and are plain here too.
      return loops && count > 1 ? Show::kLink : Show::kPlain;
    case kInapplicableShowAll:
      return Show::kPlain;
  }
  return Show::kPlain;
}

// The four first/prev/next/last decisions for position `at` of `count`, with their targets.
struct Step {
  int button;
  Show show;
  int target;
};

// Targets stay within 0 to count - 1 as long as `at` does. With count 5, position 0 gives previous
// the target 4 and position 4 gives next the target 0; in loop mode these become links. With count
// 1 the position is both first and last, so all four decisions come from WithoutTarget.
std::array<Step, 4> Steps(InapplicableButtonMode mode, int at, int count) {
  bool first_pos = at == 0;
  bool last_pos = at == count - 1;
  return {{
      {kButtonFirst, first_pos ? WithoutTarget(mode, false, count) : Show::kLink, 0},
      {kButtonPrevious, first_pos ? WithoutTarget(mode, true, count) : Show::kLink,
       first_pos ? count - 1 : at - 1},
      {kButtonNext, last_pos ? WithoutTarget(mode, true, count) : Show::kLink,
       last_pos ? 0 : at + 1},
      {kButtonLast, last_pos ? WithoutTarget(mode, false, count) : Show::kLink, count - 1},
  }};
}

// Indexed with Step::button, so the order has to match the button constants. The home tag is not
// in the list and survives the clearing in the Set functions.
constexpr Tag kButtonTags[] = {Tag::kNavFirst, Tag::kNavLeft, Tag::kNavUp,
                               Tag::kNavRight, Tag::kNavLast, Tag::kNavPlay};
constexpr Tag kTargetTags[] = {Tag::kFirstImage, Tag::kPrevImage, Tag::kIndexPage, Tag::kNextImage,
                               Tag::kLastImage};

}  // namespace

std::string HomeButton(const NavigationRecord& record, std::string_view home_url) {
  if (home_url.empty()) return {};
  return LinkOrPlain(record.html[kButtonHome], true, home_url);
}

void SetIndexNavigation(TagTable& tags, const NavigationRecord& rec, int page, int page_count,
                        std::string_view main_index, std::string_view spacer_folder) {
  // Steps covers four of these six tags; without this, up and play would keep what the table held
  // before.
  for (Tag t : kButtonTags) tags.Set(t, "");
  for (const Step& s : Steps(rec.mode, page, page_count)) {
    std::string link = IndexPageFile(s.target, page_count, main_index);
    tags.Set(kButtonTags[s.button], Button(rec, s.button, s.show, link, spacer_folder));
  }
}

void SetImageNavigation(TagTable& tags, const BuildContext& ctx, int index, int thumbnails_per_page,
                        int index_page_count, std::string_view spacer_folder) {
  const NavigationRecord& rec = ctx.image_navigation;
  for (Tag t : kButtonTags) tags.Set(t, "");
  for (Tag t : kTargetTags) tags.Set(t, "#");
  for (const Step& s : Steps(rec.mode, index, ctx.picture_count())) {
    std::string link = EncodeUrlPath(ctx.pictures[static_cast<size_t>(s.target)]->page_file);
    tags.Set(kButtonTags[s.button], Button(rec, s.button, s.show, link, spacer_folder));
    // A plain button stores its target too: in show-all mode the first of 5 pictures gets the page
    // at position 4 as its previous target. Hidden buttons and spacers leave "#".
    if (s.show == Show::kLink || s.show == Show::kPlain) tags.Set(kTargetTags[s.button], link);
  }
  if (!ctx.frames_used) {
    // Integer division finds the index page, counted from 0: with 12 thumbnails per page, picture
    // 25 is on page 2.
    std::string index_file = IndexPageFile(index / thumbnails_per_page, index_page_count,
                                           TextOf(ctx.settings.index_page));
    std::string link = RelativeLink(index_file, ctx.RoleFolder(kPagesFolder), "");
    tags.Set(Tag::kNavUp, LinkOrPlain(rec.html[kButtonUp], true, link));
    tags.Set(Tag::kIndexPage, link);
  }
}

void ArrowGroups(TagTable& tags, int placement) {
  auto v = [&](Tag t) { return std::string(tags.Value(t)); };
  std::string home = v(Tag::kNavHome), play = v(Tag::kNavPlay), first = v(Tag::kNavFirst),
              prev = v(Tag::kNavLeft), up = v(Tag::kNavUp), next = v(Tag::kNavRight),
              last = v(Tag::kNavLast);
  // Empty buttons keep their separators, so with no button set this is six spaces, not an empty
  // string.
  std::string all =
      home + " " + play + " " + first + " " + prev + " " + up + " " + next + " " + last;
  std::string upper, down, left, right;
  switch (placement) {
    case kPlacementTop:
      upper = all;
      break;
    case kPlacementBottom:
      down = all;
      break;
    case kPlacementTopAndBottom:
      upper = down = all;
      break;
    case kPlacementAround:
      upper = home + " " + play + " " + up;
      left = first + " " + prev;
      right = next + " " + last;
      break;
    default:
      break;
  }
  // The position groups are written even when empty, so none keeps the arrows of an earlier page;
  // an unknown placement fills just kAllArrows.
  tags.Set(Tag::kUpperArrows, upper);
  tags.Set(Tag::kDownArrows, down);
  tags.Set(Tag::kLeftArrows, left);
  tags.Set(Tag::kRightArrows, right);
  tags.Set(Tag::kAllArrows, all);
}

}  // namespace tamo
