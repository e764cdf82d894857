/*
 * Stores tag values in vectors laid out in the order of the name arrays, so a Tag or FrameTag
 * converts directly to an index while the expansion engine searches by name. Values are either
 * absent, outside a build, or present and possibly empty.
 */
#include "generator/tags/tag_table.h"

#include <cassert>

namespace tamo {

TagTable::TagTable(std::span<const std::string_view> names) {
  entries_.reserve(names.size());
  // Entries keep views of the names, so the names must outlive the table; the constant arrays do.
  for (std::string_view n : names) entries_.push_back(TagEntry{n, std::nullopt, false, 0, {}});
}

TagTable TagTable::Main() {
  TagTable t(kMainTagNames);
  t.entries_[static_cast<size_t>(Tag::kCustom)].indexed = true;
  return t;
}

TagTable TagTable::FrameSet() { return TagTable(kFrameTagNames); }

TagTable TagTable::NavLink() { return TagTable(kNavLinkTagNames); }

int TagTable::Find(std::string_view name, size_t count) const {
  size_t n = count < entries_.size() ? count : entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void TagTable::SetAt(size_t index, std::string_view value) {
  assert(index < entries_.size());
  std::optional<std::string>& v = entries_[index].value;
  if (v) {
    // Assigning in place reuses the string's existing buffer, such as the one ResetValues
    // reserves.
    v->assign(value);
  } else {
    v.emplace(value);
  }
}

std::string_view TagTable::ValueAt(size_t index) const {
  assert(index < entries_.size());
  const std::optional<std::string>& v = entries_[index].value;
  return v ? std::string_view(*v) : std::string_view();
}

void TagTable::SetList(Tag tag, int count, std::vector<std::string> list) {
  TagEntry& e = entries_[static_cast<size_t>(tag)];
  assert(e.indexed);
  e.count = count;
  e.list = std::move(list);
}

void TagTable::ResetValues() {
  for (TagEntry& e : entries_) {
    // Present and empty makes an unset tag expand to nothing; absent would print its name.
    e.value.emplace();
    e.value->reserve(1024);
    e.count = 0;
    e.list.clear();
  }
}

void TagTable::ReleaseValues() {
  for (TagEntry& e : entries_) {
    e.value.reset();
    e.count = 0;
    e.list.clear();
  }
}

}  // namespace tamo
