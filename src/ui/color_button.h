// A button showing a colour swatch (20 x 20 dialog units, drawn in a disabled look when the
// button is disabled). Clicking opens the colour chooser on its colour and title; when the
// chooser closes the swatch shows the result and `colorChosen` reports it (the unchanged colour
// when the user cancelled). Colours are settings values 0x00BBGGRR. A widget of the user
// interface thread.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

namespace tamo {

class ColorChooser;
class TButton;

class ColorButton : public QWidget {
  Q_OBJECT

 public:
  ColorButton(uint32_t color, const QString& title, QWidget* parent = nullptr);
  ~ColorButton() override;

  uint32_t color() const { return color_; }
  // Sets the colour and redraws the swatch; reports nothing.
  void SetColor(uint32_t color);
  // Tooltip and accessible description of the button.
  void SetTip(const QString& tip);
  TButton* button() const { return button_.get(); }
  // The chooser while it is open (else null).
  ColorChooser* chooser() const;
  // Whether the chooser that closed last was closed with OK (colorChosen is sent either way).
  bool last_choice_accepted() const { return last_accepted_; }

 signals:
  void colorChosen(quint32 color);

 private:
  void OpenChooser();
  void ChooserFinished(int result);

  bool last_accepted_ = false;

  uint32_t color_;
  QString title_;
  std::unique_ptr<TButton> button_;
  std::unique_ptr<ColorChooser> chooser_;
};

}  // namespace tamo
