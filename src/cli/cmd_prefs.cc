// tamo-cli prefs: shows and changes the preferences and FTP settings of the preferences store,
// the same values the desktop program keeps. Every change is checked before any is written.

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/option_parser.h"
#include "cli/stored_preferences.h"
#include "document/storage/settings_keys.h"
#include "document/storage/stored_ftp_settings.h"
#include "platform/folders.h"

namespace tamo::cli {
namespace {

constexpr char kPrefsHelp[] =
    "Usage: tamo-cli prefs [show]\n"
    "       tamo-cli prefs set KEY=VALUE ...\n"
    "Show or change the program preferences and the FTP settings that new workspaces and\n"
    "'tamo-cli upload --folder' start from. They live in the preferences store shared with the\n"
    "desktop program, $XDG_CONFIG_HOME/tamo/registry (~/.config/tamo/registry), not in\n"
    "workspace files; 'tamo-cli build' uses them, its --set options on top.\n\n"
    "Keys: preferences.* (the prefix may be left out: resize_small=1) and ftp.* but\n"
    "ftp.directory; 'tamo-cli build --set-list' gives their values and meanings. Passwords are\n"
    "never kept here: 'tamo-cli upload --remember-password' puts one in the secret store.\n";

// The filter for what Show prints. Set doesn't use it; there PreferenceKey decides which keys are
// accepted.
bool IsStoredKey(std::string_view key) {
  return (key.starts_with(kPreferencesKeyPrefix) || key.starts_with(kFtpKeyPrefix)) &&
         key != "ftp.directory";
}

// A scratch document holding the stored values, for the settings table to read and change.
std::unique_ptr<GalleryDocument> StoredDocument(const PreferencesStore& store) {
  // Nothing is saved from this document itself: Show prints from it, and Set changes it and then
  // copies the changed groups to the store. On failure the message is already printed, so callers
  // only return 1 on null.
  auto doc = GalleryDocument::Create(InstallationFolder(), DefaultOutputFolder());
  if (!doc.ok()) {
    PrintError(doc.error().message);
    return nullptr;
  }
  UseStoredPreferences((*doc)->workspace(), store);
  // If the stored FTP settings can't be read, those of the new document stay in place and no
  // message is given.
  if (auto ftp = ReadStoredFtpSettings(store); ftp.ok()) (*doc)->ftp() = *ftp;
  return std::move(doc).value();
}

int Show(const PreferencesStore& store) {
  auto doc = StoredDocument(store);
  if (!doc) return 1;
  for (const auto& [key, value] : CurrentSettings(*doc)) {
    if (IsStoredKey(key)) std::printf("%s = %s\n", key.c_str(), value.c_str());
  }
  return 0;
}

// `assignments` are the KEY=VALUE arguments after "set".
int Set(PreferencesStore& store, std::span<const std::string> assignments) {
  if (assignments.empty()) return UsageError("prefs", "set needs KEY=VALUE");
  auto doc = StoredDocument(store);
  if (!doc) return 1;
  // Note which group was touched, so that setting only FTP keys doesn't write the preferences, and
  // the other way round.
  bool preferences = false, ftp = false;
  for (const std::string& assignment : assignments) {
    std::string_view arg = assignment;
    size_t eq = arg.find('=');
    // The split is at the first '=', so a value may hold more of them: "KEY=a=b" gives the value
    // "a=b". "KEY=" passes an empty value on to SetSetting, while "=b" is refused for lack of a
    // key.
    if (eq == std::string_view::npos || eq == 0) {
      return UsageError("prefs", "set takes KEY=VALUE, not '" + std::string(arg) + "'");
    }
    Result<std::string> key = PreferenceKey(arg.substr(0, eq));
    if (!key.ok()) {
      PrintError(key.error().message);
      return 2;
    }
    // This changes only the scratch document. If the third of three assignments is bad, the return
    // here leaves the store as it was, without the first two.
    if (Status s = SetSetting(*doc, *key, arg.substr(eq + 1)); !s.ok()) {
      PrintError(s.message());
      return 2;
    }
    (key->starts_with(kFtpKeyPrefix) ? ftp : preferences) = true;
  }
  // The whole group is written, not single keys. The values not named on the command line are
  // those StoredDocument loaded, which is why Set starts from the stored values. From here on a
  // failure is the store's, so the exit code is 1 instead of 2.
  if (preferences) {
    if (Status s = store.WritePreferences(doc->workspace().preferences()); !s.ok()) {
      PrintError(store.path() + ": " + s.message());
      return 1;
    }
  }
  if (ftp) {
    if (Status s = WriteStoredFtpSettings(store, doc->ftp()); !s.ok()) {
      PrintError(store.path() + ": " + s.message());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int RunPrefs(int argc, char** argv) {
  ParsedArguments args = ParseArguments(argc, argv, {});
  if (args.help) {
    std::fputs(kPrefsHelp, stdout);
    return 0;
  }
  if (!args.error.empty()) return UsageError("prefs", args.error);
  const std::vector<std::string>& operands = args.operands;
  PreferencesStore store;
  const std::string action = operands.empty() ? "show" : operands.front();
  if (action == "show") {
    if (operands.size() > 1) return UsageError("prefs", "show takes no arguments");
    return Show(store);
  }
  // `action` can be "set" only if it came from the first operand, so there is at least one to
  // skip. With "set" alone the span is empty and Set reports the usage error.
  if (action == "set") return Set(store, std::span(operands).subspan(1));
  return UsageError("prefs", "unknown action '" + std::string(action) + "' (show or set)");
}

}  // namespace tamo::cli
