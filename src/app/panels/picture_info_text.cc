#include "app/panels/picture_info_text.h"

#include <cstdio>
#include <ctime>

#include "document/picture_entry.h"

namespace tamo {

std::string PictureInfoText(const PictureEntry& entry) {
  if (entry.picture_width == 0) return "N/A";
  // The file time already counts local wall-clock seconds, so gmtime gives the local date.
  const std::time_t seconds = static_cast<std::time_t>(entry.file_time);
  std::tm date{};
  gmtime_r(&seconds, &date);
  const bool small = entry.file_size <= 1024;
  char text[96];
  std::snprintf(text, sizeof text, "%dx%d\n%u %s\n%d/%d/%d", entry.picture_width,
                entry.picture_height, small ? entry.file_size : entry.file_size / 1024,
                small ? "bytes" : "Kbytes", date.tm_mon + 1, date.tm_mday, date.tm_year + 1900);
  return text;
}

}  // namespace tamo
