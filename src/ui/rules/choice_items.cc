/*
 * Builds the picture text selector's entries and maps a chosen index back to its meaning. Both
 * functions rely on one order, caption, link, custom texts and then the add entry, so a change to
 * one needs the same change in the other.
 */
#include "ui/rules/choice_items.h"

namespace tamo {

namespace {

std::string Entry(std::string_view label, std::string_view value) {
  std::string out(label);
  const size_t end = value.find_first_of("\r\n");
  const std::string_view first = value.substr(0, end);
  // A caption with the lines Sky and Blue gives "Caption: Sky ...", while an empty one leaves just
  // "Caption:".
  if (!first.empty()) {
    out += ' ';
    out += first;
    if (end != std::string_view::npos) out += " ...";
  }
  return out;
}

}  // namespace

std::vector<std::string> PictureTextItems(std::string_view caption, std::string_view link,
                                          const std::vector<std::string>& custom_texts) {
  std::vector<std::string> items;
  items.reserve(custom_texts.size() + 3);
  items.push_back(Entry("Caption:", caption));
  items.push_back(Entry("Link:", link));
  for (size_t i = 0; i < custom_texts.size(); ++i) {
    items.push_back(Entry("Custom" + std::to_string(i + 1) + ":", custom_texts[i]));
  }
  items.emplace_back(kAddCustomTextItem);
  return items;
}

PictureTextChoice PictureTextChoiceAt(int index, int custom_count) {
  if (index == 0) return {PictureTextChoice::kCaption, 0};
  if (index == 1) return {PictureTextChoice::kLink, 0};
  // With custom_count 2, indexes 2 and 3 give custom texts 1 and 2, index 4 is the add entry, and
  // -1 or 5 gives kNone.
  if (index >= 2 && index < 2 + custom_count) return {PictureTextChoice::kCustom, index - 1};
  if (index == 2 + custom_count) return {PictureTextChoice::kAddCustom, 0};
  return {};
}

}  // namespace tamo
