/*
 * Edits the names of the generated pages, the prefixes and suffixes of image files, the page
 * extension, the letter case and which JPEG markers are kept. Initialise fills the controls and
 * Store writes them back, while a change to a prefix or suffix refreshes the examples at once. The
 * marker choice is spread over two records: a bit in the advanced settings says whether markers
 * are kept, and a value in the extension settings says whether private ones are removed.
 */
#include "app/options/file_names_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "document/storage/gallery_document.h"

namespace tamo {
namespace {

// Initialise shows this for an empty stored extension and Store compares with it to recognise that
// case, so both must use the same text.
constexpr std::string_view kDefaultExtension = "htm";

}  // namespace

FileNamesPage::FileNamesPage(OptionsContext& context, QWidget* parent)
    : OptionsPage(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  index_page_ = MakeEdit("indexPage", 259, this);
  frames_page_ = MakeEdit("framesPage", 259, this);
  form->addRow("Index page:", index_page_);
  form->addRow("Frames page:", frames_page_);
  layout->addLayout(form);

  auto* grid = new QGridLayout;
  image_prefix_ = MakeEdit("imagePrefix", 31, this);
  image_suffix_ = MakeEdit("imageSuffix", 31, this);
  image_example_ = new QLabel(this);
  image_example_->setObjectName("imageExample");
  thumb_prefix_ = MakeEdit("thumbnailPrefix", 31, this);
  thumb_suffix_ = MakeEdit("thumbnailSuffix", 31, this);
  thumbnail_example_ = new QLabel(this);
  thumbnail_example_->setObjectName("thumbnailExample");
  // Each call fills two grid rows, the title in `row` and the fields in `row + 1`. The calls with
  // 0 and 2 take rows 0 to 3, which is why the extension starts at row 4.
  auto add_row = [&](int row, const char* title, QLineEdit* prefix, QLineEdit* suffix,
                     QLabel* example) {
    grid->addWidget(new QLabel(title, this), row, 0, 1, 4);
    grid->addWidget(prefix, row + 1, 0);
    grid->addWidget(new QLabel("example.jpg", this), row + 1, 1);
    grid->addWidget(suffix, row + 1, 2);
    grid->addWidget(example, row + 1, 3);
    connect(prefix, &QLineEdit::textChanged, this, &FileNamesPage::UpdateExamples);
    connect(suffix, &QLineEdit::textChanged, this, &FileNamesPage::UpdateExamples);
  };
  add_row(0, "Image  file names", image_prefix_, image_suffix_, image_example_);
  add_row(2, "Thumbnail  file names", thumb_prefix_, thumb_suffix_, thumbnail_example_);
  grid->addWidget(new QLabel("Image  page file names", this), 4, 0, 1, 4);
  auto* page_name = new QLabel("<ImageFileName>.", this);
  // Left to detect the format itself, the label could take "<ImageFileName>" for a markup tag and
  // not display it.
  page_name->setTextFormat(Qt::PlainText);
  page_name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  extension_ = MakeEdit("pageExtension", 31, this);
  grid->addWidget(page_name, 5, 0);
  grid->addWidget(extension_, 5, 1);
  layout->addLayout(grid);

  lowercase_ = MakeCheck("Convert file names to lowercase", "lowercase", this);
  layout->addWidget(lowercase_);
  auto* markers = new QGroupBox("Retain JPEG Markers", this);
  markers->setToolTip("Keep the camera's EXIF, IPTC and XMP data in the full-size images");
  auto* markers_layout = new QVBoxLayout(markers);
  markers_ = MakeChoices({"None", "All", "All but location and identifying data"},
                         {"retainMarkersNone", "retainMarkersAll", "retainMarkersPublic"},
                         markers_layout, markers);
  // Buttons are looked up by the marker constants, so the order of the labels given to MakeChoices
  // has to agree with the values of those constants.
  markers_->button(kKeepPublicMarkers)
      ->setToolTip("Leave out the GPS position, location data, serial numbers and owner name");
  layout->addWidget(markers);
  layout->addStretch();
}

// Reads the fields and not the stored settings, so the examples follow edits that have not been
// saved.
void FileNamesPage::UpdateExamples() {
  image_example_->setText(
      FromUtf8(FileNameExample(EditText(image_prefix_), EditText(image_suffix_))));
  thumbnail_example_->setText(
      FromUtf8(FileNameExample(EditText(thumb_prefix_), EditText(thumb_suffix_))));
}

void FileNamesPage::Initialise() {
  const AdvancedSettings& a = context_.doc.workspace().advanced();
  ShowField(index_page_, a.index_page);
  ShowField(frames_page_, a.frames_page);
  ShowField(image_prefix_, a.images.prefix);
  ShowField(image_suffix_, a.images.suffix);
  ShowField(thumb_prefix_, a.thumbnails.prefix);
  ShowField(thumb_suffix_, a.thumbnails.suffix);
  const std::string_view extension = TextOf(a.page_extension);
  ShowText(extension_, extension.empty() ? kDefaultExtension : extension);
  // The box states the opposite of the stored value: keep_case 0 means lowercase and shows as
  // ticked.
  lowercase_->setChecked(a.keep_case == 0);
  const bool remove_private = context_.doc.extension_settings().remove_private_markers != 0;
  // Joins the two stored values into one of the three choices. With the bit clear, remove_private
  // still keeps its stored value, ready for the time markers are retained again.
  markers_->button(MarkerChoiceOf((a.option_bits & kRetainJpegMarkers) != 0, remove_private))
      ->setChecked(true);
  // Needed although the fields signal their changes: a field set to the text it already has sends
  // no signal, so with empty prefixes and suffixes the examples would stay blank.
  UpdateExamples();
}

void FileNamesPage::Store() {
  AdvancedSettings& a = context_.doc.workspace().advanced();
  StoreField(index_page_, a.index_page);
  StoreField(frames_page_, a.frames_page);
  StoreField(image_prefix_, a.images.prefix);
  StoreField(image_suffix_, a.images.suffix);
  StoreField(thumb_prefix_, a.thumbnails.prefix);
  StoreField(thumb_suffix_, a.thumbnails.suffix);
  // An empty extension means "htm"; showing it must not turn into a stored change.
  if (!(TextOf(a.page_extension).empty() && EditText(extension_) == kDefaultExtension)) {
    // Left out only when the record is empty and the field still reads "htm". Typing "html" over
    // the default is stored, and so is any edit of an extension that was already set.
    StoreField(extension_, a.page_extension);
  }
  a.keep_case = lowercase_->isChecked() ? 0 : 1;
  const int choice = markers_->checkedId();
  // Changes a single bit and leaves the other options held in option_bits as they are.
  a.option_bits = choice != kKeepNoMarkers ? (a.option_bits | kRetainJpegMarkers)
                                           : (a.option_bits & ~kRetainJpegMarkers);
  // With no markers kept, which ones would be left out stays as it was.
  if (choice == kKeepNoMarkers) return;
  // Only two choices get this far, so "All" gives 0 and the choice without identifying data gives
  // 1.
  const int32_t remove_private = choice == kKeepPublicMarkers ? 1 : 0;
  int32_t& stored = context_.doc.extension_settings().remove_private_markers;
  // Compares as yes or no, so the flag is raised only by a real change. With 1 stored, picking
  // "All" writes 0 and raises it, while keeping the public choice writes nothing.
  if ((stored != 0) != (remove_private != 0)) {
    stored = remove_private;
    // The dialog compares the advanced settings only; this setting lives beside them.
    context_.doc.workspace().flags().settings_modified = true;
  }
}

}  // namespace tamo
