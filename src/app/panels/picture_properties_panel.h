// The picture properties panel at the bottom of the main window: the facts of the current
// picture, its short caption, and one more of its texts chosen in the text selector (the long
// caption, the custom link or a custom text, with "<Add New Custom Text>"), plus the buttons
// Remove, Rotate, Previous, Next and Show Original. What the user types goes straight into the
// picture's entry (under the picture list's lock) and marks the workspace modified. The main
// window says which picture is current and acts on the buttons' requests. A widget of the user
// interface thread.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;

namespace tamo {

class MultiLineExpander;
class PictureTextSelector;
class TButton;
class Workspace;

class PicturePropertiesPanel : public QWidget {
  Q_OBJECT

 public:
  PicturePropertiesPanel(Workspace& workspace, QWidget* parent = nullptr);

  // Makes picture `index` current (below 0 or past the end: none). With `refresh` the two text
  // boxes are filled again from the entry.
  void SetCurrentPicture(int index, bool refresh = true);
  int current_picture() const { return current_; }
  // Back to the long caption in the text selector (a workspace or settings file was loaded).
  void ResetTextSelector();
  // The text selector: 0 long caption, 1 custom link, 2 + i custom text i + 1.
  int text_choice() const { return choice_; }

  static inline const QString kShortCaptionPlaceholder =
      QStringLiteral("<Enter Short Caption here>");
  static inline const QString kLongCaptionPlaceholder = QStringLiteral("<Enter Long Caption here>");
  static inline const QString kCustomLinkPlaceholder = QStringLiteral("<Enter Custom URL here>");
  static inline const QString kCustomTextPlaceholder = QStringLiteral("<Enter Custom Text here>");

 signals:
  void previousRequested();
  void nextRequested();
  void removeRequested();
  void rotateRequested();
  // Show Original: the current picture's source file and its rotation in quarter turns.
  void showOriginalRequested(const QString& path, int rotation);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The entry's text that `box` edits, or null without a valid current picture. Requires: the
  // list's lock is held.
  std::string* Target(QLineEdit* box);
  QString Placeholder(QLineEdit* box) const;
  QString StoredText(QLineEdit* box);
  void Store(QLineEdit* box, const QString& text);
  void ShowText(QLineEdit* box);
  void RebuildSelector();
  void OnSelectorChosen(int index);
  void UpdateButtons();

  Workspace& workspace_;
  int current_ = -1;
  int choice_ = 0;
  QGroupBox* frame_ = nullptr;
  QLabel* info_ = nullptr;
  QLineEdit* short_ = nullptr;
  PictureTextSelector* selector_ = nullptr;
  QLineEdit* text_ = nullptr;
  MultiLineExpander* short_expander_ = nullptr;
  MultiLineExpander* text_expander_ = nullptr;
  TButton* remove_ = nullptr;
  TButton* rotate_ = nullptr;
  TButton* previous_ = nullptr;
  TButton* next_ = nullptr;
  TButton* original_ = nullptr;
};

}  // namespace tamo
