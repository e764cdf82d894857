/*
 * Edits the index page's background image, table colour and page colour, and draws a sample of the
 * result. The controls and image_path_ hold the pending state, and the settings change only in
 * Store. Handlers and Initialise end in Update, which derives the colour button's state and the
 * preview from the controls. The full path is kept apart because the read-only field shows just
 * the file name.
 */
#include "app/options/background_page.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <filesystem>

#include "document/storage/gallery_document.h"
#include "ui/color_button.h"
#include "ui/tbutton.h"

namespace tamo {
namespace {

// Red sits in the lowest byte. The shift binds tighter than the mask, so 0xFF8000 gives red 0,
// green 128 and blue 255.
QColor FromValue(uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>(bgr >> 8 & 0xFF),
                static_cast<int>(bgr >> 16 & 0xFF));
}

std::string FileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

// Paints from back to front: page, table square, then the samples, each layer covering part of the
// one before.
QImage BackgroundPreview(bool use_image, bool separate_color, uint32_t page_color,
                         uint32_t thumbnail_background) {
  QImage image(128, 128, QImage::Format_RGB32);
  QPainter p(&image);
  if (use_image) {
    // A checker pattern stands for the picture.
    for (int y = 0; y < 128; y += 8) {
      for (int x = 0; x < 128; x += 8) {
        // Neighbouring squares alternate: (0, 0) gives 0 and is light, (8, 0) gives 1 and is dark,
        // (8, 8) gives 2 and is light again.
        p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(170, 170, 190) : QColor(225, 225, 235));
      }
    }
  } else {
    // Without a separate table colour the thumbnail background fills the whole page and page_color
    // has no effect.
    p.fillRect(0, 0, 128, 128, FromValue(separate_color ? page_color : thumbnail_background));
  }
  // Leaves a 12 pixel border of the page on each side, as 12 + 104 + 12 = 128.
  if (separate_color) p.fillRect(12, 12, 104, 104, FromValue(thumbnail_background));
  for (QPoint at : {QPoint(16, 16), QPoint(72, 16), QPoint(16, 72), QPoint(72, 72)}) {
    // The shadow is drawn first and shifted by 8, so the white square hides all but its right and
    // lower edges. The blue square then leaves a white rim of 2 pixels. The rightmost shadow ends
    // at 72 + 8 + 32 = 112, inside the table square's edge at 116.
    p.fillRect(at.x() + 8, at.y() + 8, 32, 32, QColor(40, 40, 40));
    p.fillRect(at.x(), at.y(), 32, 32, Qt::white);
    p.fillRect(at.x() + 2, at.y() + 2, 28, 28, QColor(0, 0, 200));
  }
  return image;
}

BackgroundPage::BackgroundPage(OptionsContext& context, QWidget* parent)
    : OptionsPage(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  use_image_ = MakeCheck("Use Background Image", "useBackgroundImage", this,
                         "Use Background Image for Index page");
  layout->addWidget(use_image_);
  auto* row = new QHBoxLayout;
  image_name_ = MakeEdit("backgroundImage", 259, this);
  image_name_->setReadOnly(true);
  auto* browse = MakePageButton("...", 0, "browseBackground", this);
  row->addWidget(image_name_, 1);
  row->addWidget(browse);
  layout->addLayout(row);
  separate_color_ = MakeCheck("Use Separate Color for Thumbnail Table", "separateColor", this,
                              "Use separate Background Color for table in Index Page");
  layout->addWidget(separate_color_);
  page_color_ = std::make_unique<PageColor>("pageColor", "Select background color", this);
  layout->addWidget(page_color_->button());
  auto* preview_row = new QHBoxLayout;
  preview_row->addWidget(new QLabel("Preview", this));
  preview_label_ = new QLabel(this);
  preview_label_->setObjectName("backgroundPreview");
  preview_label_->setFixedSize(128, 128);
  preview_row->addWidget(preview_label_);
  preview_row->addStretch();
  layout->addLayout(preview_row);
  layout->addStretch();
  connect(browse, &TButton::activated, this, &BackgroundPage::Browse);
  // Uses `clicked`, which only the user causes: a setChecked call in ChooseImage or Initialise
  // must not open the file browser. The table colour box below can use `toggled` because its
  // handler merely redraws.
  connect(use_image_, &QCheckBox::clicked, this, &BackgroundPage::UseImageClicked);
  connect(separate_color_, &QCheckBox::toggled, this, &BackgroundPage::Update);
  connect(page_color_->button(), &ColorButton::colorChosen, this, &BackgroundPage::Update);
}

BackgroundPage::~BackgroundPage() = default;

void BackgroundPage::Browse() {
  QFileDialog dialog(this, "Select Background Image");
  dialog.setObjectName("backgroundBrowser");
  dialog.setNameFilter("JPEG/GIF/PNG files  (*.jpg *.jpeg *.gif *.png)");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (!image_path_.empty()) {
    dialog.setDirectory(FromUtf8(std::filesystem::path(image_path_).parent_path().string()));
  }
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    ChooseImage(ToUtf8(dialog.selectedFiles().front()));
  } else {
    // After a cancelled browse the tick stays only if there is an image already. Ticking the box
    // with no image and then cancelling therefore unticks it.
    use_image_->setChecked(!image_path_.empty() && use_image_->isChecked());
    Update();
  }
}

void BackgroundPage::UseImageClicked(bool on) {
  // There is no image to use yet, so the browser opens first. Browse calls Update on both of its
  // ways out, directly or through ChooseImage.
  if (on && image_path_.empty()) {
    Browse();
    return;
  }
  Update();
}

void BackgroundPage::ChooseImage(const std::string& path) {
  image_path_ = path;
  ShowText(image_name_, FileNameOf(path));
  use_image_->setChecked(true);
  separate_color_->setChecked(true);
  // Needed even after the ticks above: the image box has no `toggled` connection, and the colour
  // box sends nothing if it was ticked before.
  Update();
}

void BackgroundPage::Update() {
  // The page colour can be picked only when it would show: the table has its own colour and no
  // image covers the page.
  page_color_->button()->setEnabled(separate_color_->isChecked() && !use_image_->isChecked());
  preview_ =
      BackgroundPreview(use_image_->isChecked(), separate_color_->isChecked(), page_color_->value(),
                        context_.doc.workspace().layout().background_color);
  preview_label_->setPixmap(QPixmap::fromImage(preview_));
}

void BackgroundPage::Initialise() {
  const AdvancedSettings& a = context_.doc.workspace().advanced();
  image_path_ = std::string(TextOf(a.background_image));
  ShowText(image_name_, FileNameOf(image_path_));
  use_image_->setChecked(a.use_background_image != 0);
  separate_color_->setChecked(a.use_table_color != 0);
  page_color_->Show(TextOf(a.page_color));
  // Setting the colour box may already have redrawn the preview before the page colour was loaded;
  // this last call draws the complete state.
  Update();
}

void BackgroundPage::Store() {
  AdvancedSettings& a = context_.doc.workspace().advanced();
  if (TextOf(a.background_image) != image_path_) {
    SetText(a.background_image, image_path_);  // a path too long for the record is refused
  }
  // Compares as yes or no and writes only on a change, so a stored nonzero value other than 1 is
  // left as it is while the box stays ticked, and opening the page alone changes nothing here.
  if ((a.use_background_image != 0) != use_image_->isChecked()) {
    a.use_background_image = use_image_->isChecked() ? 1 : 0;
  }
  if ((a.use_table_color != 0) != separate_color_->isChecked()) {
    a.use_table_color = separate_color_->isChecked() ? 1 : 0;
  }
  page_color_->StoreInto(a.page_color);
}

}  // namespace tamo
