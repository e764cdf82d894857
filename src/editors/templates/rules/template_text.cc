/*
 * Converts a template file to editable text and back while leaving untouched bytes alone. Decoding
 * normalises line breaks and records for each text byte the file offset it came from. Encoding
 * compares the edited text with the decoded one, uses those offsets to copy the unchanged start
 * and end from the stored file bytes, and encodes only what lies between. The LoadedTemplate must
 * therefore be kept as decoded until the text is written back.
 */
#include "editors/templates/rules/template_text.h"

#include <algorithm>

namespace tamo {
namespace {

// Length of the UTF-8 sequence starting at `p` (which must be valid), from its lead byte.
size_t SequenceLength(uint8_t lead) {
  // Right only for a lead byte: a continuation byte such as 0xA9 would be taken for the start of a
  // two-byte sequence.
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// U+00E9 becomes 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes the valid UTF-8 sequence at text[i]; `length` receives its size.
uint32_t DecodeAt(std::string_view text, size_t i, size_t* length) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(text[i + k]); };
  // The clamp keeps a sequence cut off by the end of the text from being read past it.
  const size_t n = std::min(SequenceLength(b(0)), text.size() - i);
  *length = n;
  switch (n) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    case 3:
      return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    default:
      return ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) |
             (b(3) & 0x3Fu);
  }
}

// Moves `i` back to the start of the UTF-8 character it falls in.
size_t CharStart(std::string_view text, size_t i) {
  while (i > 0 && i < text.size() && IsContinuation(static_cast<uint8_t>(text[i]))) --i;
  return i;
}

void AppendBytes(std::vector<uint8_t>& out, std::string_view s) {
  out.insert(out.end(), s.begin(), s.end());
}

}  // namespace

bool IsValidUtf8(std::span<const uint8_t> bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t n = 0;
    uint32_t min = 0;
    uint32_t cp = 0;
    // C0 and C1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
      n = 2, min = 0x80, cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      n = 3, min = 0x800, cp = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      n = 4, min = 0x10000, cp = lead & 0x07u;
    } else {
      return false;
    }
    if (bytes.size() - i < n) return false;
    for (size_t k = 1; k < n; ++k) {
      if (!IsContinuation(bytes[i + k])) return false;
      cp = (cp << 6) | (bytes[i + k] & 0x3Fu);
    }
    // The minimum rejects overlong forms the lead byte lets through: E0 80 80 decodes to 0, below
    // 0x800. F4 90 80 80 gives 0x110000 and fails the upper limit.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

LoadedTemplate DecodeTemplate(std::vector<uint8_t> bytes) {
  // Settled in its own statement, because the bytes are moved away in the next one.
  const TemplateEncoding encoding =
      IsValidUtf8(bytes) ? TemplateEncoding::kUtf8 : TemplateEncoding::kLatin1;
  return DecodeTemplateAs(std::move(bytes), encoding);
}

LoadedTemplate DecodeTemplateAs(std::vector<uint8_t> bytes, TemplateEncoding encoding) {
  LoadedTemplate t;
  t.encoding = encoding;
  t.bytes = std::move(bytes);
  const std::vector<uint8_t>& b = t.bytes;
  size_t crlf = 0, cr = 0, lf = 0;
  size_t i = 0;
  if (t.encoding == TemplateEncoding::kUtf8 && b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB &&
      b[2] == 0xBF) {
    // The text's first byte now maps to offset 3, so EncodeTemplate copies the mark along with the
    // unchanged start.
    i = 3;
  }
  t.text.reserve(b.size());
  t.offsets.reserve(b.size() + 1);
  // For the file "A\r\nB" the offsets become 0, 1, 3 and the end entry 4, so no cut can fall
  // between "\r" and "\n".
  const auto add = [&](std::string_view piece, size_t from) {
    t.text += piece;
    t.offsets.insert(t.offsets.end(), piece.size(), from);
  };
  while (i < b.size()) {
    const size_t from = i;
    if (b[i] == '\r') {
      const bool pair = i + 1 < b.size() && b[i + 1] == '\n';
      ++(pair ? crlf : cr);
      i += pair ? 2 : 1;
      add("\n", from);
      continue;
    }
    if (b[i] == '\n') ++lf;
    if (t.encoding == TemplateEncoding::kLatin1) {
      std::string piece;
      AppendUtf8(piece, b[i]);
      add(piece, from);
      ++i;
      continue;
    }
    // Nothing checks that n bytes remain; this relies on the valid UTF-8 the caller must supply.
    const size_t n = SequenceLength(b[i]);
    const std::string_view piece(reinterpret_cast<const char*>(b.data() + i), n);
    // The paragraph separator is a line break to the text field.
    add(piece == "\xE2\x80\xA9" ? std::string_view("\n") : piece, from);
    i += n;
  }
  // Lets a cut at the very end of the text be looked up like any other.
  t.offsets.push_back(b.size());
  // Every byte of a piece maps to the piece's start; cuts are made at character starts only.
  if (crlf > lf && crlf >= cr) {
    // A tie with "\r" still picks "\r\n"; a tie with "\n" keeps the default.
    t.line_break = "\r\n";
  } else if (cr > lf && cr > crlf) {
    t.line_break = "\r";
  }
  return t;
}

// Changing "aéb" to "aèb" in a Latin-1 file keeps "a" and "b" and encodes only the byte E8.
// Unchanged text gives back the file's exact bytes, since both cuts meet.
std::vector<uint8_t> EncodeTemplate(const LoadedTemplate& loaded, std::string_view text) {
  const std::string_view old = loaded.text;
  // The unchanged start and end, cut at whole characters (of both texts alike).
  size_t prefix = 0;
  const size_t common = std::min(old.size(), text.size());
  while (prefix < common && old[prefix] == text[prefix]) ++prefix;
  prefix = CharStart(old, prefix);
  // The suffix may not reach into the prefix: for "aaa" cut to "aa" the prefix takes both letters
  // and the suffix stays 0.
  size_t suffix = 0;
  while (suffix < common - prefix &&
         old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix]) {
    ++suffix;
  }
  // A suffix starting inside a character shrinks to the next whole character.
  size_t old_end = old.size() - suffix;
  while (old_end < old.size() && IsContinuation(static_cast<uint8_t>(old[old_end]))) {
    // Needed when different characters end alike: é (C3 A9) and ĩ (C4 A9) share A9, which must not
    // be kept alone.
    ++old_end;
    --suffix;
  }
  const size_t new_end = text.size() - suffix;

  std::vector<uint8_t> out;
  out.reserve(loaded.bytes.size() + (new_end - prefix) * 2);
  const size_t head = loaded.offsets[prefix];
  out.insert(out.end(), loaded.bytes.begin(), loaded.bytes.begin() + static_cast<long>(head));
  size_t i = prefix;
  while (i < new_end) {
    size_t n = 1;
    const uint32_t cp = DecodeAt(text, i, &n);
    if (cp == '\n') {
      AppendBytes(out, loaded.line_break);
    } else if (loaded.encoding == TemplateEncoding::kUtf8) {
      AppendBytes(out, text.substr(i, n));
    } else if (cp <= 0xFF) {
      out.push_back(static_cast<uint8_t>(cp));
    } else {
      // Decoding does not turn the reference back, so after a reload the editor shows it spelled
      // out.
      AppendBytes(out, "&#" + std::to_string(cp) + ";");
    }
    i += n;
  }
  // Old text between the two cuts is dropped by resuming here.
  const size_t tail = loaded.offsets[old_end];
  out.insert(out.end(), loaded.bytes.begin() + static_cast<long>(tail), loaded.bytes.end());
  return out;
}

}  // namespace tamo
