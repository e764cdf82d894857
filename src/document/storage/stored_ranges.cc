#include "document/storage/stored_ranges.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>

#include "document/storage/settings_key_table.h"

namespace tamo {
namespace {

using keys::Kind;
using keys::Rec;
using keys::Row;

template <typename T>
uint8_t* BytesOf(T& record) {
  return reinterpret_cast<uint8_t*>(&record);
}
template <typename T>
const uint8_t* BytesOf(const T& record) {
  return reinterpret_cast<const uint8_t*>(&record);
}

bool IsChoice(const Row& row, int64_t value) {
  return std::any_of(row.choices.begin(), row.choices.end(),
                     [&](const keys::Choice& c) { return c.value == value; });
}

// One field of the table, at `field` in the record read and `factory` in the factory record.
void BringFieldIntoRange(const Row& row, uint8_t* field, const uint8_t* factory) {
  switch (row.kind) {
    case Kind::kInt: {
      int64_t v = keys::ReadInt(field, row.size, row.is_signed);
      int64_t clamped = std::clamp<int64_t>(v, row.min, row.max);
      if (clamped != v) keys::WriteInt(field, row.size, clamped);
      break;
    }
    case Kind::kFloat: {
      float v;
      std::memcpy(&v, field, sizeof v);
      if (!std::isfinite(v)) {
        std::memcpy(field, factory, sizeof v);
      } else if (v < static_cast<float>(row.min) || v > static_cast<float>(row.max)) {
        v = std::clamp(v, static_cast<float>(row.min), static_cast<float>(row.max));
        std::memcpy(field, &v, sizeof v);
      }
      break;
    }
    case Kind::kChoice:
      // Choices of one byte are unsigned, wider ones signed (as the key table reads them).
      if (!IsChoice(row, keys::ReadInt(field, row.size, row.size == 4))) {
        std::memcpy(field, factory, row.size);
      }
      break;
    default:
      // Switches and bits take any value, colours any colour value, texts are cut by their
      // readers; the special rows are handled by name below.
      break;
  }
}

// Every row of `rows` that belongs to `rec`, in the record read (`record`) and the factory
// record (`factory`), which share the row's offsets.
void BringRowsIntoRange(std::span<const Row> rows, Rec rec, uint8_t* record,
                        const uint8_t* factory) {
  for (const Row& row : rows) {
    if (row.rec == rec) BringFieldIntoRange(row, record + row.offset, factory + row.offset);
  }
}

void BringIntoRange(NavigationSetup& setup, const NavigationSetup& factory) {
  BringRowsIntoRange(keys::NavigationRows(), Rec::kNavigation, BytesOf(setup), BytesOf(factory));
}

}  // namespace

void BringIntoRange(GalleryLayout& layout, std::string_view installation_folder) {
  const GalleryLayout factory = DefaultGalleryLayout(installation_folder);
  BringRowsIntoRange(keys::TopRows(), Rec::kLayout, BytesOf(layout), BytesOf(factory));
  BringIntoRange(layout.navigation, factory.navigation);
}

void BringIntoRange(ImageSettings& settings, std::string_view installation_folder) {
  const ImageSettings factory = DefaultImageSettings(installation_folder);
  BringRowsIntoRange(keys::TopRows(), Rec::kImage, BytesOf(settings), BytesOf(factory));
  BringIntoRange(settings.navigation, factory.navigation);
}

void BringIntoRange(AdvancedSettings& settings, std::string_view installation_folder) {
  const AdvancedSettings factory = FactoryAdvancedSettings(installation_folder);
  BringRowsIntoRange(keys::TopRows(), Rec::kAdvanced, BytesOf(settings), BytesOf(factory));
}

void BringIntoRange(EffectSettings& settings) {
  const EffectSettings factory = DefaultEffectSettings();
  BringRowsIntoRange(keys::TopRows(), Rec::kEffects, BytesOf(settings), BytesOf(factory));
}

void BringIntoRange(OverlayObject& overlay) {
  const OverlayObject factory = DefaultTextOverlay();
  BringRowsIntoRange(keys::OverlayRows(), Rec::kOverlay, BytesOf(overlay), BytesOf(factory));
  overlay.font.height =
      std::clamp(overlay.font.height, -kMaxOverlayFontHeight, kMaxOverlayFontHeight);
}

void BringIntoRange(WorkspacePicture& picture) {
  picture.crop_x = std::clamp(picture.crop_x, -kMaxCropOffset, kMaxCropOffset);
  picture.crop_y = std::clamp(picture.crop_y, -kMaxCropOffset, kMaxCropOffset);
}

}  // namespace tamo
