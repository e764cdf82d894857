// The factory settings and every shipped style give readable pages: each text colour against
// the background it is drawn on, as a build prepares them, has a contrast of at least 4.5 : 1
// (relative luminance of sRGB colours).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/build_options.h"
#include "document/fixed_text.h"
#include "document/storage/document_file.h"
#include "document/storage/styles.h"

namespace tamo {
namespace {

const std::string kStage = TAMO_STAGE_DIR;

double Channel(unsigned value) {
  double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The relative luminance of "#RRGGBB"; -1 for anything else.
double Luminance(std::string_view color) {
  if (color.size() != 7 || color[0] != '#') return -1;
  char* end = nullptr;
  const std::string digits(color.substr(1));
  const unsigned long rgb = std::strtoul(digits.c_str(), &end, 16);
  if (*end != '\0') return -1;
  return 0.2126 * Channel((rgb >> 16) & 0xFF) + 0.7152 * Channel((rgb >> 8) & 0xFF) +
         0.0722 * Channel(rgb & 0xFF);
}

double Contrast(std::string_view a, std::string_view b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ContrastTest, KnownRatios) {
  EXPECT_NEAR(Contrast("#000000", "#FFFFFF"), 21, 1e-9);
  EXPECT_NEAR(Contrast("#FFFFFF", "#FFFFFF"), 1, 1e-9);
  EXPECT_NEAR(Contrast("#777777", "#FFFFFF"), 4.48, 0.01);
  EXPECT_NEAR(Contrast("#0000FF", "#FFFFFF"), 8.59, 0.01);
}

struct Shipped {
  std::string name;
  std::string path;
};

std::vector<Shipped> ShippedSettings() {
  std::vector<Shipped> all = {{"fd.gs", kStage + "/fd.gs"}, {"default.gs", kStage + "/default.gs"}};
  for (const StyleEntry& s : ListStyles(kStage, "/nonexistent-user-folder")) {
    all.push_back({"style " + s.name, s.path});
  }
  return all;
}

TEST(ShippedColorsTest, EveryTextReadsOnItsBackground) {
  const std::vector<Shipped> shipped = ShippedSettings();
  ASSERT_GE(shipped.size(), 9u);
  for (const Shipped& file : shipped) {
    SCOPED_TRACE(file.name);
    auto doc = GalleryDocument::Create(kStage, "/out");
    ASSERT_TRUE(doc.ok());
    auto report = LoadDocument(**doc, file.path, DocumentKind::kSettings);
    ASSERT_TRUE(report.ok()) << report.error().message;
    cli::CliGallery gallery(std::move(doc).value());
    BuildContext ctx;
    ASSERT_TRUE(gallery.Prepare(ctx).ok());
    const AdvancedSettings& s = ctx.settings;
    // The shipped looks draw on plain colours; a background picture would need its own look.
    ASSERT_FALSE(s.use_background_image);
    ASSERT_TRUE(ctx.image_background_image.empty());

    // A page without a colour of its own is the browser's white with black text.
    auto or_default = [](std::string_view c, std::string_view d) { return c.empty() ? d : c; };
    const std::string_view index_page = or_default(TextOf(s.page_color), "#FFFFFF");
    const std::string_view table = or_default(TextOf(s.table_color), index_page);
    const std::string_view image_page = or_default(ctx.image_background_color, "#FFFFFF");
    const bool page_colors = s.default_page_colors == 0;
    const std::string_view index_text =
        page_colors ? TextOf(s.index_colors[kTextColor]) : std::string_view("#000000");
    const std::string_view image_text =
        page_colors ? TextOf(s.image_colors[kTextColor]) : std::string_view("#000000");

    struct Pair {
      const char* what;
      std::string_view text;
      std::string_view background;
    };
    std::vector<Pair> pairs = {
        {"gallery title", TextOf(s.text_templates[kTitleText].color), index_page},
        {"thumbnail caption", TextOf(s.text_templates[kThumbnailCaption].color), table},
        {"image caption", TextOf(s.text_templates[kImageCaption].color), image_page},
        {"image page title", TextOf(s.text_templates[kImagePageTitle].color), image_page},
        {"index page text", index_text, index_page},
        {"image page text", image_text, image_page},
    };
    if (page_colors) {
      const char* kLinks[] = {"", "link", "visited link", "active link"};
      for (int c = kLinkColor; c <= kActiveLinkColor; ++c) {
        pairs.push_back({kLinks[c], TextOf(s.index_colors[c]), index_page});
        pairs.push_back({kLinks[c], TextOf(s.image_colors[c]), image_page});
      }
    }
    for (Pair p : pairs) {
      // A template without a colour of its own takes the page's text colour.
      if (p.text.empty()) p.text = p.background == image_page ? image_text : index_text;
      ASSERT_GE(Luminance(p.text), 0) << p.what << " " << p.text;
      ASSERT_GE(Luminance(p.background), 0) << p.what << " on " << p.background;
      EXPECT_GE(Contrast(p.text, p.background), 4.5)
          << p.what << ": " << p.text << " on " << p.background;
    }
  }
}

}  // namespace
}  // namespace tamo
