// Running the independent tools (exiftool, ImageMagick, Python) and tamo-cli from tests.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

namespace tamo::testing {

struct RunResult {
  int exit_code = -1;
  std::string out;
};

// Quotes one argument for /bin/sh.
inline std::string Quote(std::string_view s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a shell command line and collects its standard output.
inline RunResult RunShell(const std::string& command) {
  RunResult r;
  std::FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return r;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  const int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A 16 x 16 gray JPEG made by ImageMagick.
inline bool MakeTinyJpeg(const std::string& path) {
  return RunShell("/usr/bin/convert -size 16x16 xc:gray " + Quote(path)).exit_code == 0;
}

// What exiftool reads back with -n -j: tag name to value text (a list gives its last element,
// as a reader that keeps one value per tag ends with).
inline std::map<std::string, std::string> ExiftoolRead(const std::string& path) {
  static constexpr char kFlatten[] =
      "import json,sys\n"
      "for k,v in json.load(sys.stdin)[0].items():\n"
      "  v = v[-1] if isinstance(v, list) else v\n"
      "  sys.stdout.write(k + '\\t' + json.dumps(v, ensure_ascii=False) + '\\n')\n";
  const RunResult r = RunShell("/usr/bin/exiftool -n -j " + Quote(path) +
                               " | /usr/bin/python3 -c " + Quote(kFlatten));
  std::map<std::string, std::string> tags;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string value = line.substr(tab + 1);
    // Strings come JSON-quoted; the values the tests write need no unescaping.
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    tags[line.substr(0, tab)] = value;
  }
  return tags;
}

}  // namespace tamo::testing
