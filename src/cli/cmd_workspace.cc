// The workspace commands of tamo-cli: new, add, show, set, caption, styles and relocate. Each
// loads the workspace file, changes it in memory and saves it atomically only when every
// change succeeded, so a bad argument never leaves a half-changed file.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/option_parser.h"
#include "cli/picture_scan.h"
#include "cli/progress_bar.h"
#include "cli/stored_preferences.h"
#include "cli/text_output.h"
#include "document/preferences_store.h"
#include "document/relocate_pictures.h"
#include "document/storage/document_file.h"
#include "document/storage/settings_keys.h"
#include "document/storage/styles.h"
#include "platform/folders.h"
#include "platform/paths.h"

namespace tamo::cli {
namespace {

namespace fs = std::filesystem;

constexpr char kNewHelp[] =
    "Usage: tamo-cli new WORKSPACE.gw [--style NAME] [-r] [--force] [PICTURE|FOLDER ...]\n"
    "Create a workspace with the default settings (or a style's) and the given pictures;\n"
    "folders add their pictures in name order.\n\n"
    "  --style NAME   start from this style (see 'tamo-cli styles')\n"
    "  -r, --recursive  take pictures from sub-folders too\n"
    "  --force        replace an existing file\n";
constexpr char kAddHelp[] =
    "Usage: tamo-cli add WORKSPACE.gw [-r] PICTURE|FOLDER ...\n"
    "Add pictures to a workspace; pictures already in it are not added twice.\n\n"
    "  -r, --recursive  take pictures from sub-folders too\n";
constexpr char kShowHelp[] =
    "Usage: tamo-cli show WORKSPACE.gw [--json]\n"
    "Print every setting by name and the pictures with captions, rotation, crop, link and\n"
    "custom texts. A settings file (.gs, such as a style) shows its settings.\n";
constexpr char kSetHelp[] =
    "Usage: tamo-cli set WORKSPACE.gw KEY=VALUE ...\n"
    "Change settings of a workspace or a settings file (.gs); nothing is saved unless every\n"
    "KEY=VALUE is valid. The preferences.* keys are not kept in files: see 'tamo-cli prefs'.\n"
    "'tamo-cli build --set-list' lists the keys.\n";
// The range 1-20 is written out here and in RunCaption's error message, while the check itself
// uses kMaxCustomTexts; all three have to change together.
constexpr char kCaptionHelp[] =
    "Usage: tamo-cli caption WORKSPACE.gw PICTURE [--short TEXT] [--long TEXT] [--link URL]\n"
    "                        [--text N=TEXT]\n"
    "Set a picture's captions, link or custom text N (1-20). PICTURE is its path, its file\n"
    "name when only one picture has it, or its number in the gallery (1 is the first).\n";
constexpr char kStylesHelp[] =
    "Usage: tamo-cli styles\n"
    "List the styles (your saved ones, then the installed ones): name, file and preview.\n";
constexpr char kRelocateHelp[] =
    "Usage: tamo-cli relocate WORKSPACE.gw OLD_PREFIX NEW_PREFIX\n"
    "Move the pictures below OLD_PREFIX to NEW_PREFIX, for pictures that moved or workspaces\n"
    "made on another computer. OLD_PREFIX may be a Windows path such as C:\\Photos.\n";

int Help(const char* text) {
  std::fputs(text, stdout);
  return 0;
}

std::unique_ptr<GalleryDocument> NewDocument() {
  auto doc = GalleryDocument::Create(InstallationFolder(), DefaultOutputFolder());
  if (!doc.ok()) {
    PrintError(doc.error().message);
    return nullptr;
  }
  return std::move(doc).value();
}

// Settings files (".gs": styles, default settings) open and save without the workspace part.
DocumentKind KindOf(const std::string& path) {
  // The extension alone decides, for loading and saving alike: a path without the settings
  // extension counts as a workspace, whatever the file holds.
  return HasExtension(path, kSettingsExtension) ? DocumentKind::kSettings
                                                : DocumentKind::kWorkspace;
}

// Loads the file into a document from NewDocument and returns null after printing any error, so
// callers only choose the exit code. Warnings are printed too, but the document is still returned.
std::unique_ptr<GalleryDocument> OpenWorkspace(const std::string& path) {
  auto doc = NewDocument();
  if (!doc) return nullptr;
  ProgressBar bar(StderrIsTerminal(), "Reading");
  DocumentLoadOptions options;
  options.progress = [&bar](int read, int total) {
    // Widened to 64 bits because read * 100 would overflow an int beyond about 21 million:
    // 30,000,000 of 60,000,000 gives 50. A total of zero counts as complete instead of dividing by
    // zero.
    bar.Update(total > 0 ? static_cast<int>(int64_t{read} * 100 / total) : 100, read, total);
    return true;
  };
  auto report = LoadDocument(*doc, path, KindOf(path), options);
  bar.Finish();
  if (!report.ok()) {
    PrintError(path + ": " + report.error().message);
    return nullptr;
  }
  for (const std::string& w : report->warnings) PrintError(path + ": " + w);
  return doc;
}

// Writes the document back and returns the command's exit code. Changes live only in memory until
// here, so a command that returns before this call leaves the file as it was.
int Save(GalleryDocument& doc, const std::string& path) {
  if (Status s = SaveDocument(doc, path, KindOf(path)); !s.ok()) {
    PrintError(path + ": " + s.message());
    return 1;
  }
  return 0;
}

// The arguments of a command: its options, or the help or usage error to end it with.
struct CommandLine {
  ParsedArguments args;
  std::optional<int> exit;  // set: the command ends with this code
};

// Parses a command's arguments and settles what ends it early: --help wins over a usage error, and
// with neither, `exit` stays empty and the command goes on. Commands without options of their own
// leave `specs` empty.
CommandLine Parse(std::string_view command, const char* help, int argc, char** argv,
                  std::span<const OptionSpec> specs = {}) {
  CommandLine c{ParseArguments(argc, argv, specs), std::nullopt};
  if (c.args.help) {
    c.exit = Help(help);
  } else if (!c.args.error.empty()) {
    c.exit = UsageError(command, c.args.error);
  }
  return c;
}

// Adds pictures and the pictures of folders; prints one line per problem. Returns false when
// something could not be added.
bool AddPictures(GalleryDocument& doc, const std::vector<std::string>& items, bool recursive,
                 int* added) {
  // A bad item does not stop the loop: the rest are still tried, so one run names the problems of
  // all items. Good items stay in the list in memory even then, and it is the caller that drops
  // them by returning without saving.
  PictureList& pictures = doc.workspace().pictures();
  bool ok = true;
  auto add = [&](std::span<const std::string> paths) {
    // `added` grows by the change in the list's length, not by the number of paths, as pictures
    // already present are not added twice: three paths, one of them known, take the count from 10
    // to 12 and add 2.
    int before = pictures.count();
    std::vector<int> results = pictures.AddPicturesByUser(paths);
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::string& path = paths[i];
      // `results` runs parallel to `paths`, one code per path. Only the two codes tested here
      // count as problems; any other outcome passes without a message.
      if (results[i] == kPicturePathTooLong) {
        PrintError(path + ": path longer than " + std::to_string(kMaxSourcePathLength) + " bytes");
        ok = false;
      } else if (results[i] == kPictureListFull) {
        PrintError(path + ": the workspace is full (" + std::to_string(kMaxPictures) +
                   " pictures)");
        ok = false;
      }
    }
    *added += pictures.count() - before;
  };
  for (const std::string& item : items) {
    std::error_code ec;
    // Stored paths should not depend on the current folder, so an item is made absolute and its .
    // and .. parts are folded: from /home/a, ../b/x.jpg becomes /home/b/x.jpg. The folding works
    // on the text alone and does not follow symbolic links. If making it absolute fails, the item
    // is used as typed.
    std::string path = fs::absolute(item, ec).lexically_normal().string();
    if (ec) path = item;
    if (fs::is_directory(path, ec)) {
      auto found = ScanPictureFolder(path, recursive);
      if (!found.ok()) {
        PrintError(found.error().message);
        ok = false;
        continue;
      }
      add(*found);
    } else if (!fs::is_regular_file(path, ec)) {
      PrintError(item + ": no such picture or folder");
      ok = false;
    } else if (!IsSupportedPicture(path)) {
      PrintError(item + ": not a supported picture (jpg, jpeg, bmp, gif, png, tif, tiff)");
      ok = false;
    } else {
      // A span over the single string lets one file take the same route as a folder's list, so
      // limits and counting are handled in one place.
      add(std::span<const std::string>(&path, 1));
    }
  }
  return ok;
}

// Texts may hold line feeds; the plain listing keeps one line per value.
std::string OneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Backslashes are doubled too, which keeps the output unambiguous: a real line feed prints as
    // \n, while a typed backslash followed by n prints as \\n.
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// Prints the settings first and then the pictures. Pictures and custom texts are numbered from 1,
// the same numbers that the caption command takes as PICTURE and as N in --text.
void ShowPlain(const GalleryDocument& doc) {
  for (const auto& [key, value] : CurrentSettings(doc)) {
    std::printf("%s = %s\n", key.c_str(), OneLine(value).c_str());
  }
  const Workspace& ws = doc.workspace();
  const PictureList& pictures = ws.pictures();
  std::printf("pictures = %d\n", pictures.count());
  for (int i = 0; i < pictures.count(); ++i) {
    const PictureEntry& e = pictures.At(i);
    std::printf("picture.%d = %s\n", i + 1, OneLine(e.source_path).c_str());
    std::printf("picture.%d.short = %s\n", i + 1, OneLine(e.short_caption).c_str());
    std::printf("picture.%d.long = %s\n", i + 1, OneLine(e.long_caption).c_str());
    // The rotation is held in quarter turns, so 3 prints as 270.
    std::printf("picture.%d.rotation = %d\n", i + 1, e.rotation_requested * 90);
    std::printf("picture.%d.crop = %d,%d\n", i + 1, e.crop_x, e.crop_y);
    std::printf("picture.%d.link = %s\n", i + 1, OneLine(e.custom_link).c_str());
    // Stops at the workspace's count, not at the size of custom_texts, since a text beyond the
    // count is not stored.
    for (int t = 0; t < ws.custom_text_count(); ++t) {
      std::printf("picture.%d.text.%d = %s\n", i + 1, t + 1, OneLine(e.custom_texts[t]).c_str());
    }
  }
}

// Builds the whole object in one string and prints it at the end. The settings' values all go
// through JsonString, so even numbers among them come out as JSON strings, while rotation and crop
// are JSON numbers.
void ShowJson(const GalleryDocument& doc) {
  std::string out = "{\n  \"settings\": {";
  bool first = true;
  for (const auto& [key, value] : CurrentSettings(doc)) {
    // The comma goes before each entry but the first, since JSON allows none after the last; the
    // picture and text loops do the same by index.
    out += first ? "\n    " : ",\n    ";
    first = false;
    out += JsonString(key) + ": " + JsonString(value);
  }
  out += "\n  },\n  \"pictures\": [";
  const Workspace& ws = doc.workspace();
  const PictureList& pictures = ws.pictures();
  for (int i = 0; i < pictures.count(); ++i) {
    const PictureEntry& e = pictures.At(i);
    out += i ? ",\n    {" : "\n    {";
    out += "\"path\": " + JsonString(e.source_path);
    out += ", \"short_caption\": " + JsonString(e.short_caption);
    out += ", \"long_caption\": " + JsonString(e.long_caption);
    out += ", \"rotation\": " + std::to_string(e.rotation_requested * 90);
    out += ", \"crop\": [" + std::to_string(e.crop_x) + ", " + std::to_string(e.crop_y) + "]";
    out += ", \"link\": " + JsonString(e.custom_link);
    out += ", \"custom_texts\": [";
    for (int t = 0; t < ws.custom_text_count(); ++t) {
      out += (t ? ", " : "") + JsonString(e.custom_texts[t]);
    }
    out += "]}";
  }
  out += pictures.count() ? "\n  ]\n}\n" : "]\n}\n";
  std::fputs(out.c_str(), stdout);
}

// The picture an argument names: its path (as given or made absolute), its 1-based number, or
// a file name that only one picture has. -1 when none; -2 when the file name is ambiguous.
int FindPicture(const PictureList& pictures, const std::string& arg) {
  std::error_code ec;
  std::string absolute = fs::absolute(arg, ec).lexically_normal().string();
  // Paths are tried before numbers and names. The argument is compared as given and in the
  // absolute form that AddPictures stores, so a relative path works from the folder it is relative
  // to.
  for (int i = 0; i < pictures.count(); ++i) {
    const std::string& p = pictures.At(i).source_path;
    if (p == arg || p == absolute) return i;
  }
  // The limit of five digits keeps std::stoi within int. A number is final: among 5 pictures "3"
  // gives index 2, while "0" and "6" give -1 without a look at the file names. Longer runs of
  // digits are taken as a file name.
  if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos && arg.size() < 6) {
    int n = std::stoi(arg);
    return n >= 1 && n <= pictures.count() ? n - 1 : -1;
  }
  int found = -1;
  for (int i = 0; i < pictures.count(); ++i) {
    if (FileNamePart(pictures.At(i).source_path) != arg) continue;
    // The search goes on after the first match just to find a second, because settling for the
    // first of two equal names could change the wrong picture.
    if (found >= 0) return -2;
    found = i;
  }
  return found;
}

}  // namespace

int RunNew(int argc, char** argv) {
  enum { kStyle, kRecursive, kForce };
  constexpr OptionSpec kOptions[] = {
      {kStyle, "style", 0, "a style name"}, {kRecursive, "recursive", 'r'}, {kForce, "force"}};
  CommandLine line = Parse("new", kNewHelp, argc, argv, kOptions);
  if (line.exit) return *line.exit;
  std::string path, style;
  bool recursive = false, force = false;
  for (const ParsedOption& opt : line.args.options) {
    if (opt.id == kStyle) style = opt.value;
    recursive |= opt.id == kRecursive;
    force |= opt.id == kForce;
  }
  std::vector<std::string>& operands = line.args.operands;
  if (!operands.empty()) path = operands.front();
  // The first operand is the workspace and the rest are pictures. Without operands the offset is
  // 0, as begin() + 1 would run past the end.
  std::vector<std::string> items(operands.begin() + (operands.empty() ? 0 : 1), operands.end());
  if (path.empty()) return UsageError("new", "missing WORKSPACE.gw");
  std::error_code ec;
  if (!force && fs::exists(path, ec)) {
    PrintError(path + ": the file exists (--force replaces it)");
    return 1;
  }
  auto doc = NewDocument();
  if (!doc) return 1;
  // Without default settings the factory ones stay, which is what they would hold.
  if (auto r = LoadDefaultSettings(*doc, UserDataFolder(), PreferencesStore()); !r.ok()) {
    PrintError(DefaultSettingsPath(doc->installation_folder(), UserDataFolder()) + ": " +
               r.error().message + " (factory settings used)");
  }
  if (KindOf(path) == DocumentKind::kSettings && !items.empty()) {
    return UsageError("new", path + " is a settings file: it holds no pictures");
  }
  // Loaded after the default settings, so the style's values come on top of them. An unknown name
  // is a usage error; a style that cannot be read ends the command with 1 and no file written.
  if (!style.empty()) {
    std::vector<StyleEntry> styles = ListStyles(doc->installation_folder(), UserDataFolder());
    const StyleEntry* entry = FindStyle(styles, style);
    if (!entry) return UsageError("new", "no style named '" + style + "' (see 'tamo-cli styles')");
    if (auto r = LoadStyle(*doc, entry->path); !r.ok()) {
      PrintError(entry->path + ": " + r.error().message);
      return 1;
    }
  }
  // A new workspace gets an output folder of its own, named after it, unless its settings
  // chose one.
  Workspace& ws = doc->workspace();
  // Has to run after the defaults and the style, since either may choose the folder. NewDocument
  // hands DefaultOutputFolder() to the document, so finding that value here is taken to mean that
  // no choice was made.
  if (KindOf(path) == DocumentKind::kWorkspace && ws.output_folder() == DefaultOutputFolder()) {
    if (Status s = ws.SetOutputFolder(GalleryOutputFolder(StemOf(path))); !s) {
      PrintError(s.message());
      return 1;
    }
  }
  int added = 0;
  // One item that cannot be added is enough to leave the file unwritten. An empty item list is
  // fine: the workspace is then saved without pictures.
  if (!AddPictures(*doc, items, recursive, &added)) return 1;
  if (int rc = Save(*doc, path); rc != 0) return rc;
  std::printf("%s: %d pictures\n", path.c_str(), doc->workspace().pictures().count());
  return 0;
}

int RunAdd(int argc, char** argv) {
  constexpr OptionSpec kOptions[] = {{0, "recursive", 'r'}};
  CommandLine line = Parse("add", kAddHelp, argc, argv, kOptions);
  if (line.exit) return *line.exit;
  // -r is the only option of this command, so the presence of any option means recursive; a second
  // one would need a test of opt.id, as in RunNew.
  const bool recursive = !line.args.options.empty();
  std::vector<std::string>& operands = line.args.operands;
  std::string path = operands.empty() ? std::string() : operands.front();
  std::vector<std::string> items(operands.begin() + (operands.empty() ? 0 : 1), operands.end());
  if (path.empty() || items.empty()) return UsageError("add", "missing WORKSPACE.gw or pictures");
  // Refused before loading, since a .gs file is saved without its workspace part and the added
  // pictures would be lost.
  if (KindOf(path) == DocumentKind::kSettings) {
    return UsageError("add", path + " is a settings file: it holds no pictures");
  }
  auto doc = OpenWorkspace(path);
  if (!doc) return 1;
  // A new workspace gets an output folder of its own, named after it, unless its settings
  // chose one.
  Workspace& ws = doc->workspace();
  // This also reaches an existing workspace that still has the default folder: adding to it gives
  // it a folder named after the file.
  if (KindOf(path) == DocumentKind::kWorkspace && ws.output_folder() == DefaultOutputFolder()) {
    if (Status s = ws.SetOutputFolder(GalleryOutputFolder(StemOf(path))); !s) {
      PrintError(s.message());
      return 1;
    }
  }
  int added = 0;
  if (!AddPictures(*doc, items, recursive, &added)) return 1;
  if (int rc = Save(*doc, path); rc != 0) return rc;
  std::printf("%s: %d added, %d pictures\n", path.c_str(), added,
              doc->workspace().pictures().count());
  return 0;
}

int RunShow(int argc, char** argv) {
  constexpr OptionSpec kOptions[] = {{0, "json"}};
  CommandLine line = Parse("show", kShowHelp, argc, argv, kOptions);
  if (line.exit) return *line.exit;
  const bool json = !line.args.options.empty();
  const std::vector<std::string>& operands = line.args.operands;
  if (operands.size() > 1) {
    return UsageError("show", "unexpected argument '" + operands[1] + "'");
  }
  std::string path = operands.empty() ? std::string() : operands.front();
  if (path.empty()) return UsageError("show", "missing WORKSPACE.gw");
  auto doc = OpenWorkspace(path);
  if (!doc) return 1;
  json ? ShowJson(*doc) : ShowPlain(*doc);
  return 0;
}

int RunSet(int argc, char** argv) {
  CommandLine line = Parse("set", kSetHelp, argc, argv);
  if (line.exit) return *line.exit;
  const std::vector<std::string>& operands = line.args.operands;
  if (operands.size() < 2) return UsageError("set", "missing WORKSPACE.gw or KEY=VALUE");
  const std::string& path = operands.front();
  auto doc = OpenWorkspace(path);
  if (!doc) return 1;
  // Assignments are applied in order to the document in memory. The first invalid one returns 2
  // before Save is reached, so the valid ones ahead of it are dropped as well.
  for (size_t i = 1; i < operands.size(); ++i) {
    // A file's copy of the preferences is never read back: the user's own always win.
    if (std::string_view(operands[i]).starts_with(kPreferencesKeyPrefix)) {
      // Cuts the key at the first '='; without one, find gives npos and substr keeps the whole
      // text. The message drops the prefix, so preferences.x=1 leads to the advice 'tamo-cli prefs
      // set x=VALUE'.
      std::string_view key(operands[i]);
      key = key.substr(0, key.find('='));
      PrintError(std::string(key) +
                 ": preferences are not kept in workspace or settings files but in " +
                 DefaultPreferencesStorePath() + "; use 'tamo-cli prefs set " +
                 std::string(key.substr(kPreferencesKeyPrefix.size())) + "=VALUE'");
      return 2;
    }
    if (Status s = ApplySettingAssignment(*doc, operands[i]); !s.ok()) {
      PrintError(s.message());
      return 2;
    }
  }
  return Save(*doc, path);
}

int RunCaption(int argc, char** argv) {
  enum { kShort, kLong, kLink, kText };
  constexpr OptionSpec kOptions[] = {{kShort, "short", 0, "a text"},
                                     {kLong, "long", 0, "a text"},
                                     {kLink, "link", 0, "an address"},
                                     {kText, "text", 0, "N=TEXT"}};
  CommandLine line = Parse("caption", kCaptionHelp, argc, argv, kOptions);
  if (line.exit) return *line.exit;
  const std::vector<std::string>& positional = line.args.operands;
  // Optional, so that an empty text given on purpose clears the caption or link, while an option
  // left out keeps what is there.
  std::optional<std::string> short_caption, long_caption, link;
  std::vector<std::pair<int, std::string>> texts;
  for (const ParsedOption& opt : line.args.options) {
    switch (opt.id) {
      case kShort:
        short_caption = opt.value;
        break;
      case kLong:
        long_caption = opt.value;
        break;
      case kLink:
        link = opt.value;
        break;
      case kText: {
        // Only the first '=' splits, so the text may hold more of them: 3=a=b sets text 3 to a=b.
        // Without '=' n becomes 0, as it does when no number leads, such as in x=a, and both fail
        // the range test below.
        size_t eq = opt.value.find('=');
        int n = eq == std::string::npos ? 0 : std::atoi(opt.value.substr(0, eq).c_str());
        if (n < 1 || n > kMaxCustomTexts) {
          return UsageError("caption", "--text takes N=TEXT with N from 1 to 20");
        }
        texts.emplace_back(n, opt.value.substr(eq + 1));
        break;
      }
    }
  }
  if (positional.size() != 2) return UsageError("caption", "expected WORKSPACE.gw and PICTURE");
  if (!short_caption && !long_caption && !link && texts.empty()) {
    return UsageError("caption", "nothing to set (--short, --long, --link or --text)");
  }
  const std::string& path = positional[0];
  auto doc = OpenWorkspace(path);
  if (!doc) return 1;
  Workspace& ws = doc->workspace();
  PictureList& pictures = ws.pictures();
  int index = FindPicture(pictures, positional[1]);
  if (index < 0) {
    PrintError(positional[1] + (index == -2 ? ": more than one picture has this name"
                                            : ": no such picture in " + path));
    return 1;
  }
  {
    // The list stays locked while the entry is being changed; the end of the block releases it
    // before the text count is raised and the file is saved.
    auto lock = pictures.LockList();
    PictureEntry& e = pictures.At(index);
    if (short_caption) e.short_caption = *short_caption;
    if (long_caption) e.long_caption = *long_caption;
    if (link) e.custom_link = *link;
    for (auto& [n, text] : texts) e.custom_texts[static_cast<size_t>(n - 1)] = text;
  }
  // A custom text beyond the count would not be stored.
  for (auto& [n, text] : texts) {
    // The count is only raised, never lowered: with a count of 2, --text 5=x makes it 5, so texts
    // 3 and 4 are included too, while --text 1=x leaves it at 2.
    if (n > ws.custom_text_count()) ws.SetCustomTextCount(n);
  }
  return Save(*doc, path);
}

int RunStyles(int argc, char** argv) {
  CommandLine line = Parse("styles", kStylesHelp, argc, argv);
  if (line.exit) return *line.exit;
  if (!line.args.operands.empty()) {
    return UsageError("styles", "unexpected argument '" + line.args.operands.front() + "'");
  }
  // Columns are separated by tabs, and a missing preview prints as '-', so each line keeps its
  // three columns.
  for (const StyleEntry& s : ListStyles(InstallationFolder(), UserDataFolder())) {
    std::printf("%s\t%s\t%s\n", s.name.c_str(), s.path.c_str(),
                s.preview_path.empty() ? "-" : s.preview_path.c_str());
  }
  return 0;
}

int RunRelocate(int argc, char** argv) {
  CommandLine line = Parse("relocate", kRelocateHelp, argc, argv);
  if (line.exit) return *line.exit;
  const std::vector<std::string>& operands = line.args.operands;
  if (operands.size() != 3) {
    return UsageError("relocate", "expected WORKSPACE.gw OLD_PREFIX NEW_PREFIX");
  }
  const std::string& path = operands[0];
  std::string_view old_prefix = operands[1];
  // An empty prefix is the start of every path, so it is refused before the file is even opened.
  if (old_prefix.empty()) return UsageError("relocate", "OLD_PREFIX is empty");
  auto doc = OpenWorkspace(path);
  if (!doc) return 1;
  auto moved = RelocatePictures(doc->workspace().pictures(), old_prefix, operands[2]);
  if (!moved.ok()) {
    PrintError(moved.error().message);
    return 1;
  }
  if (int rc = Save(*doc, path); rc != 0) return rc;
  std::printf("%s: %d pictures relocated\n", path.c_str(), *moved);
  return 0;
}

}  // namespace tamo::cli
