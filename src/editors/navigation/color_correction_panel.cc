/*
 * Holds one colour correction and keeps the sliders, the value texts and the listener in step with
 * it. The presets, the original button and outside callers replace it through SetCorrection, which
 * refreshes the sliders and then signals; a slider drag goes through OnSlider, which changes one
 * component and signals without repositioning the sliders. The advice buttons change nothing here:
 * they emit a request, which the receiver answers through SetCorrection. Hue, saturation,
 * lightness is the index order shared by the arrays, ValueText and OnSlider.
 */
#include "editors/navigation/color_correction_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "editors/navigation/rules/navigation_dialog_rules.h"
#include "ui/rules/slider_model.h"
#include "ui/slider.h"
#include "ui/tbutton.h"

namespace tamo {
namespace {

enum Command : int { kCustom = 1, kOriginal = 2, kAdvice1 = 3, kAdvice2 = 4, kPreset = 10 };

const char* const kSliderTips[3] = {"Color Correction - Hue", "Color Correction - Saturation",
                                    "Color Correction - Lightness"};
const char* const kSliderNames[3] = {"Hue", "Saturation", "Lightness"};

// Red is in the low byte: 0x00FF8000 gives red 0, green 128 and blue 255.
QColor SwatchColor(uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

// A numbered swatch in a raised frame; sunken while pressed, greyed when disabled.
ButtonPainter SwatchPainter(QColor color, int number) {
  // The colour and number are captured by value, as the painter can be called after this function
  // has returned.
  return [color, number](ButtonVisual state, QSize size, qreal dpr) {
    // The image has device pixels but is drawn in layout units: a 26 x 26 button at ratio 2 gets
    // 52 x 52 pixels with the same coordinates.
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(QColor(0xC8, 0xCA, 0xD4));
    QPainter p(&image);
    const QRect r(0, 0, size.width(), size.height());
    const bool down = state == ButtonVisual::kPressed;
    // Light top and left edges with dark bottom and right ones look raised; swapping the two pens
    // looks sunken, and the swatch shifts by one pixel with it.
    p.setPen(down ? QColor(0x40, 0x40, 0x40) : Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(down ? Qt::white : QColor(0x40, 0x40, 0x40));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    const QRect swatch = r.adjusted(4, 4, -4, -4).translated(down ? 1 : 0, down ? 1 : 0);
    const bool disabled = state == ButtonVisual::kDisabled;
    p.fillRect(swatch, disabled ? QColor(0xA0, 0xA0, 0xA0) : color);
    p.setPen(color.lightness() > 128 ? Qt::black : Qt::white);
    p.drawText(swatch, Qt::AlignCenter, QString::number(number));
    return image;
  };
}

QString ValueText(int which, const ColorCorrection& c) {
  switch (which) {
    case 0:
      // A negative hue reads as a dash rather than as a number.
      return c.hue < 0 ? QStringLiteral("-") : QString::number(c.hue);
    case 1:
      return QString::number(c.saturation_delta);
    default:
      return QString::number(static_cast<double>(c.lightness), 'f', 2);
  }
}

}  // namespace

ColorCorrectionPanel::ColorCorrectionPanel(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  custom_ = new TButton(tr("Custom"), kCustom, ButtonKind::kToggle, this);
  custom_->SetTip(tr("Custom color"));
  original_ = new TButton(tr("Original"), kOriginal, ButtonKind::kPush, this);
  original_->SetTip(tr("Restore original Color (disable Color Correction)"));
  advice1_ = new TButton(tr("Advice &1"), kAdvice1, ButtonKind::kPush, this);
  advice1_->SetTip(tr("Suggest color 1"));
  advice2_ = new TButton(tr("Advice &2"), kAdvice2, ButtonKind::kPush, this);
  advice2_->SetTip(tr("Suggest color 2"));
  for (TButton* b : {custom_, original_, advice1_, advice2_}) top->addWidget(b);
  top->addStretch(1);
  layout->addLayout(top);
  presets_page_ = BuildPresets();
  sliders_page_ = BuildSliders();
  // One above the other, so that switching keeps the dialog's layout still.
  pages_ = new QStackedWidget(this);
  pages_->addWidget(presets_page_);
  pages_->addWidget(sliders_page_);
  layout->addWidget(pages_);
  ShowCustom(false);

  connect(custom_, &TButton::activated, this, [this] { ShowCustom(custom_->IsChecked()); });
  connect(original_, &TButton::activated, this, [this] { SetCorrection(kNeutralCorrection); });
  connect(advice1_, &TButton::activated, this, [this] { emit adviceRequested(1); });
  connect(advice2_, &TButton::activated, this, [this] { emit adviceRequested(2); });
  // Fills the positions and texts from the initial correction without emitting correctionChanged.
  // It needs the sliders and labels that BuildSliders created.
  ShowSliders();
}

QWidget* ColorCorrectionPanel::BuildPresets() {
  auto* page = new QWidget(this);
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 8; ++i) {
    const ColorPreset& preset = kColorPresets[static_cast<size_t>(i)];
    auto* b = new TButton(SwatchPainter(SwatchColor(preset.swatch), i + 1), QSize(26, 26),
                          kPreset + i, ButtonKind::kPush, page);
    b->SetTip(tr(std::string(preset.name).c_str()));
    presets_[static_cast<size_t>(i)] = b;
    row->addWidget(b);
    connect(b, &TButton::activated, this,
            [this, i] { SetCorrection(kColorPresets[static_cast<size_t>(i)].correction); });
  }
  row->addStretch(1);
  return page;
}

QWidget* ColorCorrectionPanel::BuildSliders() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    auto* slider = new Slider(Qt::Horizontal, page);
    slider->SetThumb(QSize(11, 20), QRegion(), QImage(), QImage());
    ScrollInfo info;
    info.mask = kScrollRange | kScrollPage | kScrollPosition;
    info.minimum = 0;
    // Hue has one position more than the others, 0 to 101 against 0 to 100.
    info.maximum = i == 0 ? 101 : 100;
    info.page = 10;
    slider->SetScrollInfo(info);
    slider->setMinimumWidth(160);
    slider->setFixedHeight(22);
    slider->setToolTip(tr(kSliderTips[i]));
    slider->setAccessibleName(tr(kSliderTips[i]));
    auto* value = new QLabel(page);
    // Room for a long text keeps the sliders from changing width as the digits change.
    value->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-000.00")));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(new QLabel(tr(kSliderNames[i]), page), i, 0);
    grid->addWidget(slider, i, 1);
    grid->addWidget(value, i, 2);
    sliders_[static_cast<size_t>(i)] = slider;
    values_[static_cast<size_t>(i)] = value;
    connect(slider, &Slider::scrolled, this,
            [this, i](int code, int position) { OnSlider(i, code, position); });
  }
  return page;
}

void ColorCorrectionPanel::ShowCustom(bool on) {
  pages_->setCurrentWidget(on ? sliders_page_ : presets_page_);
}

void ColorCorrectionPanel::ShowSliders() {
  // The texts come from the correction itself, not from the slider positions, so they show its
  // value even where a position is rounded.
  const CorrectionSliders s = SlidersOf(correction_);
  const int positions[3] = {s.hue, s.saturation, s.lightness};
  for (int i = 0; i < 3; ++i) {
    sliders_[static_cast<size_t>(i)]->SetPosition(positions[i]);
    values_[static_cast<size_t>(i)]->setText(ValueText(i, correction_));
  }
}

void ColorCorrectionPanel::SetCorrection(const ColorCorrection& c) {
  // Stored before the signal, so a receiver reading correction() gets the new value. The signal
  // goes out even when `c` equals the old correction; the dialog relies on this to hand its worker
  // the first one.
  correction_ = c;
  ShowSliders();
  emit correctionChanged(correction_);
}

void ColorCorrectionPanel::OnSlider(int which, int code, int position) {
  // This code is dropped without using its position, so it brings no extra correctionChanged.
  if (code == static_cast<int>(ScrollCode::kEndScroll)) return;
  // Only the moved slider's value changes: the others keep theirs exactly, even where their
  // slider position would map back to a slightly different value.
  CorrectionSliders s;
  // CorrectionOf converts all three at once, so each gets the same position and just the moved one
  // is read back: saturation moved to 70 converts 70 three times and copies saturation_delta
  // alone.
  s.hue = s.saturation = s.lightness = position;
  const ColorCorrection moved = CorrectionOf(s);
  if (which == 0) correction_.hue = moved.hue;
  if (which == 1) correction_.saturation_delta = moved.saturation_delta;
  if (which == 2) correction_.lightness = moved.lightness;
  // The label alone is refreshed; ShowSliders would set the positions of all three sliders while
  // one is being moved.
  values_[static_cast<size_t>(which)]->setText(ValueText(which, correction_));
  emit correctionChanged(correction_);
}

}  // namespace tamo
