#include <cstring>

#include "document/installation_layout.h"
#include "document/storage/byte_stream.h"
#include "document/storage/document_file.h"
#include "platform/file_io.h"

namespace tamo {
namespace {

// Nothing but pictures makes a document file large; this bounds the read of a hostile one.
constexpr uint64_t kMaxDocumentFileSize = uint64_t{1} << 31;

Error Invalid() { return Error{std::string(kInvalidWorkspaceText), kInvalidWorkspace}; }

// One picture record of a file of format `version`; nothing when the file ends inside it.
std::optional<WorkspacePicture> ReadPicture(ByteReader& in, int version, int custom_texts) {
  WorkspacePicture p;
  if (version >= 3) {
    auto path = in.String();
    auto short_caption = path ? in.String() : std::nullopt;
    auto long_caption = short_caption ? in.String() : std::nullopt;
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
    auto link = in.String();
    auto rotation = link ? in.U8() : std::nullopt;
    if (!rotation) return std::nullopt;
    p.custom_link = std::move(*link);
    p.rotation = *rotation;
  }
  if (version >= 5) {
    for (int t = 0; t < custom_texts; ++t) {
      auto text = in.String();
      if (!text) return std::nullopt;
      p.custom_texts[static_cast<size_t>(t)] = std::move(*text);
    }
  }
  return p;
}

// A record chunk: its uint32 length and that many bytes; nothing when the length exceeds
// `max_length` (or differs from it when `exact`) or the file ends early.
std::optional<std::span<const uint8_t>> Chunk(ByteReader& in, size_t max_length, bool exact) {
  std::optional<uint32_t> length = in.U32();
  if (!length || *length > max_length || (exact && *length != max_length)) return std::nullopt;
  return in.Bytes(*length);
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
  auto output = count ? in.Bytes(kPathCapacity) : std::nullopt;
  if (!output) return Invalid();
  const void* nul = std::memchr(output->data(), 0, output->size());
  if (!nul) return Invalid();
  Warn(report, ws.SetOutputFolder(reinterpret_cast<const char*>(output->data())));
  if (version >= 2) {
    auto bytes = in.Bytes(sizeof(FtpSettings));
    if (!bytes) return Invalid();
    auto ftp = FtpSettingsFromBytes(*bytes);
    if (!ftp.ok()) return Invalid();
    // A scrambled password of an older file stays in memory, where the upload engine takes it
    // into the secret store; saving never writes it back.
    doc.ftp() = *ftp;
  }
  if (version >= 4) {
    auto title = in.String();
    if (!title) return Invalid();
    ws.SetTitle(std::move(*title));
  } else {
    const auto& field = ws.layout().title;
    ws.SetTitle(std::string(field, strnlen(field, sizeof field)));
  }
  int custom_texts = 0;
  if (version >= 5) {
    auto n = in.I32();
    if (!n || *n < 0 || *n > kMaxCustomTextCount) return Invalid();
    custom_texts = *n;
  }
  ws.SetCustomTextCount(custom_texts);

  report.pictures_in_file = static_cast<int>(*count > INT32_MAX ? INT32_MAX : *count);
  PictureList& pictures = ws.pictures();
  Status result = Status::Ok();
  bool list_full = false;
  for (uint32_t i = 0; i < *count; ++i) {
    std::optional<WorkspacePicture> picture = ReadPicture(in, version, custom_texts);
    if (!picture) {
      result = Invalid();
      break;
    }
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
  return result;
}

}  // namespace

Result<LoadReport> LoadDocumentBytes(GalleryDocument& doc, std::span<const uint8_t> bytes,
                                     DocumentKind kind, const DocumentLoadOptions& options) {
  Workspace& ws = doc.workspace();
  const bool workspace = kind == DocumentKind::kWorkspace;
  const std::string kept_title = ws.title();
  LoadReport report;
  ByteReader in(bytes);

  // The header: its length, then that many bytes, at most 6.
  auto header_length = in.U32();
  if (!header_length) return Invalid();
  size_t take = *header_length < 6 ? *header_length : 6;
  auto header = in.Bytes(take);
  if (!header || take < 6 || std::memcmp(header->data(), kDocumentMagic, 4) != 0) {
    return Invalid();
  }
  const int version = (*header)[4];
  if (version < 1 || version > kDocumentFormatVersion) return Invalid();
  report.version = version;

  if (workspace) ws.NewWorkspace();
  Status status = [&]() -> Status {
    auto layout = Chunk(in, kGalleryLayoutSize, false);
    if (!layout) return Invalid();
    Warn(report, ws.CopyInLayout(*layout, version));
    if (version >= 4) {
      if (!in.U32()) return Invalid();
      std::optional<size_t> used = doc.overlays().Read(in.Rest());
      if (!used) return Invalid();
      in.Skip(*used);
    } else if (workspace) {
      doc.overlays().objects().clear();
      doc.overlays().set_selected(-1);
      doc.overlays().MarkSaved();
    }
    auto effects = Chunk(in, kEffectSettingsSize, true);
    if (!effects) return Invalid();
    doc.effects().SetEffectSettings(EffectSettingsFromBytes(*effects), version);
    auto image = Chunk(in, kImageSettingsSize, false);
    if (!image) return Invalid();
    Warn(report,
         CopyInImageSettings(*image, version, doc.installation_folder(), &doc.image_settings()));
    auto advanced = Chunk(in, kAdvancedSettingsSize, false);
    if (!advanced || advanced->size() < kFontSizeIndexBytes) return Invalid();
    Warn(report, ws.CopyInAdvanced(*advanced));
    // The file's preferences are checked but never taken: the user's own win.
    if (!Chunk(in, kPreferencesSize, true)) return Invalid();
    if (workspace) return ReadWorkspacePart(doc, in, version, options, report);
    return Status::Ok();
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

Result<LoadReport> LoadDocument(GalleryDocument& doc, const std::string& path, DocumentKind kind,
                                const DocumentLoadOptions& options) {
  auto bytes = ReadWholeFile(path, kMaxDocumentFileSize);
  if (!bytes.ok()) return Error{std::string(kCantOpenWorkspaceText), kCantOpenWorkspace};
  auto report = LoadDocumentBytes(doc, *bytes, kind, options);
  if (report.ok() && kind == DocumentKind::kWorkspace) doc.workspace().SetWorkspacePath(path);
  return report;
}

}  // namespace tamo
