// The main window's controls and where they go on every size change.
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

#include "app/client_frame.h"
#include "app/command_ids.h"
#include "app/loading_indicator.h"
#include "app/main_window.h"
#include "app/panels/picture_properties_panel.h"
#include "editors/image_sheet/image_settings_sheet.h"
#include "editors/thumbnail_settings_sheet.h"
#include "ui/button_images.h"
#include "ui/gallery_editor_sheet.h"
#include "ui/output_folder_bar.h"
#include "ui/scale.h"
#include "ui/tbutton.h"
#include "ui/tip_balloons.h"
#include "ui/tooltip_manager.h"

namespace tamo {

namespace {

// Creates the main window's child controls and places them by hand whenever the window is resized.
// CreateControls() builds the three sheets with their radio buttons, the command buttons, the
// properties panel, the output bar and the tips, and routes button clicks into RunCommand().
// Relayout() works out the positions from the client frame's size and scale_, with the lower row
// measured up from the bottom edge. SetBuildingLook() turns the Build button into a Stop button
// and freezes the window's size for the length of a build, then undoes both.
const QString kBuildTip = QStringLiteral("Build Gallery (F7)");

// Text and font are captured by value, since the button may call the painter long after this
// function has returned.
ButtonPainter TextPainter(const QString& text, const QFont& font) {
  return [text, font](ButtonVisual state, QSize size, qreal dpr) {
    return RenderTextButtonImage(state, size, dpr, text, font);
  };
}

}  // namespace

void MainWindow::CreateControls() {
  client_ = new ClientFrame(scale_, this);
  setCentralWidget(client_);
  tooltips_ = new TooltipManager(client_);

  editor_ = new GalleryEditorSheet(*doc_, client_);
  // The index order is fixed: 0 gallery, 1 thumbnails, 2 images, matching sheet_buttons_ and the
  // numbers RunCommand() hands to ShowSheet().
  sheets_[0] = editor_;
  thumbnail_sheet_ = new ThumbnailSettingsSheet(*doc_, *resampler_, client_);
  image_sheet_ = new ImageSettingsSheet(*doc_, *resampler_, client_);
  sheets_[1] = thumbnail_sheet_;
  sheets_[2] = image_sheet_;
  sheets_[1]->hide();
  sheets_[2]->hide();

  // The focus sink: a button nobody sees that holds the keyboard between two uses of a control.
  focus_sink_ = new QPushButton(QStringLiteral("Dummy button"), client_);
  // Zero size rather than hide(): Qt gives no keyboard focus to a hidden widget.
  focus_sink_->setGeometry(0, 0, 0, 0);
  focus_sink_->setFlat(true);
  focus_sink_->setFocusPolicy(Qt::StrongFocus);
  focus_sink_->installEventFilter(this);

  const QFont f = font();
  const QSize tab(ScaledUnits(160, scale_), ScaledUnits(24, scale_));
  const QString tab_names[] = {QStringLiteral("Gallery"), QStringLiteral("Thumbnails"),
                               QStringLiteral("Images")};
  const QString tab_tips[] = {QStringLiteral("Gallery Window"),
                              QStringLiteral("Thumbnail Settings Window"),
                              QStringLiteral("Image Settings Window")};
  // The three show commands must have consecutive ids in tab order: i = 2 has to give
  // kShowImageSheet.
  for (int i = 0; i < 3; ++i) {
    sheet_buttons_[i] = new TButton(TextPainter(tab_names[i], f), tab,
                                    command::kShowGalleryEditor + i, ButtonKind::kRadio, client_);
    sheet_buttons_[i]->SetTip(tab_tips[i]);
    tooltips_->Add(sheet_buttons_[i], tab_tips[i]);
  }
  // A second loop, as a button can be linked to its right-hand neighbour only once that one
  // exists; the middle button gets 0 and 2, the end ones a null side.
  for (int i = 0; i < 3; ++i) {
    sheet_buttons_[i]->SetGroup(i > 0 ? sheet_buttons_[i - 1] : nullptr,
                                i < 2 ? sheet_buttons_[i + 1] : nullptr);
  }

  const QSize button(ScaledUnits(80, scale_), ScaledUnits(31, scale_));
  const QSize small(ScaledUnits(66, scale_), ScaledUnits(31, scale_));
  build_button_ = new TButton(TextPainter(QStringLiteral("Build"), f), button, command::kBuild,
                              ButtonKind::kPush, client_);
  build_button_->SetTip(kBuildTip);
  tooltips_->Add(build_button_, kBuildTip);
  add_pictures_button_ = new TButton(TextPainter(QStringLiteral("Pictures"), f), small,
                                     command::kAddPictures, ButtonKind::kPush, client_);
  add_pictures_button_->SetTip(QStringLiteral("Add Pictures to the Gallery (F5)"));
  tooltips_->Add(add_pictures_button_, QStringLiteral("Add Pictures to the Gallery (F5)"));
  add_folder_button_ = new TButton(TextPainter(QStringLiteral("Folder"), f), small,
                                   command::kAddFolder, ButtonKind::kPush, client_);
  add_folder_button_->SetTip(
      QStringLiteral("Add Directory with Pictures to the Gallery (Ctrl+F5)"));
  tooltips_->Add(add_folder_button_,
                 QStringLiteral("Add Directory with Pictures to the Gallery (Ctrl+F5)"));

  for (TButton* b : {sheet_buttons_[0], sheet_buttons_[1], sheet_buttons_[2], build_button_,
                     add_pictures_button_, add_folder_button_}) {
    connect(b, &TButton::activated, this, [this](int id, TButton*) { RunCommand(id); });
    // After a click the keyboard goes back to the focus sink.
    connect(b, &TButton::released, this, [this](TButton*) { focus_sink_->setFocus(); });
  }

  panel_ = new PicturePropertiesPanel(doc_->workspace(), client_);
  bar_ = new OutputFolderBar(QString::fromStdString(doc_->workspace().output_folder()), scale_,
                             client_);
  // Browsing goes through RunCommand(), so it is refused during a build or after shutdown, while
  // an edited folder is passed straight to SyncOutputFolder().
  connect(bar_, &OutputFolderBar::browseRequested, this,
          [this] { RunCommand(command::kBrowseOutput); });
  connect(bar_, &OutputFolderBar::folderEdited, this,
          [this](const QString&) { SyncOutputFolder(); });

  loading_indicator_ = new LoadingIndicator(client_);
  tooltips_->Add(loading_indicator_, QStringLiteral("Picture Loading Status "));
  loading_indicator_->setAccessibleName(QStringLiteral("Picture Loading Status"));

  tips_ = new TipBalloons(client_, add_pictures_button_, build_button_, session_.tip_state);
}

void MainWindow::SetBuildingLook(bool building) {
  const QFont f = font();
  if (building) {
    build_button_->SetPainter([f](ButtonVisual state, QSize size, qreal dpr) {
      QImage image = RenderTextButtonImage(state, size, dpr, QStringLiteral("Stop"), f);
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      // The stop square takes 40% of the height: a height of 31 gives a side of 12.4, with 9.3
      // left above and below.
      const qreal side = size.height() * 0.4;
      p.setPen(Qt::NoPen);
      p.setBrush(state == ButtonVisual::kDisabled ? QColor(150, 150, 150) : QColor(200, 30, 30));
      p.drawRect(QRectF(6, (size.height() - side) / 2, side, side));
      return image;
    });
    build_button_->SetTip(QStringLiteral("Abort gallery building"));
    tooltips_->ChangeText(build_button_, QStringLiteral("Abort gallery building"));
    // The window keeps its size while the build writes into it.
    setFixedSize(size());
  } else {
    build_button_->SetPainter(TextPainter(QStringLiteral("Build"), f));
    build_button_->SetTip(kBuildTip);
    tooltips_->ChangeText(build_button_, kBuildTip);
    // setFixedSize() set both limits, so both are reset; the maximum goes back to Qt's value for
    // no limit.
    setMinimumSize(minimum_);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Relayout();
}

void MainWindow::Relayout() {
  // A resize can arrive before CreateControls() has made the frame.
  if (!client_) return;
  const int w = client_->width(), h = client_->height();
  const auto sx = [this](int v) { return ScaledUnits(v, scale_); };
  const int band = client_->band_height();
  // The sheets fill the framed area between the sheet buttons and the bottom band.
  const QRect sheet_area(6, sx(30), std::max(0, w - 12), std::max(0, h - band - sx(30) - 1));
  // Hidden sheets are sized too, so showing one needs no new layout.
  for (QWidget* s : sheets_) s->setGeometry(sheet_area);
  for (int i = 0; i < 3; ++i) {
    TButton* b = sheet_buttons_[i];
    // Aligned by the bottom edge, which ends just above the sheets.
    b->move(sx(5) + i * b->width(), sx(29) - b->height());
  }
  // The properties panel fills the band above the buttons.
  panel_->setGeometry(3, h - band + 2, std::max(0, w - 6), std::max(0, band - sx(38) - 2));
  loading_indicator_->setGeometry(sx(5), h - sx(37), sx(48), sx(31));
  build_button_->move(sx(60), h - sx(36));
  const int bar_height = std::max(bar_->sizeHint().height(), sx(31));
  // At one pixel per unit and w = 800 the bar runs from 150 to 640, Pictures from 651 to 717 and
  // Folder from 720 to 786. Below 310 the bar's width stays at 0 instead of going negative.
  bar_->setGeometry(sx(150), h - sx(36), std::max(0, w - sx(310)), bar_height);
  add_pictures_button_->move(w - sx(149), h - sx(36));
  add_folder_button_->move(w - sx(80), h - sx(36));
  // Comes after the moves above, because the tips were created with two of these buttons.
  tips_->Relayout();
  client_->update();
}

}  // namespace tamo
