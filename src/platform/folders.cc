/*
 * Works out folder paths from environment variables, each with a fallback, and creates none of the
 * folders. The data, config and cache folders share XdgFolder, while both output folders build on
 * PicturesFolder, which may have to read user-dirs.dirs. An XDG variable counts only when it holds
 * an absolute path.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/file_io.h"
#include "platform/paths.h"

#ifndef TAMO_DATA_FROM_BIN
// Taken relative to the folder that holds the program; the build can define another value.
#define TAMO_DATA_FROM_BIN "../share/tamo"
#endif

namespace tamo {

// Unset and empty variables both come back as an empty string, so callers need a single test.
static std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string InstallationFolder() {
  std::string over = Env("TAMO_DATA_DIR");
  if (!over.empty()) return over;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "/usr/share/tamo";
  // The build's staged tree always has share/tamo beside bin/; an installation follows the
  // data folder it was configured with.
  std::filesystem::path installed = (exe.parent_path() / TAMO_DATA_FROM_BIN).lexically_normal();
  // For /opt/x/bin/prog the default gives /opt/x/share/tamo. With `ec` passed, a failed check
  // returns false instead of throwing.
  if (std::filesystem::is_directory(installed, ec)) return installed.string();
  return (exe.parent_path().parent_path() / "share" / "tamo").string();
}

static std::string XdgFolder(const char* var, const char* fallback) {
  std::string base = Env(var);
  // A relative value is ignored: "cache" in XDG_CACHE_HOME still gives .cache/tamo below the home
  // folder.
  if (base.empty() || base.front() != '/') base = JoinPath(HomeFolder(), fallback);
  return JoinPath(base, "tamo");
}

std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string CacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

// XDG_PICTURES_DIR from the user's user-dirs.dirs: lines of NAME="$HOME/path" or
// NAME="/path"; "" when the file does not name it.
static std::string PicturesFolderFromUserDirs() {
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') config = JoinPath(HomeFolder(), ".config");
  Result<std::vector<uint8_t>> file = ReadWholeFile(JoinPath(config, "user-dirs.dirs"), 1 << 16);
  if (!file.ok()) return {};
  std::string_view text(reinterpret_cast<const char*>(file.value().data()), file.value().size());
  std::string found;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline. Adding 1 to npos would wrap to 0, remove nothing and loop
    // forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    // The key itself ends in a quote, so a line of just the key passes both text tests. The size
    // test rejects it, as the length computed below would wrap around.
    if (!line.starts_with(kKey) || !line.ends_with('"') || line.size() < kKey.size() + 1) continue;
    std::string_view value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    if (value == "$HOME") {
      found = HomeFolder();
    } else if (value.starts_with("$HOME/")) {
      found = JoinPath(HomeFolder(), value.substr(6));
    } else if (value.starts_with('/')) {
      // The loop goes on after a match, so the last usable line wins.
      found = std::string(value);
    }
  }
  return found;
}

std::string PicturesFolder() {
  std::string pictures = Env("XDG_PICTURES_DIR");
  if (pictures.empty() || pictures.front() != '/') pictures = PicturesFolderFromUserDirs();
  if (pictures.empty()) pictures = JoinPath(HomeFolder(), "Pictures");
  return pictures;
}

std::string DefaultOutputFolder() { return JoinPath(PicturesFolder(), "Tamo/output"); }

std::string GalleryOutputFolder(std::string_view name) {
  std::string folder;
  for (char c : name) folder.push_back(c == '/' || c == '\\' ? '_' : c);
  // "." would give the Tamo folder itself and ".." the pictures folder above it, so neither is
  // used as a name.
  if (folder.empty() || folder == "." || folder == "..") folder = "output";
  return JoinPath(JoinPath(PicturesFolder(), "Tamo"), folder);
}

}  // namespace tamo
