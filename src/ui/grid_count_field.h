// The columns and rows fields of the gallery editor sheet: a number field with up-down arrows
// that takes any digits typed and shows them clamped to 1-10 at once (0 shows 1, 25 shows 10).
// Enter gives the focus back to the grid; Esc puts back the grid's value. A widget of the user
// interface thread.
#pragma once

#include <QSpinBox>
#include <functional>

namespace tamo {

class GridCountField : public QSpinBox {
  Q_OBJECT

 public:
  explicit GridCountField(QWidget* parent = nullptr);

  // Where Enter sends the focus and what Esc restores.
  void SetGridHooks(QWidget* grid, std::function<int()> grid_value);

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  int valueFromText(const QString& text) const override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ClampTyped(const QString& text);

  QWidget* grid_ = nullptr;
  std::function<int()> grid_value_;
};

}  // namespace tamo
