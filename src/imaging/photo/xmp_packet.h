// An XMP packet (RDF/XML in UTF-8) parsed whole into a small tree with expat, and written back
// from the tree. Only a packet that parses completely is taken: well-formed XML with namespaces,
// no document type declaration (so no entities beyond the predefined ones), nesting of at most
// kMaxDepth elements, and an x:xmpmeta or rdf:RDF element at its root. Writing keeps elements,
// attributes, namespace declarations, text, comments and processing instructions (among them
// the xpacket wrapper) in their order; what XML leaves open (quotes, escapes, the white space
// outside the root element) comes out in one fixed form. Plain data; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamo::xmp {

inline constexpr int kMaxDepth = 64;

inline constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline constexpr std::string_view kMetaNamespace = "adobe:ns:meta/";

struct Name {
  std::string uri;  // empty: no namespace
  std::string local;
  std::string prefix;  // as the packet spelled it; empty: the default namespace or none

  bool Is(std::string_view u, std::string_view l) const { return uri == u && local == l; }
};

struct Attribute {
  Name name;
  std::string value;
};

struct Node {
  enum class Kind { kElement, kText, kComment, kInstruction };
  Kind kind = Kind::kElement;
  Name name;  // an element's name; an instruction's target in `name.local`
  std::vector<std::pair<std::string, std::string>> namespaces;  // declared here: prefix, URI
  std::vector<Attribute> attributes;
  std::string text;  // text, a comment, or an instruction's data
  std::vector<Node> children;
};

struct Packet {
  std::vector<Node> prolog;  // comments and instructions before the root element
  Node root;
  std::vector<Node> epilog;  // and after it
};

// The packet, or nothing unless all of it parsed. NUL bytes after the packet (padding some
// writers leave) are ignored.
std::optional<Packet> Parse(std::string_view text);

// The packet as UTF-8 XML.
std::string Write(const Packet& packet);

}  // namespace tamo::xmp
