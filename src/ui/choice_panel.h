// A small panel holding one drop-down list on the panel colours: `selected` reports the index the
// user picks, Select sets it without a report. Factories make the gallery type and navigation
// placement panels; the picture text selector refreshes its entries from the texts' values.
// Widgets of the user interface thread.
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

namespace tamo {

class ChoicePanel : public QWidget {
  Q_OBJECT

 public:
  // Each item is shown after `label` (none when empty).
  ChoicePanel(const QString& label, const QStringList& items, QWidget* parent = nullptr);

  int index() const { return combo_->currentIndex(); }
  // Selects `index` (ignored outside the list); reports nothing.
  void Select(int index);
  // Replaces the items and keeps the selected index where it still exists.
  void SetItems(const QStringList& items);
  QComboBox* combo() const { return combo_.get(); }

 signals:
  void selected(int index);

 private:
  QString label_;
  std::unique_ptr<QComboBox> combo_;
};

std::unique_ptr<ChoicePanel> MakeGalleryTypePanel(QWidget* parent);
std::unique_ptr<ChoicePanel> MakeNavigationPlacementPanel(QWidget* parent);

// The picture text selector: "Caption:", "Link:", "Custom1:"..., "<Add New Custom Text>".
class PictureTextSelector : public ChoicePanel {
  Q_OBJECT

 public:
  explicit PictureTextSelector(QWidget* parent = nullptr);
  // The texts' current values (UTF-8), shown after their labels.
  void SetTexts(const std::string& caption, const std::string& link,
                const std::vector<std::string>& custom_texts);
  int custom_count() const { return custom_count_; }

 private:
  int custom_count_ = 0;
};

}  // namespace tamo
