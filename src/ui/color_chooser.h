// The colour chooser: the desktop colour dialog embedded with the program's colours and title,
// its OK and Cancel as the program's buttons, and a pipette that picks a colour from anywhere on
// the screen. It opens on a settings colour (0x00BBGGRR); its custom colours are kept for the
// whole run. A dialog of the user interface thread.
#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

class QColorDialog;

namespace tamo {

class ScreenPipette;
class TButton;

QColor ColorFromRef(uint32_t color_ref);
uint32_t RefFromColor(const QColor& color);

class ColorChooser : public QDialog {
  Q_OBJECT

 public:
  // Titled `title` (at most 127 characters are shown), set to `initial`.
  ColorChooser(uint32_t initial, const QString& title, QWidget* parent = nullptr);
  ~ColorChooser() override;

  QColor currentColor() const;
  void setCurrentColor(const QColor& color);
  uint32_t color_ref() const { return RefFromColor(currentColor()); }

  ScreenPipette* pipette() const { return pipette_.get(); }
  TButton* ok_button() const { return ok_.get(); }
  TButton* cancel_button() const { return cancel_.get(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<QColorDialog> picker_;
  std::unique_ptr<ScreenPipette> pipette_;
  std::unique_ptr<TButton> ok_;
  std::unique_ptr<TButton> cancel_;
  QColor before_pick_;
};

}  // namespace tamo
