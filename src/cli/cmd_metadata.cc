// tamo-cli metadata [--json] FILE...: the EXIF and IPTC tag values of pictures, as the gallery
// pages would receive them.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/option_parser.h"
#include "cli/text_output.h"
#include "metadata/metadata_reader.h"
#include "metadata/metadata_tags.h"

namespace tamo::cli {
namespace {

constexpr char kHelp[] =
    "Usage: tamo-cli metadata [--json] FILE...\n"
    "Print the EXIF and IPTC tag values of JPEG pictures as the gallery pages receive them.\n"
    "\n"
    "Options:\n"
    "  --json      print a JSON array: one object per file with \"file\", \"opened\",\n"
    "              \"found\" and \"tags\" (all 35 tags, every value a string); a file that\n"
    "              cannot be opened has \"opened\": false and the reason in \"error\"\n"
    "  -h, --help  show this help\n"
    "'--' ends the options, for a FILE whose name starts with '-'.\n"
    "\n"
    "Exit status: 0 when every file could be read (with or without metadata), 1 when a file\n"
    "cannot be opened, 2 on bad usage.\n";

// The outcome for one file, filled by RunMetadata and read by both reports. There are three cases:
// not opened (with `error` set), opened without metadata, and found. Only the last one fills
// `tags`; in the others they stay empty.
struct FileTags {
  std::string path;
  bool opened = true;
  std::string error;  // why it could not be opened
  bool found = false;
  MetadataTagValues tags;
};

// Builds the array by hand, with paths, errors and tag values going through AppendText for
// escaping. Files that could not be opened keep their place in the array, so its entries match the
// command line one to one.
std::string JsonReport(const std::vector<FileTags>& files) {
  std::string out = "[";
  for (size_t f = 0; f < files.size(); ++f) {
    out += f == 0 ? "\n  {\"file\": \"" : ",\n  {\"file\": \"";
    AppendText(out, files[f].path, Target::Json);
    out += "\", \"opened\": ";
    out += files[f].opened ? "true" : "false";
    if (!files[f].opened) {
      out += ", \"error\": \"";
      AppendText(out, files[f].error, Target::Json);
      out += '"';
    }
    out += ", \"found\": ";
    out += files[f].found ? "true" : "false";
    out += ", \"tags\": {";
    // Empty tags are written too, as "", so each object has the same keys even when nothing was
    // found.
    for (size_t i = 0; i < kMetadataTagCount; ++i) {
      out += i == 0 ? "\n    \"" : ",\n    \"";
      out += kMetadataTagNames[i];
      out += "\": \"";
      AppendText(out, files[f].tags[i], Target::Json);
      out += '"';
    }
    out += "\n  }}";
  }
  out += files.empty() ? "]\n" : "\n]\n";
  return out;
}

// Unlike the JSON report, this leaves out empty tags and files that could not be opened.
std::string TextReport(const std::vector<FileTags>& files) {
  // The longest of all tag names sets the column, not just of those printed, so values line up
  // across files.
  size_t width = 0;
  for (std::string_view name : kMetadataTagNames) width = std::max(width, name.size());
  std::string out;
  bool first = true;
  for (size_t f = 0; f < files.size(); ++f) {
    if (!files[f].opened) continue;  // already reported on stderr
    // `first` rather than `f == 0` decides on the blank line, as the files before this one may
    // have been skipped.
    if (!first) out += '\n';
    first = false;
    AppendText(out, files[f].path, Target::Terminal);
    out += ":\n";
    if (!files[f].found) {
      out += "  no EXIF or IPTC metadata\n";
      continue;
    }
    for (size_t i = 0; i < kMetadataTagCount; ++i) {
      if (files[f].tags[i].empty()) continue;
      out += "  ";
      out += kMetadataTagNames[i];
      // Pads to two spaces past the longest name: if that has 20 characters, a name of 4 gets 18
      // spaces. `width` is the maximum, so the subtraction can't go below zero.
      out.append(width + 2 - kMetadataTagNames[i].size(), ' ');
      AppendText(out, files[f].tags[i], Target::Terminal);
      out += '\n';
    }
  }
  return out;
}

}  // namespace

int RunMetadata(int argc, char** argv) {
  constexpr OptionSpec kOptions[] = {{0, "json"}};
  ParsedArguments args = ParseArguments(argc, argv, kOptions);
  if (args.help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (!args.error.empty()) return UsageError("metadata", args.error);
  // --json is the only option declared, so any parsed option means it was given.
  const bool json = !args.options.empty();
  const std::vector<std::string>& paths = args.operands;
  if (paths.empty()) return UsageError("metadata", "no picture files given");

  int status = 0;
  std::vector<FileTags> files;
  files.reserve(paths.size());
  for (const std::string& path : paths) {
    FileTags& file = files.emplace_back();
    file.path = path;
    ExifInfo exif;
    IptcInfo iptc;
    const MetadataScanResult r = ScanPictureMetadata(path, &exif, &iptc);
    // A file that can't be opened sets the exit status but doesn't stop the loop; the rest are
    // still read and reported. A file without metadata is no error and leaves the status alone.
    if (r.outcome == MetadataScanOutcome::CannotOpen) {
      file.error = r.error;
      PrintError("cannot open '" + path + "': " + file.error);
      file.opened = false;
      status = 1;
    } else if (r.outcome == MetadataScanOutcome::Found) {
      file.found = true;
      file.tags = FormatMetadataTags(exif, iptc);
    }
  }
  const std::string report = json ? JsonReport(files) : TextReport(files);
  std::fwrite(report.data(), 1, report.size(), stdout);
  return status;
}

}  // namespace tamo::cli
