/*
 * Turns an XMP packet into a tree and a tree back into text. Parse hands expat a Builder as user
 * data; the static callbacks forward to it, and it hangs each node under the innermost open
 * element, or in the prolog or epilog when none is open. A failure sets a flag and stops expat, so
 * Parse returns nothing rather than part of a tree. Write walks the tree recursively, using the
 * prefixes and namespace declarations kept from parsing instead of choosing new ones.
 */
#include "imaging/photo/xmp_packet.h"

#include <expat.h>

#include <climits>
#include <memory>

namespace tamo::xmp {
namespace {

// Separates URI, local name and prefix in the names expat reports. No XML text can hold it.
constexpr char kSeparator = '\x01';

struct ParserFree {
  void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};

// Written with | as the separator, "adobe:ns:meta/|xmpmeta|x" gives that URI, the local name
// xmpmeta and the prefix x. With one separator the prefix stays empty; with none the whole string
// is the local name.
Name Split(const XML_Char* qualified) {
  Name n;
  std::string_view s(qualified);
  const size_t first = s.find(kSeparator);
  if (first == std::string_view::npos) {
    n.local = s;
    return n;
  }
  n.uri = s.substr(0, first);
  s.remove_prefix(first + 1);
  const size_t second = s.find(kSeparator);
  n.local = s.substr(0, second);
  if (second != std::string_view::npos) n.prefix = s.substr(second + 1);
  return n;
}

// Builds the tree from expat's callbacks; the first thing it cannot take stops the parse.
class Builder {
 public:
  explicit Builder(XML_Parser parser) : parser_(parser) {}

  bool failed() const { return failed_; }
  bool root_seen() const { return root_seen_; }
  Packet& packet() { return packet_; }

  static void OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
    static_cast<Builder*>(self)->Start(name, attributes);
  }
  static void OnEnd(void* self, const XML_Char*) {
    auto* b = static_cast<Builder*>(self);
    // A start that failed pushed no element, so nothing may be popped for it.
    if (!b->failed_ && !b->open_.empty()) b->open_.pop_back();
  }
  static void OnText(void* self, const XML_Char* s, int length) {
    static_cast<Builder*>(self)->Text(std::string_view(s, static_cast<size_t>(length)));
  }
  static void OnComment(void* self, const XML_Char* text) {
    Node n;
    n.kind = Node::Kind::kComment;
    n.text = text;
    static_cast<Builder*>(self)->Add(std::move(n));
  }
  static void OnInstruction(void* self, const XML_Char* target, const XML_Char* data) {
    Node n;
    n.kind = Node::Kind::kInstruction;
    n.name.local = target;
    n.text = data;
    static_cast<Builder*>(self)->Add(std::move(n));
  }
  // Expat reports an element's declarations before the element itself, so they wait in pending_
  // until Start takes them. A null prefix stands for the default namespace.
  static void OnNamespace(void* self, const XML_Char* prefix, const XML_Char* uri) {
    static_cast<Builder*>(self)->pending_.emplace_back(prefix ? prefix : "", uri ? uri : "");
  }
  // A document type could declare entities: such a packet is not taken.
  static void OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<Builder*>(self)->Fail();
  }

 private:
  void Fail() {
    failed_ = true;
    // XML_FALSE makes the stop final: XML_Parse then returns an error instead of a suspended
    // state.
    XML_StopParser(parser_, XML_FALSE);
  }

  // Once the parse is stopped, callbacks expat still makes change nothing.
  void Start(const XML_Char* name, const XML_Char** attributes) {
    if (failed_) return;
    // With 64 elements open a 65th fails, which also bounds the recursion of WriteNode over a
    // parsed tree.
    if (open_.size() >= static_cast<size_t>(kMaxDepth)) return Fail();
    Node n;
    n.name = Split(name);
    n.namespaces = std::move(pending_);
    pending_.clear();
    // Expat passes names and values alternately, ended by a null name.
    for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
      n.attributes.push_back({Split(a[0]), a[1]});
    }
    if (open_.empty()) {
      const bool xmp = n.name.Is(kMetaNamespace, "xmpmeta") || n.name.Is(kRdfNamespace, "RDF");
      if (!xmp) return Fail();
      root_seen_ = true;
      packet_.root = std::move(n);
      open_.push_back(&packet_.root);
      return;
    }
    // Only the innermost open element gains children, so the pointers to its ancestors stay.
    open_.back()->children.push_back(std::move(n));
    open_.push_back(&open_.back()->children.back());
  }

  void Text(std::string_view s) {
    if (failed_ || open_.empty()) return;  // expat reports no text outside the root element
    std::vector<Node>& c = open_.back()->children;
    // Expat may deliver one run of text in several pieces, for instance around an entity or a line
    // break; joining them gives one text node between two other nodes.
    if (c.empty() || c.back().kind != Node::Kind::kText) {
      c.emplace_back();
      c.back().kind = Node::Kind::kText;
    }
    c.back().text.append(s);
  }

  void Add(Node n) {
    if (failed_) return;
    if (!open_.empty()) {
      open_.back()->children.push_back(std::move(n));
    } else {
      (root_seen_ ? packet_.epilog : packet_.prolog).push_back(std::move(n));
    }
  }

  XML_Parser parser_;
  Packet packet_;
  // The open elements, outermost first. They point into packet_, so it must not be moved before
  // the parse ends.
  std::vector<Node*> open_;
  std::vector<std::pair<std::string, std::string>> pending_;
  bool root_seen_ = false;
  bool failed_ = false;
};

void Escape(std::string& out, std::string_view s, bool attribute) {
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += attribute ? "&quot;" : "\"";
        break;
      // A parser turns a raw carriage return into a line feed; the character reference survives.
      case '\r':
        out += "&#13;";
        break;
      // Written as they are, an attribute's tabs and line breaks would read back as spaces.
      case '\t':
        out += attribute ? "&#9;" : "\t";
        break;
      case '\n':
        out += attribute ? "&#10;" : "\n";
        break;
      default:
        out += c;
    }
  }
}

void WriteName(std::string& out, const Name& n) {
  if (!n.prefix.empty()) out.append(n.prefix).append(":");
  out += n.local;
}

// Comment and instruction text goes out unescaped because XML recognises no escapes there.
void WriteNode(std::string& out, const Node& n) {
  switch (n.kind) {
    case Node::Kind::kText:
      Escape(out, n.text, false);
      return;
    case Node::Kind::kComment:
      out.append("<!--").append(n.text).append("-->");
      return;
    case Node::Kind::kInstruction:
      out.append("<?").append(n.name.local);
      if (!n.text.empty()) out.append(" ").append(n.text);
      out.append("?>");
      return;
    case Node::Kind::kElement:
      break;
  }
  out += '<';
  WriteName(out, n.name);
  for (const auto& [prefix, uri] : n.namespaces) {
    // An empty prefix gives xmlns="...", the prefix x gives xmlns:x="...".
    out.append(prefix.empty() ? " xmlns" : " xmlns:").append(prefix).append("=\"");
    Escape(out, uri, true);
    out += '"';
  }
  for (const Attribute& a : n.attributes) {
    out += ' ';
    WriteName(out, a.name);
    out.append("=\"");
    Escape(out, a.value, true);
    out += '"';
  }
  if (n.children.empty()) {
    out.append("/>");
    return;
  }
  out += '>';
  for (const Node& c : n.children) WriteNode(out, c);
  out.append("</");
  WriteName(out, n.name);
  out += '>';
}

}  // namespace

std::optional<Packet> Parse(std::string_view text) {
  while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  // XML_Parse takes its length as an int, so a longer text would not survive the cast below.
  if (text.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  // The encoding is fixed: XMP in a JPEG is UTF-8 whatever its declaration says.
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreateNS("UTF-8", kSeparator));
  if (!parser) return std::nullopt;
  XML_Parser p = parser.get();
  // Without triplets expat would leave out the prefix, and WriteName could not spell names as the
  // packet did.
  XML_SetReturnNSTriplet(p, 1);
  Builder builder(p);
  XML_SetUserData(p, &builder);
  XML_SetElementHandler(p, Builder::OnStart, Builder::OnEnd);
  XML_SetCharacterDataHandler(p, Builder::OnText);
  XML_SetCommentHandler(p, Builder::OnComment);
  XML_SetProcessingInstructionHandler(p, Builder::OnInstruction);
  XML_SetStartNamespaceDeclHandler(p, Builder::OnNamespace);
  XML_SetStartDoctypeDeclHandler(p, Builder::OnDoctype);
  // XML_TRUE marks this as the last piece, so a packet that breaks off inside an element is an
  // error.
  const XML_Status status = XML_Parse(p, text.data(), static_cast<int>(text.size()), XML_TRUE);
  if (status != XML_STATUS_OK || builder.failed() || !builder.root_seen()) return std::nullopt;
  return std::move(builder.packet());
}

std::string Write(const Packet& packet) {
  std::string out;
  for (const Node& n : packet.prolog) {
    WriteNode(out, n);
    out += '\n';
  }
  WriteNode(out, packet.root);
  for (const Node& n : packet.epilog) {
    out += '\n';
    WriteNode(out, n);
  }
  return out;
}

}  // namespace tamo::xmp
