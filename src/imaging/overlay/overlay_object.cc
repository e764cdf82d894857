/*
 * Builds, places, stores and compares overlay records as raw fixed-size blocks of bytes. Write and
 * Read convert the list to and from a header of two integers followed by the records. Change tests
 * compare the current list with copies taken at a load, a save or a build. Because they compare
 * bytes, the functions here zero whatever a record does not use.
 */
#include "imaging/overlay/overlay_object.h"

#include <cstring>

namespace tamo {

namespace {

void PutInt(std::vector<uint8_t>& out, int32_t v) {
  uint8_t b[4];
  std::memcpy(b, &v, 4);
  out.insert(out.end(), b, b + 4);
}

// Copying avoids a misaligned read, since the span may start at any address.
int32_t GetInt(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

OverlayObject DefaultTextOverlay() {
  // Value-initialisation zeroes the reserved bytes and unused text, which SameOverlays compares as
  // well.
  OverlayObject o{};
  o.kind = static_cast<uint8_t>(OverlayKind::kText);
  o.font.height = -19;
  o.font.weight = 700;
  o.font.charset = 1;
  o.font.out_precision = 3;
  o.font.clip_precision = 2;
  o.font.quality = 4;
  o.font.pitch_family = 48;
  // Six bytes: five letters and the terminator.
  std::memcpy(o.font.face, "Arial", 6);
  o.text_color = 0xFFFFFF;
  o.background_opacity = 30;
  o.margin_x = 2;
  o.margin_y = 2;
  o.background_color = 0;
  o.opacity = 100;
  o.anchor = 8;
  o.offset_x = 0;
  o.offset_y = -10;
  o.flags = kOverlayBackground | kOverlayFullWidth;
  return o;
}

OverlayObject DefaultImageOverlay() {
  OverlayObject o{};
  o.kind = static_cast<uint8_t>(OverlayKind::kImage);
  o.opacity = 100;
  o.anchor = 1;
  o.offset_x = 2;
  o.offset_y = 2;
  o.flags = kOverlayUseAlpha;
  return o;
}

std::string_view OverlayText(const OverlayObject& o) {
  return std::string_view(o.text, strnlen(o.text, sizeof o.text));
}

bool SetOverlayText(OverlayObject& o, std::string_view text) {
  // A text of exactly 256 bytes is refused, because the terminator needs the last one.
  if (text.size() >= sizeof o.text) return false;
  // Clearing the whole field removes the tail of a longer old text, which would make equal texts
  // compare as different. The new text must not point into this field.
  std::memset(o.text, 0, sizeof o.text);
  std::memcpy(o.text, text.data(), text.size());
  return true;
}

void AnchorPosition(int anchor, int picture_w, int picture_h, int part_w, int part_h, int ox,
                    int oy, int* x, int* y) {
  int col = 0, row = 0;  // 0 start, 1 centre, 2 end
  if (anchor >= 1 && anchor <= 9) {
    // Anchor 8 gives column 7 % 3 = 1 and row 7 / 3 = 2, the bottom centre. Anchors outside 1 to 9
    // act as the top left.
    col = (anchor - 1) % 3;
    row = (anchor - 1) / 3;
  }
  *x = ox + (col == 0 ? 0 : col == 1 ? (picture_w - part_w) / 2 : picture_w - part_w);
  *y = oy + (row == 0 ? 0 : row == 1 ? (picture_h - part_h) / 2 : picture_h - part_h);
}

std::vector<uint8_t> OverlayList::Write() const {
  std::vector<uint8_t> out;
  out.reserve(8 + objects_.size() * kOverlayObjectSize);
  PutInt(out, static_cast<int32_t>(objects_.size()));
  PutInt(out, selected_);
  for (const OverlayObject& o : objects_) {
    OverlayObject copy = o;
    copy.link_prev = copy.link_next = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(&copy);
    out.insert(out.end(), p, p + kOverlayObjectSize);
  }
  return out;
}

std::optional<size_t> OverlayList::Read(std::span<const uint8_t> data) {
  if (data.size() < 8) return std::nullopt;
  int32_t count = GetInt(data.data());
  int32_t selected = GetInt(data.data() + 4);
  // Dividing the bytes at hand avoids an overflowing product and bounds the allocation below: 800
  // bytes allow 792 / 356 = 2 records.
  if (count < 0 || static_cast<size_t>(count) > (data.size() - 8) / kOverlayObjectSize) {
    return std::nullopt;
  }
  std::vector<OverlayObject> list(static_cast<size_t>(count));
  for (size_t i = 0; i < list.size(); ++i) {
    std::memcpy(&list[i], data.data() + 8 + i * kOverlayObjectSize, kOverlayObjectSize);
    // Texts are zero-terminated; a record from a damaged file may lack the terminator.
    list[i].text[sizeof list[i].text - 1] = 0;
    list[i].font.face[sizeof list[i].font.face - 1] = 0;
  }
  // Members change only after the whole input has been accepted, so a refused read leaves the list
  // as it was.
  objects_ = std::move(list);
  selected_ = selected;
  saved_ = objects_;
  return 8 + static_cast<size_t>(count) * kOverlayObjectSize;
}

void OverlayList::RememberOverlaysForBuild(int slot) {
  slots_[slot] = objects_;
  slot_valid_[slot] = true;
}

bool OverlayList::OverlaysChangedSinceBuild(int slot) const {
  // A slot that was never filled counts as changed.
  return !slot_valid_[slot] || !SameOverlays(objects_, slots_[slot]);
}

bool OverlayList::SameOverlays(const std::vector<OverlayObject>& a,
                               const std::vector<OverlayObject>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(&a[i], &b[i], kOverlayCompareBytes) != 0) return false;
  }
  return true;
}

}  // namespace tamo
