#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/paths.h"

#ifndef TAMO_DATA_FROM_BIN
#define TAMO_DATA_FROM_BIN "../share/tamo"
#endif

namespace tamo {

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
  if (std::filesystem::is_directory(installed, ec)) return installed.string();
  return (exe.parent_path().parent_path() / "share" / "tamo").string();
}

static std::string XdgFolder(const char* var, const char* fallback) {
  std::string base = Env(var);
  if (base.empty() || base.front() != '/') base = JoinPath(HomeFolder(), fallback);
  return JoinPath(base, "tamo");
}

std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string CacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

std::string DefaultOutputFolder() {
  std::string pictures = Env("XDG_PICTURES_DIR");
  if (pictures.empty() || pictures.front() != '/') pictures = JoinPath(HomeFolder(), "Pictures");
  return JoinPath(pictures, "Tamo/output");
}

}  // namespace tamo
