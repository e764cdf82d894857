// Workspace files (".gw": every setting and the picture list) and settings files (".gs":
// styles, "default.gs", "fd.gs"; the settings without the workspace part) in their one binary
// format: header "TPR1", format version 5 written, versions 1-5 read. SaveDocument writes a
// temporary file beside the target and renames it over, so a failed save leaves the old file.
// LoadDocument reads the file piece by piece, each piece only after its length has been checked
// against the bytes left and a bound of its own, so memory stays bounded whatever the file
// claims: a file that cannot be opened changes nothing; a file that ends early, holds an
// impossible length or count, or cannot be read on is invalid as soon as that shows, and
// nothing is read past its end. Every number loaded is brought into the range its editor
// allows (stored_ranges.h). Call on the thread that owns the document; the progress callback
// runs on that thread.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/storage/gallery_document.h"
#include "platform/result.h"

namespace tamo {

enum class DocumentKind { kWorkspace, kSettings };

inline constexpr uint8_t kDocumentFormatVersion = 5;
inline constexpr char kDocumentMagic[4] = {'T', 'P', 'R', '1'};
inline constexpr std::string_view kWorkspaceExtension = ".gw";
inline constexpr std::string_view kSettingsExtension = ".gs";

// The messages of failed loads, as the front ends show them (caption "Error"); they are also
// the Error messages LoadDocument returns, with these codes.
inline constexpr std::string_view kCantOpenWorkspaceText = "Can't open workspace file";
inline constexpr std::string_view kInvalidWorkspaceText = "Invalid workspace file";
inline constexpr int kCantOpenWorkspace = 1;
inline constexpr int kInvalidWorkspace = 2;
// The "Reading" dialog's texts.
inline constexpr std::string_view kReadingTitle = "Reading";
inline constexpr std::string_view kReadingText = "Loading in progress...";
inline constexpr std::string_view kLoadedPicturesFormat = "Loaded pictures %d / %d";

// The file's bytes. Saving takes the records' stored forms (button and template paths in
// installation-folder form); the FTP password field is always written as zeros (a remembered
// password lives in the secret store). Each picture stores the rotation the user asked for.
// Fails when a picture's texts cannot be stored (a text holding a NUL).
Result<std::vector<uint8_t>> DocumentBytes(GalleryDocument& doc, DocumentKind kind);

// Writes the file atomically. A saved workspace takes `path` as its workspace path. Clears
// WorkspaceModified; the effects and overlays saved become their saved state.
Status SaveDocument(GalleryDocument& doc, const std::string& path, DocumentKind kind);

struct DocumentLoadOptions {
  // Called after each picture record with the number read so far and the count in the file;
  // returning false stops reading after that record ("Abort"). May be empty.
  std::function<bool(int read, int total)> progress;
};

struct LoadReport {
  int version = 0;  // format version of the file
  int pictures_in_file = 0;
  int pictures_read = 0;  // records read (dropped ones included)
  bool aborted = false;
  // Things that did not stop the load: pictures dropped (list full, path too long), stored
  // paths that do not fit once expanded under this installation.
  std::vector<std::string> warnings;
};

// Loads a workspace (replacing settings, overlays, pictures, output folder, FTP settings,
// title, custom-text count and workspace path) or only the settings part of a file (replacing
// layout, effects, image and advanced settings and overlays; keeping the title, pictures and
// everything else: this is also "Import Settings" of a workspace file). The file's
// preferences are never taken: the user's own stay. Ends with WorkspaceModified clear and a
// full rebuild pending. An error has code kCantOpenWorkspace or kInvalidWorkspace and the
// matching text; kInvalidWorkspace's text is followed by the reason in parentheses, and the
// records read before the fault keep their new values.
Result<LoadReport> LoadDocument(GalleryDocument& doc, const std::string& path, DocumentKind kind,
                                const DocumentLoadOptions& options = {});

// LoadDocument on bytes already read (the fuzzer's and the tests' entry point).
Result<LoadReport> LoadDocumentBytes(GalleryDocument& doc, std::span<const uint8_t> bytes,
                                     DocumentKind kind, const DocumentLoadOptions& options = {});

}  // namespace tamo
