// The "Background" page ("Index Page Background"): a background image, a separate colour for
// the thumbnail table, the index page colour, and a 128 x 128 preview of the three together.
// User interface thread.
#pragma once

#include <QImage>
#include <memory>
#include <string>

#include "app/options/options_page.h"

class QLabel;

namespace tamo {

class BackgroundPage : public OptionsPage {
  Q_OBJECT

 public:
  BackgroundPage(OptionsContext& context, QWidget* parent = nullptr);
  ~BackgroundPage() override;
  void Initialise() override;
  void Store() override;

  // What choosing `path` in the file browser does: it becomes the background image and both
  // "Use Background Image" and "Use Separate Color for Thumbnail Table" are ticked.
  void ChooseImage(const std::string& path);
  const QImage& preview() const { return preview_; }

 private:
  void Browse();
  void UseImageClicked(bool on);
  void Update();

  OptionsContext& context_;
  QCheckBox* use_image_;
  QLineEdit* image_name_;
  QCheckBox* separate_color_;
  std::unique_ptr<PageColor> page_color_;
  QLabel* preview_label_;
  QImage preview_;
  std::string image_path_;
};

// The preview: the page (a pattern standing for the image, or the page colour when the table
// has its own colour, else the thumbnail background), the table square when the table has
// its own colour, and four sample thumbnails with their shadows.
QImage BackgroundPreview(bool use_image, bool separate_color, uint32_t page_color,
                         uint32_t thumbnail_background);

}  // namespace tamo
