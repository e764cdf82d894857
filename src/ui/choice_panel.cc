/*
 * Wraps a combo box in a panel that tells the user's picks apart from changes made by code. The
 * constructor fills the list through SetItems and forwards picks as `selected`; Select and
 * SetItems change the list with the combo's signals blocked. The factories and the picture text
 * selector supply converted item lists, and the selector refills its list when the texts change.
 */
#include "ui/choice_panel.h"

#include <QHBoxLayout>

#include "ui/app_colors.h"
#include "ui/rules/choice_items.h"

namespace tamo {

namespace {

// The length is passed because a string_view need not end in a null character.
QString FromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

template <typename List>
QStringList ToStrings(const List& items) {
  QStringList out;
  for (const auto& s : items) out << FromUtf8(s);
  return out;
}

}  // namespace

ChoicePanel::ChoicePanel(const QString& label, const QStringList& items, QWidget* parent)
    : QWidget(parent), label_(label) {
  ApplyPanelPalette(this);
  // The combo has a Qt parent and a unique_ptr owner. The member is destroyed before the QWidget
  // base, and the combo then leaves the parent's child list, so it is deleted once.
  combo_ = std::make_unique<QComboBox>(this);
  ApplyPanelPalette(combo_.get());
  combo_->setAccessibleName(label.isEmpty() ? tr("Choice") : label);
  auto layout = std::make_unique<QHBoxLayout>();
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(combo_.get());
  setLayout(layout.release());  // the panel owns its layout
  SetItems(items);
  // `activated` fires on a user's choice, even of the current entry, and not on setCurrentIndex.
  connect(combo_.get(), &QComboBox::activated, this, &ChoicePanel::selected);
}

void ChoicePanel::Select(int index) {
  if (index < 0 || index >= combo_->count()) return;
  const QSignalBlocker quiet(combo_.get());
  combo_->setCurrentIndex(index);
}

void ChoicePanel::SetItems(const QStringList& items) {
  // Read before clear, which resets the index to -1. If index 4 was selected and 3 items come in,
  // the selection falls back to 0; the first fill also starts at 0. The position is kept, not the
  // text.
  const int keep = combo_->currentIndex();
  const QSignalBlocker quiet(combo_.get());
  combo_->clear();
  for (const QString& item : items) {
    combo_->addItem(label_.isEmpty() ? item : label_ + QLatin1Char(' ') + item);
  }
  combo_->setCurrentIndex(keep >= 0 && keep < combo_->count() ? keep : 0);
}

std::unique_ptr<ChoicePanel> MakeGalleryTypePanel(QWidget* parent) {
  return std::make_unique<ChoicePanel>(FromUtf8(kGalleryTypeLabel), ToStrings(kGalleryTypeItems),
                                       parent);
}

std::unique_ptr<ChoicePanel> MakeNavigationPlacementPanel(QWidget* parent) {
  return std::make_unique<ChoicePanel>(QString(), ToStrings(kNavigationPlacementItems), parent);
}

PictureTextSelector::PictureTextSelector(QWidget* parent)
    : ChoicePanel(QString(), ToStrings(PictureTextItems({}, {}, {})), parent) {}

void PictureTextSelector::SetTexts(const std::string& caption, const std::string& link,
                                   const std::vector<std::string>& custom_texts) {
  custom_count_ = static_cast<int>(custom_texts.size());
  SetItems(ToStrings(PictureTextItems(caption, link, custom_texts)));
}

}  // namespace tamo
