/*
 * Builds a small gallery in a temporary folder, runs the page writers over it and inspects what
 * they leave on disk. SetUp fills the build context first, since the pictures and navigation
 * records made after it read their folders from there. A test that then changes the settings has
 * to run Prepare again before WriteAll, because the table strings are computed from them. WriteAll
 * also copies the files the pages refer to, so the link check can simply look for each target on
 * disk.
 */
#include "page_fixture.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "document/advanced_settings.h"
#include "document/navigation_setup.h"
#include "generator/pages/image_pages.h"
#include "generator/pages/index_pages.h"
#include "generator/pages/picture_tags.h"
#include "generator/pages/relative_link.h"
#include "generator/pages/slide_show.h"
#include "platform/file_io.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

// GIF logical screen size; the staged buttons are GIFs.
bool GifSize(const std::string& path, int* w, int* h) {
  std::ifstream f(path, std::ios::binary);
  unsigned char b[10] = {};
  // Ten bytes reach to the end of the two sizes, which are stored low byte first: 0x2C 0x01 gives
  // 44 + 256 = 300. On failure the outputs stay untouched.
  if (!f.read(reinterpret_cast<char*>(b), 10) || b[0] != 'G') return false;
  *w = b[6] | (b[7] << 8);
  *h = b[8] | (b[9] << 8);
  return true;
}

// The file a link names, read as a browser does: character references first, then the
// query and fragment cut off, then percent-decoding.
std::string LinkTarget(std::string link) {
  static constexpr std::pair<std::string_view, char> kRefs[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string text;
  // One pass, so text that a replacement produces is not decoded again: "&amp;lt;" gives "&lt;",
  // not "<".
  for (size_t i = 0; i < link.size(); ++i) {
    bool replaced = false;
    for (auto [ref, c] : kRefs) {
      if (std::string_view(link).substr(i).starts_with(ref)) {
        text.push_back(c);
        i += ref.size() - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) text.push_back(link[i]);
  }
  // Cutting before the references are decoded would stop at the "#" of "&#39;"; cutting after the
  // percent-decoding would stop at a "%23" that belongs to the file name.
  text = text.substr(0, text.find_first_of("?#"));
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A "%" without two hex digits after it stays as it is; "a%20b" becomes "a b", while "50%" is
    // unchanged.
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

void Touch(const std::string& path, size_t bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

}  // namespace

void PageFixture::SetUp() {
  Result<std::string> dir = MakePrivateTempFolder("tamo-pages-");
  ASSERT_TRUE(dir.ok());
  dir_ = *dir;
  out_ = dir_ + "/out/";
  fs::create_directories(out_);
  ctx_.installation_folder = TAMO_STAGE_DIR;
  ctx_.output_folder = out_;
  ctx_.settings = CopyAdvancedSettingsForBuild(FactoryAdvancedSettings(TAMO_STAGE_DIR));
  ctx_.title = "Summer";
  ctx_.image_border_color = "#336699";
  ctx_.image_border_width = 3;
  tags_.ResetValues();
  MakePictures(5);
  Prepare();
}

void PageFixture::TearDown() { fs::remove_all(dir_); }

void PageFixture::MakePictures(int count, int thumb_width, int thumb_height) {
  std::vector<std::string> bases;
  for (int i = 0; i < count; ++i) bases.push_back("p" + std::to_string(i));
  MakeNamedPictures(bases, thumb_width, thumb_height);
}

void PageFixture::MakeNamedPictures(const std::vector<std::string>& bases, int thumb_width,
                                    int thumb_height) {
  // The fixture owns the entries and the context only points at them, so both lists are emptied
  // together. Files of earlier pictures stay on disk.
  pictures_.clear();
  ctx_.pictures.clear();
  // The role folders, as the build driver creates them before the pages.
  for (FolderRoleIndex role : {kImagesFolder, kThumbsFolder, kPagesFolder, kGraphicsFolder}) {
    fs::create_directories(out_ + std::string(ctx_.RoleFolder(role)));
  }
  for (const std::string& base : bases) {
    auto p = std::make_unique<PictureEntry>();
    p->source_path = dir_ + "/src/" + base + ".jpg";
    p->base_name = base;
    p->page_file = base + ".htm";
    p->image_file = base + ".jpg";
    p->thumbnail_file = base + "_s.jpg";
    p->image_width = 640;
    p->image_height = 480;
    p->thumbnail_width = thumb_width;
    p->thumbnail_height = thumb_height;
    p->short_caption = "Short " + base;
    p->long_caption = "Long " + base;
    Touch(ctx_.OutputPath(ctx_.RoleFolder(kImagesFolder), p->image_file), 3000);
    Touch(ctx_.OutputPath(ctx_.RoleFolder(kThumbsFolder), p->thumbnail_file), 100);
    // No field of the entry names this second thumbnail; with the file present, a page that links
    // to it passes the link check.
    Touch(ctx_.OutputPath(ctx_.RoleFolder(kThumbsFolder), base + "_s2.jpg"), 100);
    // The pointer is taken before the move, which leaves p null. The entry itself keeps its
    // address when pictures_ grows.
    ctx_.pictures.push_back(p.get());
    pictures_.push_back(std::move(p));
  }
}

void PageFixture::Prepare() {
  NavigationSetup setup = DefaultNavigationSetup(TAMO_STAGE_DIR);
  ctx_.copy_list.clear();
  std::string graphics(ctx_.RoleFolder(kGraphicsFolder));
  // An empty folder gets no slash, as "/" alone would make the links start at the root.
  std::string index_prefix = graphics.empty() ? "" : graphics + "/";
  std::string image_prefix = RelativeLink("", ctx_.RoleFolder(kPagesFolder), graphics);
  if (!image_prefix.empty()) image_prefix += "/";
  ctx_.index_navigation =
      PrepareNavigationRecord(setup, index_prefix, graphics, ctx_.copy_list, GifSize);
  ctx_.image_navigation =
      PrepareNavigationRecord(setup, image_prefix, graphics, ctx_.copy_list, GifSize);
  ctx_.table_strings = MakeTableStrings(ctx_.settings);
}

Status PageFixture::WriteAll(bool preview) {
  int type = ctx_.settings.slide_show.type;
  bool saved_no_pages = ctx_.no_image_pages;
  // A slide show inside the image pages needs those pages, so the switch is overridden before the
  // tags are set and restored below, even when a step fails.
  if (type == kSlideShowInImagePages) ctx_.no_image_pages = false;
  SetGalleryTags(tags_, ctx_);
  // After the first failure the later steps are skipped and its status is returned; the copying
  // still runs.
  Status st = WriteFrameSetPage(step_);
  if (st) st = WriteIndexPages(step_, preview);
  if (st) st = WriteImagePages(step_, preview);
  if (st && type == kSlideShowSeparatePage) st = WriteSlideShowPage(step_);
  ctx_.no_image_pages = saved_no_pages;
  for (const ExtraFile& e : ctx_.copy_list) {
    fs::path src(e.source);
    if (e.source.empty() || !fs::exists(src)) continue;
    // A target name carries no extension: source "next.gif" with target name "fwd" is copied to
    // "fwd.gif".
    std::string name = e.target_name.empty() ? src.stem().string() : e.target_name;
    fs::path target = fs::path(out_) / e.target_subfolder / (name + src.extension().string());
    fs::create_directories(target.parent_path());
    // Overwriting lets a test call WriteAll repeatedly; without it an existing target would throw.
    fs::copy_file(src, target, fs::copy_options::overwrite_existing);
  }
  return st;
}

// A missing file reads as an empty string, for which BrokenLinks and UnexpandedTags report
// nothing; Exists tells the two cases apart.
std::string PageFixture::Read(const std::string& relative) const {
  std::ifstream f(out_ + relative, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool PageFixture::Exists(const std::string& relative) const { return fs::exists(out_ + relative); }

std::vector<std::string> PageFixture::HtmlFiles() const {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(out_)) {
    if (e.path().extension() == ".htm") {
      files.push_back(fs::relative(e.path(), out_).string());
    }
  }
  // Directory iteration has no specified order, so sorting makes the list comparable.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> PageFixture::BrokenLinks(const std::string& relative) const {
  std::vector<std::string> broken;
  std::string html = Read(relative);
  // Links are resolved from the page's own folder, not from the output folder.
  fs::path base = fs::path(out_ + relative).parent_path();
  static const std::regex kLink("(?:href|src)=\"([^\"]*)\"", std::regex::icase);
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kLink);
       it != std::sregex_iterator(); ++it) {
    std::string link = (*it)[1].str();
    if (link.empty() || link[0] == '#' || link.starts_with("javascript:") ||
        link.starts_with("data:") || link == "about:blank" ||
        link.find("://") != std::string::npos) {
      continue;
    }
    std::string file = LinkTarget(link);
    // The link is reported as written in the page, before decoding, and once for each occurrence.
    if (!fs::exists(base / file)) broken.push_back(link);
  }
  return broken;
}

std::vector<std::string> PageFixture::UnexpandedTags(const std::string& relative) const {
  std::vector<std::string> left;
  std::string html = Read(relative);
  static const std::regex kTag("%(tamo|exif|iptc)[A-Za-z0-9_ ]*%", std::regex::icase);
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kTag); it != std::sregex_iterator();
       ++it) {
    left.push_back(it->str());
  }
  return left;
}

}  // namespace tamo
