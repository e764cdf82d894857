/*
 * Writes the figures of one build as JSON by appending to a string in a fixed member order, so
 * every summary has the same members whether the build went well or not. ExistingFiles works apart
 * from that: RunBuild lists the earlier files before the build, checks that list again afterwards
 * and reports the difference in size as the number deleted.
 */
#include "cli/build_summary.h"

#include <sys/stat.h>

#include <cstdio>

#include "cli/text_output.h"

namespace tamo::cli {
namespace {

// An empty text is JSON's null: the value is not known or does not apply.
std::string TextOrNull(const std::string& text) { return text.empty() ? "null" : JsonString(text); }

}  // namespace

std::string BuildSummaryJson(const BuildSummary& s) {
  // Kept and deleted files stay out of the sum: 10 images, 10 thumbnails, 2 pages and 3 copied
  // give 25, however many were kept.
  const int made = s.images + s.thumbnails + s.pages + s.copied;
  char seconds[32];
  std::snprintf(seconds, sizeof(seconds), "%.3f", s.seconds);
  std::string out = "{\n";
  out += "  \"result\": " + JsonString(s.result) + ",\n";
  out += "  \"error\": " + TextOrNull(s.error) + ",\n";
  out += "  \"pictures\": " + std::to_string(s.pictures) + ",\n";
  out += "  \"files\": {\"made\": " + std::to_string(made) +
         ", \"images\": " + std::to_string(s.images) +
         ", \"thumbnails\": " + std::to_string(s.thumbnails) +
         ", \"pages\": " + std::to_string(s.pages) + ", \"copied\": " + std::to_string(s.copied) +
         ", \"kept\": " + std::to_string(s.kept) + ", \"deleted\": " + std::to_string(s.deleted) +
         "},\n";
  out += "  \"failed\": [";
  for (size_t i = 0; i < s.failed.size(); ++i) {
    // The comma goes before each entry but the first, as JSON allows none after the last.
    out += i ? ",\n    " : "\n    ";
    out += "{\"picture\": " + JsonString(s.failed[i].picture) +
           ", \"reason\": " + JsonString(s.failed[i].reason) + "}";
  }
  out += s.failed.empty() ? "],\n" : "\n  ],\n";
  out += "  \"seconds\": " + std::string(seconds) + ",\n";
  out += "  \"output_folder\": " + TextOrNull(s.output_folder) + ",\n";
  out += "  \"start_page\": " + TextOrNull(s.start_page) + "\n";
  out += "}\n";
  return out;
}

std::vector<std::string> ExistingFiles(const std::string& folder,
                                       const std::vector<std::string>& relative) {
  std::vector<std::string> out;
  struct stat st {};
  for (const std::string& name : relative) {
    if (lstat((folder + name).c_str(), &st) == 0) out.push_back(name);
  }
  return out;
}

}  // namespace tamo::cli
