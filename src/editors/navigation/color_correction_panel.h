// The colour group of the navigation buttons dialog: the "Custom" toggle switching between the
// eight preset colour buttons and the panel of hue, saturation and lightness sliders, and the
// "Original", "Advice 1" and "Advice 2" buttons. It keeps the current correction and reports
// every change; the dialog computes the advice (it knows the page colour and the pictures). A
// widget of the user interface thread.
#pragma once

#include <QLabel>
#include <QWidget>
#include <array>

#include "imaging/buttons/color_correction.h"

class QStackedWidget;

namespace tamo {

class Slider;
class TButton;

class ColorCorrectionPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ColorCorrectionPanel(QWidget* parent = nullptr);

  const ColorCorrection& correction() const { return correction_; }
  // Shows `c` on the sliders and reports it.
  void SetCorrection(const ColorCorrection& c);

  TButton* custom() const { return custom_; }
  TButton* preset(int i) const { return presets_[static_cast<size_t>(i)]; }
  TButton* original() const { return original_; }
  TButton* advice(int which) const { return which == 1 ? advice1_ : advice2_; }
  Slider* slider(int i) const { return sliders_[static_cast<size_t>(i)]; }
  QWidget* presetsPage() const { return presets_page_; }
  QWidget* slidersPage() const { return sliders_page_; }

 signals:
  void correctionChanged(const tamo::ColorCorrection& c);
  void adviceRequested(int which);

 private:
  QWidget* BuildPresets();
  QWidget* BuildSliders();
  void ShowCustom(bool on);
  void OnSlider(int which, int code, int position);
  void ShowSliders();

  ColorCorrection correction_;
  TButton* custom_ = nullptr;
  TButton* original_ = nullptr;
  TButton* advice1_ = nullptr;
  TButton* advice2_ = nullptr;
  QWidget* presets_page_ = nullptr;
  QWidget* sliders_page_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  std::array<TButton*, 8> presets_{};
  std::array<Slider*, 3> sliders_{};
  std::array<QLabel*, 3> values_{};
};

}  // namespace tamo
