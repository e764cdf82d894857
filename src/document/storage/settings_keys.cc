/*
 * Reads and writes a gallery document's settings through dotted text keys. Resolve turns a key
 * into a Target: a table row plus the navigation set-up, button slot or overlay it names. GetValue
 * then formats the stored bytes as text, and SetValue checks text against the row before writing;
 * both work on a RecordCopy, while rows of Kind::kSpecial go to GetSpecial and SetSpecial, which
 * use the document directly. ForEachKey walks the same tables for the two listings. Resolve knows
 * nothing of the document, so a caller must check the overlay index against the list before
 * handing a Target on.
 */
#include "document/storage/settings_keys.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "document/html_color.h"
#include "document/storage/settings_key_table.h"
#include "imaging/overlay/overlay_object.h"

namespace tamo {
namespace {

using keys::Kind;
using keys::ReadInt;
using keys::Rec;
using keys::Row;
using keys::Special;
using keys::WriteInt;

// Bounds the index in a key as well as overlay.count. Since overlay.100.* is the last that
// resolves, adding overlays one by one through SetSetting also stops at 100.
constexpr int kMaxOverlays = 100;
// Bits 1 to 3 (2 + 4 + 8). They are cleared together before a new pattern is set, so the other
// bits of the word keep their values.
constexpr int32_t kInapplicableBits = 0xE;

// A key resolved to its row and the record instance it names.
struct Target {
  // Points into the constant tables, so a Target may be copied freely. Resolve does not return a
  // Target with a null row.
  const Row* row = nullptr;
  bool image_navigation = false;  // Rec::kNavigation / kButton: the image pages' set-up
  int button = 0;                 // Rec::kButton
  // Keys count from 1: "overlay.2.text" gives 1 here.
  int overlay = 0;                // Rec::kOverlay, 0-based
};

// The whole text must be a number without a leading zero, so that an overlay has one spelling: "2"
// is taken, "02" and "0" are not. Empty text already fails in from_chars, before text[0] is looked
// at. A negative number does parse; the caller's range test refuses it.
std::optional<int> ParseIndex(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text[0] == '0') return std::nullopt;
  return value;
}

const Row* FindRow(std::span<const Row> rows, std::string_view name) {
  for (const Row& r : rows) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

// Resolves "layout.nav.first.image", "overlay.2.text", ... ; nothing for an unknown key.
// Overlay indices are not checked against the list here.
std::optional<Target> Resolve(std::string_view key) {
  Target t;
  // Has to come before the prefix test below: "count" has no second dot, so the overlay branch
  // would refuse this key.
  if (key == keys::OverlayCountRow().name) {
    t.row = &keys::OverlayCountRow();
    return t;
  }
  constexpr std::string_view kOverlay = "overlay.";
  if (key.starts_with(kOverlay)) {
    std::string_view rest = key.substr(kOverlay.size());
    size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    std::optional<int> n = ParseIndex(rest.substr(0, dot));
    // Checked before the subtraction below, so t.overlay is within 0..99.
    if (!n || *n < 1 || *n > kMaxOverlays) return std::nullopt;
    t.row = FindRow(keys::OverlayRows(), rest.substr(dot + 1));
    t.overlay = *n - 1;
    return t.row ? std::optional(t) : std::nullopt;
  }
  for (bool image : {false, true}) {
    std::string_view prefix = image ? "image.nav." : "layout.nav.";
    if (!key.starts_with(prefix)) continue;
    std::string_view rest = key.substr(prefix.size());
    t.image_navigation = image;
    // The set-up's own fields are tried first; only a name not found among them is split into a
    // button name and a button field.
    if (const Row* r = FindRow(keys::NavigationRows(), rest)) {
      t.row = r;
      return t;
    }
    size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    for (int b = 0; b < kNavigationButtonCount; ++b) {
      if (rest.substr(0, dot) != kButtonFileNames[b]) continue;
      t.button = b;
      t.row = FindRow(keys::ButtonRows(), rest.substr(dot + 1));
      return t.row ? std::optional(t) : std::nullopt;
    }
    // A key with a navigation prefix ends here and is not looked up in the top rows.
    return std::nullopt;
  }
  t.row = FindRow(keys::TopRows(), key);
  return t.row ? std::optional(t) : std::nullopt;
}

// The bytes of a record, read through a copy so that the effects (behind their lock) and the
// others are handled alike: Load fills the copy, Store writes it back.
class RecordCopy {
 public:
  // For an overlay row, t.overlay must already be a valid index into the list. For Rec::kDocument
  // nothing is copied and bytes_ stays empty, so field() must not be used with such a row.
  RecordCopy(const GalleryDocument& doc, const Target& t) : t_(t) {
    switch (t.row->rec) {
      case Rec::kLayout:
        Take(doc.workspace().layout());
        break;
      case Rec::kImage:
        Take(doc.image_settings());
        break;
      case Rec::kNavigation:
      case Rec::kButton:
        Take(Navigation(doc));
        break;
      case Rec::kEffects:
        Take(doc.effects().Snapshot());
        break;
      case Rec::kAdvanced:
        Take(doc.workspace().advanced());
        break;
      case Rec::kPrefs:
        Take(doc.workspace().preferences());
        break;
      case Rec::kFtp:
        Take(doc.ftp());
        break;
      case Rec::kOverlay:
        Take(doc.overlays().objects()[t.overlay]);
        break;
      case Rec::kDocument:
        break;
      case Rec::kExtension:
        Take(doc.extension_settings());
        break;
    }
  }

  // Only button rows have a slot number and a stride; for the others the second term is 0. With an
  // offset of 16 and a stride of 40, button 2 is at 16 + 2 * 40 = 96. The pointer goes into
  // bytes_, so it is valid only while this copy lives.
  uint8_t* field() {
    size_t at = t_.row->offset + static_cast<size_t>(t_.button) * t_.row->stride;
    return bytes_.data() + at;
  }

  // Writes the whole record back, not just the field that changed. The document must therefore not
  // change the same record between construction and this call, or that change is overwritten.
  void Store(GalleryDocument& doc) const {
    switch (t_.row->rec) {
      case Rec::kLayout:
        Give(doc.workspace().layout());
        break;
      case Rec::kImage:
        Give(doc.image_settings());
        break;
      case Rec::kNavigation:
      case Rec::kButton:
        Give(t_.image_navigation ? doc.image_settings().navigation
                                 : doc.workspace().layout().navigation);
        break;
      case Rec::kEffects: {
        // Filled outside the callback, so that the work done inside Update is a single assignment.
        EffectSettings e;
        Give(e);
        doc.effects().Update([&](EffectSettings& live) { live = e; });
        break;
      }
      case Rec::kAdvanced:
        Give(doc.workspace().advanced());
        break;
      case Rec::kPrefs:
        Give(doc.workspace().preferences());
        break;
      case Rec::kFtp:
        Give(doc.ftp());
        break;
      case Rec::kOverlay:
        Give(doc.overlays().objects()[t_.overlay]);
        break;
      case Rec::kDocument:
        break;
      case Rec::kExtension:
        Give(doc.extension_settings());
        break;
    }
  }

 private:
  const NavigationSetup& Navigation(const GalleryDocument& doc) const {
    return t_.image_navigation ? doc.image_settings().navigation
                               : doc.workspace().layout().navigation;
  }
  // Row offsets are applied to these raw bytes, so a record type must be trivially copyable and
  // its layout in memory must agree with the offsets in the table.
  template <typename T>
  void Take(const T& record) {
    bytes_.resize(sizeof(T));
    std::memcpy(bytes_.data(), &record, sizeof(T));
  }
  // Copies sizeof(T) bytes without checking the length: Store must pick the same record type for a
  // Rec as the constructor did.
  template <typename T>
  void Give(T& record) const {
    std::memcpy(&record, bytes_.data(), sizeof(T));
  }

  Target t_;
  std::vector<uint8_t> bytes_;
};

// A field filled to its last byte has no terminator; its text is then all `size` bytes. The view
// points into the caller's buffer and must be copied before that goes away.
std::string_view FieldText(const uint8_t* p, size_t size) {
  const void* nul = std::memchr(p, 0, size);
  size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : size;
  return std::string_view(reinterpret_cast<const char*>(p), n);
}

// Prefers the short form and falls back to nine significant digits, enough to restore any finite
// float exactly. 0.1f reads back from "0.1" and stays so; one third gives "0.333333", which reads
// back as a different float, so it becomes "0.333333343".
std::string FormatFloat(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  if (std::strtof(text, nullptr) != value) {
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  }
  return text;
}

// from_chars does not accept a plus sign, so one is skipped by hand. The number must take up the
// whole text: "+5" gives 5, while "12px", empty text and values beyond 64 bits give nothing.
std::optional<int64_t> ParseInt(std::string_view text) {
  int64_t value = 0;
  const char* begin = text.data();
  if (!text.empty() && text[0] == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<float> ParseFloat(std::string_view text) {
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan". A NaN has to be stopped here, because both comparisons
  // of the range test in SetValue would be false for it.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<bool> ParseSwitch(std::string_view text) {
  if (text == "1") return true;
  if (text == "0") return false;
  return std::nullopt;
}

// "#RRGGBB" in either letter case to the colour value 0x00BBGGRR.
std::optional<uint32_t> ParseColor(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  uint32_t rgb = 0;
  // Reading into an unsigned value leaves no room for a minus sign, and the end must be reached,
  // so all six characters have to be hex digits.
  auto [end, ec] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
  if (ec != std::errc() || end != text.data() + 7) return std::nullopt;
  // Swaps red and blue and leaves green in place: "#102030" is read as 0x102030 and becomes 0x10 |
  // 0x2000 | 0x300000 = 0x302010.
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

std::string ChoiceNames(std::span<const keys::Choice> choices) {
  std::string out;
  for (const keys::Choice& c : choices) {
    if (!out.empty()) out += '|';
    out += c.name;
  }
  return out;
}

// Indexed by the mode that InapplicableModeOf returns, and parallel to kInapplicableBitsOf: the
// two arrays must keep the same order.
constexpr std::string_view kInapplicableNames[] = {"hide", "spacers", "loop", "show"};
// "spacers" includes the bit of "hide" (0x2) plus 0x4, and "show" is the absence of all three
// bits. Each pattern must stay within kInapplicableBits, or SetSpecial could not clear it again.
constexpr int32_t kInapplicableBitsOf[] = {0x2, 0x6, 0x8, 0x0};

// The wording serves both the setting list and the error messages. The limits named here for
// special rows repeat the tests in SetSpecial, so the two must be changed together.
std::string TypeText(const Row& row) {
  switch (row.kind) {
    case Kind::kInt:
      return "integer " + std::to_string(row.min) + " to " + std::to_string(row.max);
    case Kind::kFloat:
      return "number " + std::to_string(row.min) + " to " + std::to_string(row.max);
    case Kind::kSwitch:
    case Kind::kBit:
      return "0|1";
    case Kind::kColor:
      return "#RRGGBB";
    case Kind::kHtmlColor:
      return row.empty_ok ? "#RRGGBB or empty" : "#RRGGBB";
    case Kind::kText:
      // One byte of the field is kept for the terminator: a field of 64 bytes takes 63.
      return "text (up to " + std::to_string(row.size - 1) + " bytes)";
    case Kind::kChoice:
      return ChoiceNames(row.choices);
    case Kind::kSpecial:
      break;
  }
  switch (row.special) {
    case Special::kTitle:
      return "text";
    case Special::kOutputFolder:
      return "folder (up to " + std::to_string(kMaxOutputFolderLength) + " bytes)";
    case Special::kCustomTexts:
      return "integer 0 to " + std::to_string(kMaxCustomTextCount);
    case Special::kBackground:
      return "#RRGGBB";
    case Special::kInapplicable:
      return "hide|spacers|loop|show";
    case Special::kFontSize:
      return "integer 1 to 1000";
    case Special::kFontBold:
    case Special::kFontAntialias:
      return "0|1";
    case Special::kOverlayCount:
      return "integer 0 to " + std::to_string(kMaxOverlays);
    case Special::kNone:
      break;
  }
  return "";
}

// The overlay pointer is set only for rows of Rec::kOverlay; the font cases dereference it without
// a test, so their rows must belong to that record and the index must be valid.
std::string GetSpecial(const GalleryDocument& doc, const Target& t) {
  const OverlayObject* overlay =
      t.row->rec == Rec::kOverlay ? &doc.overlays().objects()[t.overlay] : nullptr;
  switch (t.row->special) {
    case Special::kTitle:
      return doc.workspace().title();
    case Special::kOutputFolder:
      return doc.workspace().output_folder();
    case Special::kCustomTexts:
      return std::to_string(doc.workspace().custom_text_count());
    case Special::kBackground:
      return HtmlColor(doc.workspace().layout().background_color);
    case Special::kInapplicable: {
      const NavigationSetup& nav = t.image_navigation ? doc.image_settings().navigation
                                                      : doc.workspace().layout().navigation;
      return std::string(kInapplicableNames[InapplicableModeOf(nav.bits)]);
    }
    case Special::kFontSize:
      // A height of -16 is shown as 16, a positive one as it is. Widening to 64 bits first lets
      // even the lowest 32-bit value be negated without overflow.
      return std::to_string(overlay->font.height < 0 ? -static_cast<int64_t>(overlay->font.height)
                                                     : overlay->font.height);
    case Special::kFontBold:
      // Any weight from 700 up reads as bold, though SetSpecial writes only 700 or 400. A stored
      // 900 is shown as 1 and remains 900 until the key is set.
      return overlay->font.weight >= 700 ? "1" : "0";
    case Special::kFontAntialias:
      return overlay->font.quality == 4 ? "1" : "0";
    case Special::kOverlayCount:
      return std::to_string(doc.overlays().objects().size());
    case Special::kNone:
      break;
  }
  return "";
}

// Expects an overlay index that exists; GetSetting tests it, and the listings only produce indices
// within the list.
std::string GetValue(const GalleryDocument& doc, const Target& t) {
  const Row& row = *t.row;
  if (row.kind == Kind::kSpecial) return GetSpecial(doc, t);
  RecordCopy copy(doc, t);
  const uint8_t* p = copy.field();
  switch (row.kind) {
    case Kind::kInt:
      return std::to_string(ReadInt(p, row.size, row.is_signed));
    case Kind::kFloat: {
      // Copied bytewise, since a field's place in the byte buffer need not be aligned for a float.
      float f;
      std::memcpy(&f, p, sizeof f);
      return FormatFloat(f);
    }
    case Kind::kSwitch:
      return ReadInt(p, 4, true) != 0 ? "1" : "0";
    case Kind::kBit: {
      bool set = (static_cast<uint32_t>(ReadInt(p, 4, false)) & row.mask) != 0;
      // With mask 0x4 and a stored 0x4, a normal row shows 1 and an inverted row shows 0.
      return set != row.inverted ? "1" : "0";
    }
    case Kind::kColor:
      return HtmlColor(static_cast<uint32_t>(ReadInt(p, 4, false)));
    case Kind::kHtmlColor:
    case Kind::kText:
      return std::string(FieldText(p, row.size));
    case Kind::kChoice: {
      // Only four-byte choices are read as signed. In a one-byte field 0xFF is 255, so the table
      // has to list 255 and not -1 to match it.
      int64_t v = ReadInt(p, row.size, row.size == 4);
      for (const keys::Choice& c : row.choices) {
        if (c.value == v) return std::string(c.name);
      }
      // A stored value without a name is shown as its number rather than hidden. SetValue matches
      // names only.
      return std::to_string(v);
    }
    case Kind::kSpecial:
      break;
  }
  return "";
}

// Builds messages such as "overlay.count takes integer 0 to 100, not '200'", with the reason
// appended when there is one.
Error BadValue(std::string_view key, const Row& row, std::string_view value,
               std::string_view why = {}) {
  std::string message =
      std::string(key) + " takes " + TypeText(row) + ", not '" + std::string(value) + "'";
  if (!why.empty()) message += ": " + std::string(why);
  return Error{message};
}

// Each case checks the value before it touches the document, so a refused value changes nothing
// here. Changes go straight to the document, without a RecordCopy to store.
Status SetSpecial(GalleryDocument& doc, std::string_view key, const Target& t,
                  std::string_view value) {
  const Row& row = *t.row;
  Workspace& ws = doc.workspace();
  OverlayObject* overlay =
      row.rec == Rec::kOverlay ? &doc.overlays().objects()[t.overlay] : nullptr;
  switch (row.special) {
    case Special::kTitle:
      if (value.find('\0') != std::string_view::npos) return BadValue(key, row, value);
      ws.SetTitle(std::string(value));
      return Status::Ok();
    case Special::kOutputFolder:
      if (value.size() > kMaxOutputFolderLength) return BadValue(key, row, value, "too long");
      // The setter's own status is passed on, so this can fail even when the length is acceptable.
      return ws.SetOutputFolder(std::string(value));
    case Special::kCustomTexts: {
      std::optional<int64_t> n = ParseInt(value);
      if (!n || *n < 0 || *n > kMaxCustomTextCount) return BadValue(key, row, value);
      ws.SetCustomTextCount(static_cast<int>(*n));
      return Status::Ok();
    }
    case Special::kBackground: {
      std::optional<uint32_t> c = ParseColor(value);
      if (!c) return BadValue(key, row, value);
      // Set through the document and not in the layout alone, because the effects hold the same
      // colour and the two must stay equal.
      doc.SetBackgroundColor(*c);
      return Status::Ok();
    }
    case Special::kInapplicable:
      for (int m = 0; m < 4; ++m) {
        if (value != kInapplicableNames[m]) continue;
        NavigationSetup& nav =
            t.image_navigation ? doc.image_settings().navigation : ws.layout().navigation;
        // From bits 0x9, "spacers" gives (0x9 & ~0xE) | 0x6 = 0x7: bit 0 survives and the loop bit
        // is gone.
        nav.bits = (nav.bits & ~kInapplicableBits) | kInapplicableBitsOf[m];
        return Status::Ok();
      }
      return BadValue(key, row, value);
    case Special::kFontSize: {
      std::optional<int64_t> n = ParseInt(value);
      if (!n || *n < 1 || *n > 1000) return BadValue(key, row, value);
      // "24" is stored as -24, the sign that marks a character height. The range test above
      // ensures that the narrowing cast loses nothing.
      overlay->font.height = -static_cast<int32_t>(*n);
      return Status::Ok();
    }
    case Special::kFontBold: {
      std::optional<bool> on = ParseSwitch(value);
      if (!on) return BadValue(key, row, value);
      overlay->font.weight = *on ? 700 : 400;
      return Status::Ok();
    }
    case Special::kFontAntialias: {
      std::optional<bool> on = ParseSwitch(value);
      if (!on) return BadValue(key, row, value);
      overlay->font.quality = *on ? 4 : 1;
      return Status::Ok();
    }
    case Special::kOverlayCount: {
      std::optional<int64_t> n = ParseInt(value);
      if (!n || *n < 0 || *n > kMaxOverlays) return BadValue(key, row, value);
      auto& objects = doc.overlays().objects();
      // Growing appends default text overlays; shrinking drops overlays from the end of the list.
      objects.resize(static_cast<size_t>(*n), DefaultTextOverlay());
      // The selection must not point past the shortened list: with overlay 3 (0-based) selected
      // and the count set to 3, it becomes -1, no selection.
      if (doc.overlays().selected() >= static_cast<int>(objects.size())) {
        doc.overlays().set_selected(-1);
      }
      return Status::Ok();
    }
    case Special::kNone:
      break;
  }
  return BadValue(key, row, value);
}

// Edits a copy of the record and stores it only at the end. Every refusal returns before that, so
// the document is unchanged after an error. For overlay rows the overlay must exist already.
Status SetValue(GalleryDocument& doc, std::string_view key, const Target& t,
                std::string_view value) {
  const Row& row = *t.row;
  if (row.kind == Kind::kSpecial) return SetSpecial(doc, key, t, value);
  RecordCopy copy(doc, t);
  uint8_t* p = copy.field();
  switch (row.kind) {
    case Kind::kInt: {
      std::optional<int64_t> n = ParseInt(value);
      // WriteInt keeps only the low row.size bytes, so a row's limits must fit its field for this
      // test to rule out truncation.
      if (!n || *n < row.min || *n > row.max) return BadValue(key, row, value);
      WriteInt(p, row.size, *n);
      break;
    }
    case Kind::kFloat: {
      std::optional<float> f = ParseFloat(value);
      if (!f || *f < static_cast<float>(row.min) || *f > static_cast<float>(row.max)) {
        return BadValue(key, row, value);
      }
      std::memcpy(p, &*f, sizeof(float));
      break;
    }
    case Kind::kSwitch: {
      std::optional<bool> on = ParseSwitch(value);
      if (!on) return BadValue(key, row, value);
      WriteInt(p, 4, *on ? 1 : 0);
      break;
    }
    case Kind::kBit: {
      std::optional<bool> on = ParseSwitch(value);
      if (!on) return BadValue(key, row, value);
      uint32_t bits = static_cast<uint32_t>(ReadInt(p, 4, false));
      // For an inverted row, "1" clears the bit and "0" sets it, the counterpart of the test in
      // GetValue. The other bits of the word are kept.
      bits = (*on != row.inverted) ? (bits | row.mask) : (bits & ~row.mask);
      WriteInt(p, 4, bits);
      break;
    }
    case Kind::kColor: {
      std::optional<uint32_t> c = ParseColor(value);
      if (!c) return BadValue(key, row, value);
      WriteInt(p, 4, *c);
      break;
    }
    case Kind::kHtmlColor: {
      if (value.empty() && row.empty_ok) {
        std::memset(p, 0, row.size);
        break;
      }
      std::optional<uint32_t> c = ParseColor(value);
      if (!c) return BadValue(key, row, value);
      // Formatted anew from the parsed colour, so the field holds HtmlColor's spelling and not the
      // letter case that was typed.
      std::string text = HtmlColor(*c);
      std::memset(p, 0, row.size);
      std::memcpy(p, text.data(), text.size());
      break;
    }
    case Kind::kText:
      // A text of exactly row.size bytes is refused too, which leaves the last byte zero as
      // terminator.
      if (value.size() >= row.size) return BadValue(key, row, value, "too long");
      // FieldText stops at the first zero byte, so anything after an embedded one would be lost on
      // reading.
      if (value.find('\0') != std::string_view::npos) return BadValue(key, row, value);
      // Clearing the whole field first leaves no remains of a longer old text behind the new one.
      std::memset(p, 0, row.size);
      // An empty view may have a null data pointer, which memcpy must not be given even for zero
      // bytes.
      if (!value.empty()) std::memcpy(p, value.data(), value.size());
      break;
    case Kind::kChoice: {
      const keys::Choice* found = nullptr;
      for (const keys::Choice& c : row.choices) {
        if (c.name == value) found = &c;
      }
      if (!found) return BadValue(key, row, value);
      WriteInt(p, row.size, found->value);
      break;
    }
    case Kind::kSpecial:
      break;
  }
  copy.Store(doc);
  return Status::Ok();
}

Error UnknownKey(std::string_view key) {
  return Error{"unknown setting '" + std::string(key) + "' (tamo-cli build --set-list lists them)"};
}

// Adds one SettingInfo or value line per key; `overlays` is how many overlay blocks to list.
template <typename Emit>
void ForEachKey(int overlays, Emit emit) {
  for (const Row& row : keys::TopRows()) {
    emit(std::string(row.name), Target{&row});
    // The navigation keys follow the other keys of their record.
    if (row.name == "layout.title" || row.name == "image.background_image") {
      bool image = row.name == "image.background_image";
      std::string prefix = image ? "image.nav." : "layout.nav.";
      for (const Row& nav : keys::NavigationRows()) {
        Target t{&nav, image};
        emit(prefix + std::string(nav.name), t);
      }
      for (int b = 0; b < kNavigationButtonCount; ++b) {
        for (const Row& button : keys::ButtonRows()) {
          Target t{&button, image, b};
          emit(prefix + std::string(kButtonFileNames[b]) + "." + std::string(button.name), t);
        }
      }
    }
  }
  // Comes before the overlay blocks, so that settings applied in this order have the right number
  // of overlays before their fields are set.
  emit(std::string(keys::OverlayCountRow().name), Target{&keys::OverlayCountRow()});
  for (int i = 0; i < overlays; ++i) {
    for (const Row& row : keys::OverlayRows()) {
      Target t{&row};
      t.overlay = i;
      emit("overlay." + std::to_string(i + 1) + "." + std::string(row.name), t);
    }
  }
}

}  // namespace

Status SetSetting(GalleryDocument& doc, std::string_view key, std::string_view value) {
  std::optional<Target> t = Resolve(key);
  if (!t) return UnknownKey(key);
  bool added = false;
  if (t->row->rec == Rec::kOverlay) {
    auto& objects = doc.overlays().objects();
    int count = static_cast<int>(objects.size());
    // An overlay can be added only directly after the last one. With two overlays, "overlay.3.*"
    // adds the third and "overlay.4.*" is an error, so the list never has gaps.
    if (t->overlay > count) {
      return Error{std::string(key) + ": there is no overlay " + std::to_string(t->overlay + 1) +
                   " (the workspace has " + std::to_string(count) + "; overlay." +
                   std::to_string(count + 1) + ".* adds one)"};
    }
    if (t->overlay == count) {
      // Setting the kind to "image" first starts the new overlay from the image defaults; any
      // other first key starts it from the text defaults.
      bool image = t->row->name == "kind" && value == "image";
      // Added before the value is checked, because SetValue needs an existing overlay to work on.
      objects.push_back(image ? DefaultImageOverlay() : DefaultTextOverlay());
      added = true;
    }
  }
  Status s = SetValue(doc, key, *t, value);
  if (!s.ok()) {
    // Takes back the overlay added above, so a mistyped value does not leave a default one behind.
    if (added) doc.overlays().objects().pop_back();
    return s;
  }
  // Reached only on success; a refused value does not mark the workspace as modified.
  doc.workspace().flags().workspace_modified = true;
  return Status::Ok();
}

Status ApplySettingAssignment(GalleryDocument& doc, std::string_view assignment) {
  // Splits at the first '=', so the value may contain more of them: "layout.title=a=b" sets the
  // title to "a=b". An empty value is passed on, and its row decides whether it is acceptable.
  size_t eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    return Error{"expected KEY=VALUE, not '" + std::string(assignment) + "'"};
  }
  return SetSetting(doc, assignment.substr(0, eq), assignment.substr(eq + 1));
}

Result<std::string> GetSetting(const GalleryDocument& doc, std::string_view key) {
  std::optional<Target> t = Resolve(key);
  if (!t) return UnknownKey(key);
  // Reading never adds an overlay, so the index just past the end is an error here, unlike in
  // SetSetting.
  if (t->row->rec == Rec::kOverlay &&
      t->overlay >= static_cast<int>(doc.overlays().objects().size())) {
    return Error{std::string(key) + ": there is no overlay " + std::to_string(t->overlay + 1)};
  }
  return GetValue(doc, *t);
}

std::vector<SettingInfo> ListSettings(std::string_view installation_folder) {
  std::vector<SettingInfo> out;
  // A temporary document supplies the default values to show. If it cannot be created, the list
  // comes back empty and no error is reported.
  auto doc = GalleryDocument::Create(std::string(installation_folder), "");
  if (!doc.ok()) return out;
  GalleryDocument& d = **doc;
  // The overlay rows need one overlay to read their defaults from.
  d.overlays().objects().push_back(DefaultTextOverlay());
  ForEachKey(1, [&](std::string name, const Target& t) {
    std::string meaning(t.row->meaning);
    if (t.row->rec == Rec::kNavigation || t.row->rec == Rec::kButton) {
      std::string whose = t.image_navigation ? "image pages" : "index pages";
      if (t.row->rec == Rec::kButton)
        whose += ", button " + std::string(kButtonFileNames[t.button]);
      meaning = whose + ": " + meaning;
    }
    if (t.row->rec == Rec::kOverlay) {
      name = "overlay.N." + std::string(t.row->name);
    }
    // The overlay added above would make the count 1, so the default is given directly.
    std::string value = t.row->special == Special::kOverlayCount ? "0" : GetValue(d, t);
    out.push_back({std::move(name), TypeText(*t.row), std::move(value), std::move(meaning)});
  });
  return out;
}

// Lists the overlays the document really has, numbered from 1, where ListSettings shows a single
// "overlay.N." block.
std::vector<std::pair<std::string, std::string>> CurrentSettings(const GalleryDocument& doc) {
  std::vector<std::pair<std::string, std::string>> out;
  ForEachKey(static_cast<int>(doc.overlays().objects().size()),
             [&](std::string name, const Target& t) {
               out.emplace_back(std::move(name), GetValue(doc, t));
             });
  return out;
}

}  // namespace tamo
