#include "ui/color_chooser.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "ui/app_colors.h"
#include "ui/rules/color_ref.h"
#include "ui/screen_pipette.h"
#include "ui/tbutton.h"

namespace tamo {

QColor ColorFromRef(uint32_t c) {
  return QColor(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c));
}

uint32_t RefFromColor(const QColor& color) {
  return MakeColorRef(color.red(), color.green(), color.blue());
}

ColorChooser::ColorChooser(uint32_t initial, const QString& title, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title.left(127));
  ApplyPanelPalette(this);
  // Qt's own dialog, embedded as a plain widget: the custom colours are its process-wide table.
  picker_ = std::make_unique<QColorDialog>(ColorFromRef(initial), this);
  picker_->setWindowFlags(Qt::Widget);
  picker_->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons);
  ApplyPanelPalette(picker_.get());
  // An embedded dialog would close itself on Escape or Return: they are the chooser's keys.
  picker_->installEventFilter(this);

  pipette_ = std::make_unique<ScreenPipette>(this);
  ok_ = std::make_unique<TButton>(tr("OK"), QDialog::Accepted, ButtonKind::kPush, this);
  cancel_ = std::make_unique<TButton>(tr("Cancel"), QDialog::Rejected, ButtonKind::kPush, this);
  connect(ok_.get(), &TButton::activated, this, &QDialog::accept);
  connect(cancel_.get(), &TButton::activated, this, &QDialog::reject);
  connect(pipette_.get(), &ScreenPipette::pickStarted, this,
          [this] { before_pick_ = currentColor(); });
  connect(pipette_.get(), &ScreenPipette::picked, this,
          [this](const QColor& c) { setCurrentColor(c); });
  connect(pipette_.get(), &ScreenPipette::restored, this,
          [this] { setCurrentColor(before_pick_); });

  auto layout = std::make_unique<QVBoxLayout>();
  layout->addWidget(picker_.get());
  auto row = std::make_unique<QHBoxLayout>();
  row->addWidget(pipette_.get());
  row->addStretch(1);
  row->addWidget(ok_.get());
  row->addWidget(cancel_.get());
  layout->addLayout(row.release());  // the outer layout owns it from here
  setLayout(layout.release());       // and the dialog owns the outer layout
  picker_->show();
}

ColorChooser::~ColorChooser() = default;

QColor ColorChooser::currentColor() const { return picker_->currentColor(); }

void ColorChooser::setCurrentColor(const QColor& color) { picker_->setCurrentColor(color); }

bool ColorChooser::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picker_.get() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      reject();
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ColorChooser::keyPressEvent(QKeyEvent* event) {
  // Without a QPushButton the dialog has no default button: Return means OK.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !qobject_cast<TButton*>(focusWidget())) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace tamo
