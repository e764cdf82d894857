/*
 * Builds the text of the properties box and shows it in a modal message box. The gallery type,
 * grid and picture count come from the workspace in memory, while the dates come from the
 * workspace file on disk, so edits not yet saved show in the counts but not in the dates. Whether
 * that file can be opened decides the name and both dates together.
 */
#include "app/dialogs/gallery_properties_box.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QMessageBox>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>

#include "app/dialogs/dialog_kit.h"
#include "document/storage/gallery_document.h"
#include "generator/pages/index_pages.h"

namespace tamo {
namespace {

constexpr const char* kNoName = "<noname>";
constexpr const char* kNoDate = "n/a";
// The gallery type is printed with a length and a pointer, so its name needs no terminating zero.
// The arguments in GalleryPropertiesText must keep this order and these types.
constexpr const char kPropertiesFormat[] =
    "%s :\n_________________________________\n\nGallery type: \t%.*s\nTotal Pictures:  "
    "\t%d\nColumns x Rows:  \t%d x %d\nPages:  \t\t%d\nCreation Date:  \t%s\nModification "
    "Date:  \t%s\n";

// Gives the date in local time as month/day/year. tm_mon counts from 0 and tm_year from 1900, so
// tm_mon 0, tm_mday 5 and tm_year 124 become "01/05/2024".
std::string DateText(std::optional<std::time_t> when) {
  if (!when) return kNoDate;
  std::tm local{};
  if (!localtime_r(&*when, &local)) return kNoDate;
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  return text;
}

struct FileDates {
  std::optional<std::time_t> created, modified;
};

// A failed statx leaves both dates empty, which DateText turns into "n/a". After a success
// stx_mask tells which of the requested times were really filled in, so each is tested on its own.
FileDates ReadDates(const std::string& path) {
  FileDates dates;
  struct statx st {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &st) != 0) return dates;
  // Not every file system keeps a creation time.
  if (st.stx_mask & STATX_BTIME) dates.created = static_cast<std::time_t>(st.stx_btime.tv_sec);
  if (st.stx_mask & STATX_MTIME) dates.modified = static_cast<std::time_t>(st.stx_mtime.tv_sec);
  return dates;
}

}  // namespace

std::string GalleryPropertiesText(const GalleryDocument& doc) {
  const Workspace& ws = doc.workspace();
  const std::string& path = ws.workspace_path();
  const bool readable = !path.empty() && std::ifstream(path, std::ios::binary).is_open();
  const FileDates dates = readable ? ReadDates(path) : FileDates{};

  const GalleryLayout& layout = ws.layout();
  const int type = layout.gallery_type;
  // A type number outside the table shows the name of type 0 instead of reading past the array.
  const std::string_view type_name =
      type >= 0 && type < static_cast<int>(std::size(kGalleryTypeNames)) ? kGalleryTypeNames[type]
                                                                         : kGalleryTypeNames[0];
  const int pictures = ws.pictures().count();
  const int per_page = layout.columns * layout.rows;
  // A grid with zero columns or rows shows 0 pages, so IndexPageCount is not called with a page
  // size of zero.
  const int pages = per_page > 0 ? IndexPageCount(pictures, per_page) : 0;

  const std::string name = readable ? path : kNoName;
  const std::string created = DateText(dates.created);
  const std::string modified = DateText(dates.modified);
  // Called twice: with no buffer snprintf only returns the length, then the text is written. For
  // 200 characters the string gets 201 bytes, the last for the terminating zero, and is then cut
  // back to 200.
  auto fill = [&](char* out, size_t room) {
    return std::snprintf(out, room, kPropertiesFormat, name.c_str(),
                         static_cast<int>(type_name.size()), type_name.data(), pictures,
                         layout.columns, layout.rows, pages, created.c_str(), modified.c_str());
  };
  std::string text(static_cast<size_t>(fill(nullptr, 0)) + 1, '\0');
  text.resize(static_cast<size_t>(fill(text.data(), text.size())));
  return text;
}

void ShowGalleryProperties(QWidget* owner, const GalleryDocument& doc) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("Gallery Properties"),
                  FromUtf8(GalleryPropertiesText(doc)), QMessageBox::Ok, owner);
  box.setObjectName(QStringLiteral("galleryProperties"));
  ApplyDialogLook(&box);
  box.exec();
}

}  // namespace tamo
