#include "document/picture_entry.h"

namespace tamo {

int64_t LocalFileTime(std::time_t utc_seconds) {
  std::tm local{};
  if (!localtime_r(&utc_seconds, &local)) return 0;
  return static_cast<int64_t>(timegm(&local));
}

}  // namespace tamo
