#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "document/installation_layout.h"
#include "document/storage/byte_stream.h"
#include "document/storage/document_file.h"
#include "document/storage/extension_settings.h"
#include "document/storage/stored_ranges.h"
#include "platform/regular_file.h"

namespace tamo {
namespace {

// Nothing but pictures makes a document file large; larger files are refused unread.
constexpr uint64_t kMaxDocumentFileSize = uint64_t{1} << 31;
// Bounds of what one file may hold, far above anything the program writes, so that a hostile
// length is refused before anything is allocated for it.
constexpr uint32_t kMaxPathBytes = 4096;     // a stored source path, with its NUL
constexpr uint32_t kMaxTextBytes = 1 << 20;  // a caption, link, custom text or the title
constexpr int32_t kMaxStoredOverlays = 10000;

Error Invalid(const std::string& reason) {
  return Error{std::string(kInvalidWorkspaceText) + " (" + reason + ")", kInvalidWorkspace};
}

std::string Ordinal(uint32_t index) { return "picture " + std::to_string(index + 1); }

// One picture record of a file of format `version`; nothing when the file ends inside it or a
// text is longer than its bound.
std::optional<WorkspacePicture> ReadPicture(ByteReader& in, int version, int custom_texts) {
  WorkspacePicture p;
  if (version >= 3) {
    auto path = in.String(kMaxPathBytes);
    auto short_caption = path ? in.String(kMaxTextBytes) : std::nullopt;
    auto long_caption = short_caption ? in.String(kMaxTextBytes) : std::nullopt;
    if (!long_caption) return std::nullopt;
    p.path = std::move(*path);
    p.short_caption = std::move(*short_caption);
    p.long_caption = std::move(*long_caption);
  } else {
    auto path = in.Field(260);
    auto short_caption = path ? in.Field(64) : std::nullopt;
    auto long_caption = short_caption ? in.Field(256) : std::nullopt;
    if (!long_caption) return std::nullopt;
    p.path = std::move(*path);
    p.short_caption = std::move(*short_caption);
    p.long_caption = std::move(*long_caption);
  }
  if (version >= 2) {
    auto x = in.I32();
    auto y = x ? in.I32() : std::nullopt;
    if (!y) return std::nullopt;
    p.crop_x = *x;
    p.crop_y = *y;
  }
  if (version >= 3) {
    auto link = in.String(kMaxTextBytes);
    auto rotation = link ? in.U8() : std::nullopt;
    if (!rotation) return std::nullopt;
    p.custom_link = std::move(*link);
    p.rotation = *rotation;
  }
  if (version >= 5) {
    for (int t = 0; t < custom_texts; ++t) {
      auto text = in.String(kMaxTextBytes);
      if (!text) return std::nullopt;
      p.custom_texts[static_cast<size_t>(t)] = std::move(*text);
    }
  }
  return p;
}

// A record chunk: its uint32 length and that many bytes. Fails, naming the record, when the
// length exceeds `max_length` (or differs from it when `exact`) or the file ends early.
Result<std::span<const uint8_t>> Chunk(ByteReader& in, const char* record, size_t max_length,
                                       bool exact) {
  std::optional<uint32_t> length = in.U32();
  if (!length) return Invalid(std::string("the file ends before the ") + record);
  if (*length > max_length || (exact && *length != max_length)) {
    return Invalid(std::string("the ") + record + " record is " + std::to_string(*length) +
                   " bytes, not " + (exact ? "" : "at most ") + std::to_string(max_length));
  }
  auto bytes = in.Bytes(*length);
  if (!bytes) return Invalid(std::string("the file ends inside the ") + record);
  return *bytes;
}

// The overlay list: its count and selected index, then the records, each checked.
Status ReadOverlays(GalleryDocument& doc, ByteReader& in) {
  auto count = in.I32();
  auto selected = count ? in.I32() : std::nullopt;
  if (!selected) return Invalid("the file ends inside the overlay list");
  if (*count < 0 || *count > kMaxStoredOverlays ||
      uint64_t(*count) * kOverlayObjectSize > in.left()) {
    return Invalid("an overlay count of " + std::to_string(*count));
  }
  auto records = in.Bytes(uint64_t(*count) * kOverlayObjectSize);
  if (!records) return Invalid("the file ends inside the overlay list");
  std::vector<uint8_t> stream(8 + records->size());
  std::memcpy(stream.data(), &*count, 4);
  std::memcpy(stream.data() + 4, &*selected, 4);
  if (!records->empty()) std::memcpy(stream.data() + 8, records->data(), records->size());
  OverlayList& overlays = doc.overlays();
  if (!overlays.Read(stream)) return Invalid("an unreadable overlay list");
  for (OverlayObject& o : overlays.objects()) BringIntoRange(o);
  if (*selected < -1 || *selected >= *count) overlays.set_selected(-1);
  overlays.MarkSaved();
  return Status::Ok();
}

void Warn(LoadReport& report, const Status& s) {
  if (!s.ok()) report.warnings.push_back(s.message());
}

// The pictures and what precedes them in a workspace; the settings are read already.
Status ReadWorkspacePart(GalleryDocument& doc, ByteReader& in, int version,
                         const DocumentLoadOptions& options, LoadReport& report) {
  Workspace& ws = doc.workspace();
  auto reserved = in.U32();
  auto count = reserved ? in.U32() : std::nullopt;
  if (!count) return Invalid("the file ends before the picture count");
  if (*count > static_cast<uint32_t>(kMaxPictures)) {
    return Invalid(std::to_string(*count) + " pictures, more than " + std::to_string(kMaxPictures));
  }
  auto output = in.Bytes(kPathCapacity);
  if (!output) return Invalid("the file ends inside the output folder");
  const void* nul = std::memchr(output->data(), 0, output->size());
  if (!nul) return Invalid("an output folder without its end");
  Warn(report, ws.SetOutputFolder(reinterpret_cast<const char*>(output->data())));
  if (version >= 2) {
    auto bytes = in.Bytes(sizeof(FtpSettings));
    if (!bytes) return Invalid("the file ends inside the FTP settings");
    auto ftp = FtpSettingsFromBytes(*bytes);
    if (!ftp.ok()) return Invalid("unreadable FTP settings");
    // A scrambled password of an older file stays in memory, where the upload engine takes it
    // into the secret store; saving never writes it back.
    doc.ftp() = *ftp;
  }
  if (version >= 4) {
    auto title = in.String(kMaxTextBytes);
    if (!title) return Invalid("the gallery title runs past its bound or the file's end");
    ws.SetTitle(std::move(*title));
  } else {
    const auto& field = ws.layout().title;
    ws.SetTitle(std::string(field, strnlen(field, sizeof field)));
  }
  int custom_texts = 0;
  if (version >= 5) {
    auto n = in.I32();
    if (!n) return Invalid("the file ends before the custom text count");
    if (*n < 0 || *n > kMaxCustomTextCount) {
      return Invalid("a custom text count of " + std::to_string(*n));
    }
    custom_texts = *n;
  }
  ws.SetCustomTextCount(custom_texts);

  report.pictures_in_file = static_cast<int>(*count);
  PictureList& pictures = ws.pictures();
  Status result = Status::Ok();
  bool list_full = false;
  for (uint32_t i = 0; i < *count; ++i) {
    std::optional<WorkspacePicture> picture = ReadPicture(in, version, custom_texts);
    if (!picture) {
      result = Invalid(Ordinal(i) + " of " + std::to_string(*count) +
                       (in.failed() ? ": the file cannot be read"
                                    : ": a text runs past its bound or the file's end"));
      break;
    }
    BringIntoRange(*picture);
    std::string path = picture->path;
    int added = pictures.AddPictureFromWorkspace(std::move(*picture));
    if (added == kPicturePathTooLong) {
      report.warnings.push_back("picture path longer than " + std::to_string(kMaxSourcePathLength) +
                                " bytes dropped: " + path);
    } else if (added == kPictureListFull && !list_full) {
      list_full = true;
      report.warnings.push_back("the picture list is full: pictures after " +
                                std::to_string(kMaxPictures) + " dropped");
    }
    ++report.pictures_read;
    if (options.progress && !options.progress(report.pictures_read, report.pictures_in_file)) {
      report.aborted = report.pictures_read < report.pictures_in_file;
      break;
    }
  }
  pictures.AddPictureFromWorkspace();
  // The records left after "Abort" are passed over unread by the list, so that the extension
  // block behind them still gives the gallery its settings.
  if (result.ok() && report.aborted) {
    for (int i = report.pictures_read; i < report.pictures_in_file; ++i) {
      if (!ReadPicture(in, version, custom_texts)) break;
    }
  }
  return result;
}

// Passes over the workspace part of a workspace file read as a settings file ("Import
// Settings"), to reach the extension block. False when the part does not read.
bool SkipWorkspacePart(ByteReader& in, int version) {
  auto reserved = in.U32();
  auto count = reserved ? in.U32() : std::nullopt;
  if (!count || *count > static_cast<uint32_t>(kMaxPictures)) return false;
  if (!in.Bytes(kPathCapacity)) return false;
  if (version >= 2 && !in.Bytes(sizeof(FtpSettings))) return false;
  if (version >= 4 && !in.String(kMaxTextBytes)) return false;
  int32_t custom_texts = 0;
  if (version >= 5) {
    auto n = in.I32();
    if (!n || *n < 0 || *n > kMaxCustomTextCount) return false;
    custom_texts = *n;
  }
  for (uint32_t i = 0; i < *count; ++i) {
    if (!ReadPicture(in, version, custom_texts)) return false;
  }
  return true;
}

// Everything this program keeps after the last record. Bytes that are no extension block are
// left alone, as every reader of format 5 leaves them.
constexpr uint64_t kMaxExtensionBlockBytes = 1 << 20;
Status ReadExtension(GalleryDocument& doc, ByteReader& in, LoadReport& report) {
  if (in.left() < sizeof kExtensionMagic) return Status::Ok();
  if (in.left() > kMaxExtensionBlockBytes) {
    report.warnings.push_back(std::to_string(in.left()) + " bytes after the last record ignored");
    return Status::Ok();
  }
  auto rest = in.Bytes(in.left());
  if (!rest) return Invalid("the file cannot be read after its last record");
  if (!StartsExtensionBlock(*rest)) {
    report.warnings.push_back(std::to_string(rest->size()) +
                              " bytes after the last record ignored");
    return Status::Ok();
  }
  auto block = ReadExtensionBlock(*rest, doc.extension_settings());
  if (!block) return Invalid("an unreadable extension block");
  doc.extension_settings() = block->settings;
  for (std::string& w : block->warnings) report.warnings.push_back(std::move(w));
  return Status::Ok();
}

// The document in `in`: the header, the settings records by their sizes and, for a
// workspace, the pictures, each piece read only once its length has been checked.
Result<LoadReport> LoadDocumentFrom(GalleryDocument& doc, ByteReader& in, DocumentKind kind,
                                    const DocumentLoadOptions& options) {
  Workspace& ws = doc.workspace();
  const bool workspace = kind == DocumentKind::kWorkspace;
  const std::string kept_title = ws.title();
  const std::string& installation = doc.installation_folder();
  LoadReport report;

  // The header: its length, then that many bytes, at most 6.
  auto header_length = in.U32();
  if (!header_length) return Invalid("the file ends inside the header");
  size_t take = *header_length < 6 ? *header_length : 6;
  auto header = in.Bytes(take);
  if (!header) return Invalid("the file ends inside the header");
  if (take < 6 || std::memcmp(header->data(), kDocumentMagic, 4) != 0) {
    return Invalid("no \"TPR1\" header");
  }
  const int version = (*header)[4];
  const bool workspace_file = (*header)[5] == 0;
  if (version < 1 || version > kDocumentFormatVersion) {
    return Invalid("format version " + std::to_string(version));
  }
  report.version = version;

  if (workspace) ws.NewWorkspace();
  // A file without the extension block was written before its settings existed.
  doc.extension_settings() = OldExtensionSettings();
  Status status = [&]() -> Status {
    auto layout = Chunk(in, "gallery layout", kGalleryLayoutSize, false);
    if (!layout) return layout.error();
    Warn(report, ws.CopyInLayout(*layout, version));
    BringIntoRange(ws.layout(), installation);
    ws.MarkLayoutStored();
    if (version >= 4) {
      if (!in.U32()) return Invalid("the file ends before the overlay list");
      if (Status s = ReadOverlays(doc, in); !s) return s;
    } else if (workspace) {
      doc.overlays().objects().clear();
      doc.overlays().set_selected(-1);
      doc.overlays().MarkSaved();
    }
    auto effects = Chunk(in, "effect settings", kEffectSettingsSize, true);
    if (!effects) return effects.error();
    EffectSettings e = EffectSettingsFromBytes(*effects);
    ConvertOldEffectSettings(e, version);
    BringIntoRange(e);
    // Converted above: the current format's copy-in takes it as it is.
    doc.effects().SetEffectSettings(e, kDocumentFormatVersion);
    auto image = Chunk(in, "image settings", kImageSettingsSize, false);
    if (!image) return image.error();
    Warn(report, CopyInImageSettings(*image, version, installation, &doc.image_settings()));
    BringIntoRange(doc.image_settings(), installation);
    auto advanced = Chunk(in, "advanced settings", kAdvancedSettingsSize, false);
    if (!advanced) return advanced.error();
    if (advanced->size() < kFontSizeIndexBytes) {
      return Invalid("the advanced settings record is " + std::to_string(advanced->size()) +
                     " bytes");
    }
    Warn(report, ws.CopyInAdvanced(*advanced));
    BringIntoRange(ws.advanced(), installation);
    // The file's preferences are checked but never taken: the user's own win.
    if (auto prefs = Chunk(in, "preferences", kPreferencesSize, true); !prefs) {
      return prefs.error();
    }
    if (workspace) {
      if (Status s = ReadWorkspacePart(doc, in, version, options, report); !s) return s;
    } else if (workspace_file && in.left() > 0 && !SkipWorkspacePart(in, version)) {
      return Status::Ok();  // the settings are read; only the extension block is missed
    }
    return ReadExtension(doc, in, report);
  }();

  // A settings file never changes the title: the layout's copy goes back to the workspace's.
  if (!workspace) {
    ws.SetTitle(kept_title);
    ws.pictures().RenderAllAgain();
  }
  ws.flags().workspace_modified = false;
  ws.flags().settings_modified = false;
  ws.flags().SetFullRebuildNeeded();
  if (!status.ok()) return status.error();
  return report;
}

}  // namespace

Result<LoadReport> LoadDocumentBytes(GalleryDocument& doc, std::span<const uint8_t> bytes,
                                     DocumentKind kind, const DocumentLoadOptions& options) {
  ByteReader in(bytes);
  return LoadDocumentFrom(doc, in, kind, options);
}

Result<LoadReport> LoadDocument(GalleryDocument& doc, const std::string& path, DocumentKind kind,
                                const DocumentLoadOptions& options) {
  // A FIFO or device of that name is refused at once, never waited on.
  Result<UniqueFile> file = OpenRegularFileStream(path);
  if (!file) {
    return Error{std::string(kCantOpenWorkspaceText) + " (" + file.error().message + ")",
                 kCantOpenWorkspace};
  }
  struct stat st;
  if (fstat(fileno(file->get()), &st) != 0) {
    return Error{
        std::string(kCantOpenWorkspaceText) + " (" + path + ": " + std::strerror(errno) + ")",
        kCantOpenWorkspace};
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > kMaxDocumentFileSize) {
    return Invalid("a file of " + std::to_string(size) + " bytes, more than " +
                   std::to_string(kMaxDocumentFileSize));
  }
  ByteReader in(file->get(), size);
  auto report = LoadDocumentFrom(doc, in, kind, options);
  if (report.ok() && kind == DocumentKind::kWorkspace) doc.workspace().SetWorkspacePath(path);
  return report;
}

}  // namespace tamo
