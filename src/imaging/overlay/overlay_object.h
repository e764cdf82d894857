// OverlayObject: one text or image stamped on the full-size images, in the 356-byte layout
// workspace files store raw (little-endian), with the 60-byte font description of the
// platform's logical font. OverlayList keeps the objects in layer order (first drawn first)
// with the stored stream form and the change copies. Plain values: one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamo {

struct FontDescription {
  int32_t height;          // negative: character height in pixels
  int32_t width;           //
  int32_t escapement;      //
  int32_t orientation;     //
  int32_t weight;          // 400 normal, 700 bold
  uint8_t italic;          //
  uint8_t underline;       //
  uint8_t strike_out;      //
  uint8_t charset;         // 1 = default set
  uint8_t out_precision;   //
  uint8_t clip_precision;  //
  uint8_t quality;         // 4 anti-aliased, 1 draft (not anti-aliased)
  uint8_t pitch_family;    //
  char face[32];           // zero-terminated, "Arial" by default
};

enum class OverlayKind : uint8_t { kText = 1, kImage = 2 };

// Flag bits of OverlayObject::flags.
inline constexpr uint32_t kOverlayBackground = 1u << 0;
inline constexpr uint32_t kOverlayRoundCorners = 1u << 1;
inline constexpr uint32_t kOverlayFullWidth = 1u << 2;
inline constexpr uint32_t kOverlayUseAlpha = 1u << 3;

struct OverlayObject {
  uint8_t kind;  // OverlayKind
  uint8_t kind_pad[3];
  char text[256];  // the text (may hold tags) or the image path, zero-terminated
  FontDescription font;
  uint32_t text_color;         // 0x00BBGGRR
  uint8_t background_opacity;  // percent
  uint8_t reserved1;
  uint16_t margin_x;
  uint16_t margin_y;
  uint16_t reserved2;
  uint32_t background_color;  // 0x00BBGGRR
  uint8_t opacity;            // percent
  uint8_t anchor;             // 1 .. 9: Top-Left .. Bottom-Right
  int16_t offset_x;           // positive: right
  int16_t offset_y;           // positive: down
  uint16_t reserved3;
  uint32_t flags;
  uint32_t link_prev;  // meaningless when stored
  uint32_t link_next;
};

static_assert(sizeof(FontDescription) == 60);
static_assert(offsetof(FontDescription, weight) == 16);
static_assert(offsetof(FontDescription, quality) == 26);
static_assert(offsetof(FontDescription, face) == 28);
static_assert(sizeof(OverlayObject) == 356);
static_assert(offsetof(OverlayObject, text) == 4);
static_assert(offsetof(OverlayObject, font) == 260);
static_assert(offsetof(OverlayObject, text_color) == 320);
static_assert(offsetof(OverlayObject, margin_x) == 326);
static_assert(offsetof(OverlayObject, background_color) == 332);
static_assert(offsetof(OverlayObject, opacity) == 336);
static_assert(offsetof(OverlayObject, offset_x) == 338);
static_assert(offsetof(OverlayObject, flags) == 344);
static_assert(offsetof(OverlayObject, link_prev) == 348);

inline constexpr size_t kOverlayObjectSize = sizeof(OverlayObject);
// Records compare equal when these leading bytes do (the link fields are left out).
inline constexpr size_t kOverlayCompareBytes = offsetof(OverlayObject, link_prev);

// The editor's defaults: white bold 19-pixel "Arial" at the bottom centre on a 30 % black strip.
OverlayObject DefaultTextOverlay();
// An image at the top left, 2 pixels in, drawn with its own alpha channel.
OverlayObject DefaultImageOverlay();

// The zero-terminated text or path. SetOverlayText is false (and changes nothing) when the
// text does not fit in 255 bytes.
std::string_view OverlayText(const OverlayObject& o);
bool SetOverlayText(OverlayObject& o, std::string_view text);

// The anchor labels, anchors 1 to 9.
inline constexpr const char* kAnchorLabels[9] = {"Top-Left",    "Top-Center",    "Top-Right",
                                                 "Center-Left", "Center",        "Center-Right",
                                                 "Bottom-Left", "Bottom-Center", "Bottom-Right"};

// Where a w x h part goes on a W x H picture: its top-left corner, rows from the top.
void AnchorPosition(int anchor, int picture_w, int picture_h, int part_w, int part_h, int ox,
                    int oy, int* x, int* y);

// The overlay list of a workspace with its stored form and the copies for change tests.
class OverlayList {
 public:
  std::vector<OverlayObject>& objects() { return objects_; }
  const std::vector<OverlayObject>& objects() const { return objects_; }
  int selected() const { return selected_; }
  void set_selected(int index) { selected_ = index; }

  // The stored form: int32 count, int32 selected index, count records of 356 bytes.
  std::vector<uint8_t> Write() const;
  // Reads the stored form from the start of `data`; returns the bytes used, or nothing (the
  // list unchanged) when the data is short or the count is impossible. The list read becomes
  // the stored copy.
  std::optional<size_t> Read(std::span<const uint8_t> data);

  // After writing the workspace: the current list becomes the stored copy.
  void MarkSaved() { saved_ = objects_; }
  bool OverlaysModified() const { return !SameOverlays(objects_, saved_); }
  // Slot 0 full build, 1 first-page build. Requires: slot is 0 or 1.
  void RememberOverlaysForBuild(int slot);
  bool OverlaysChangedSinceBuild(int slot) const;

  static bool SameOverlays(const std::vector<OverlayObject>& a,
                           const std::vector<OverlayObject>& b);

 private:
  std::vector<OverlayObject> objects_;
  int selected_ = -1;
  std::vector<OverlayObject> saved_;
  std::vector<OverlayObject> slots_[2];
  bool slot_valid_[2] = {false, false};
};

}  // namespace tamo
