/*
 * Turns stored bytes into Preferences, checking the length first because RecordFromBytes would
 * zero-fill a short input.
 */
#include "document/preferences.h"

#include "document/record_bytes.h"

namespace tamo {

Result<Preferences> PreferencesFromBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() != kPreferencesSize) return Error{"preferences record of the wrong size"};
  return RecordFromBytes<Preferences>(bytes);
}

}  // namespace tamo
