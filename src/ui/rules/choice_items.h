// The items of the small drop-down panels: gallery type, navigation placement, and the picture
// text selector whose entries show each text's current value. Plain data and functions, no Qt.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tamo {

inline constexpr std::string_view kGalleryTypeLabel = "Gallery type -";
inline constexpr std::array<std::string_view, 4> kGalleryTypeItems = {
    "Table       ", "Left frame  ", "Top frame   ", "Bottom frame"};
inline constexpr std::array<std::string_view, 5> kNavigationPlacementItems = {
    "Top       ", "Bottom    ", "Top and bottom", "Around", "None"};
inline constexpr std::string_view kAddCustomTextItem = "<Add New Custom Text>";

// "Caption:", "Link:", "Custom1:" ... "CustomN:", each followed by the first line of its value,
// then "<Add New Custom Text>". The custom texts are numbered from 1.
std::vector<std::string> PictureTextItems(std::string_view caption, std::string_view link,
                                          const std::vector<std::string>& custom_texts);

// What an index of the picture text selector stands for.
struct PictureTextChoice {
  enum Kind { kCaption, kLink, kCustom, kAddCustom, kNone } kind = kNone;
  int custom_number = 0;  // 1-based, for kCustom
};
PictureTextChoice PictureTextChoiceAt(int index, int custom_count);

}  // namespace tamo
