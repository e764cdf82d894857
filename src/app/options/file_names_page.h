// The "File Names" page: the index and frame-set page names, the prefixes and suffixes of the
// image and thumbnail files with a live example of each, the image page extension, lower-case
// names and "Retain JPEG Markers" with its three choices: none, all, or all but the location
// and identifying data (the retain-markers bit and the document's remove-private setting).
// User interface thread.
#pragma once

#include "app/options/options_page.h"

class QButtonGroup;
class QLabel;

namespace tamo {

// The "Retain JPEG Markers" choices, the ids of the page's radio buttons.
enum MarkerChoice : int { kKeepNoMarkers = 0, kKeepAllMarkers = 1, kKeepPublicMarkers = 2 };

// The choice a retain-markers bit and remove-private setting show.
constexpr MarkerChoice MarkerChoiceOf(bool retain, bool remove_private) {
  if (!retain) return kKeepNoMarkers;
  return remove_private ? kKeepPublicMarkers : kKeepAllMarkers;
}

class FileNamesPage : public OptionsPage {
  Q_OBJECT

 public:
  FileNamesPage(OptionsContext& context, QWidget* parent = nullptr);
  void Initialise() override;
  void Store() override;

  QLabel* image_example() const { return image_example_; }
  QLabel* thumbnail_example() const { return thumbnail_example_; }

 private:
  void UpdateExamples();

  OptionsContext& context_;
  QLineEdit* index_page_;
  QLineEdit* frames_page_;
  QLineEdit* image_prefix_;
  QLineEdit* image_suffix_;
  QLabel* image_example_;
  QLineEdit* thumb_prefix_;
  QLineEdit* thumb_suffix_;
  QLabel* thumbnail_example_;
  QLineEdit* extension_;
  QCheckBox* lowercase_;
  QButtonGroup* markers_;
};

}  // namespace tamo
