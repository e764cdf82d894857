/*
 * Describes the program's own controls to Qt's accessibility layer. InstallAccessibility registers
 * Factory; when Qt needs an interface for an object, Factory picks an adapter by class name. The
 * adapters keep no copy of a control's state: they read it from the widget at each query, and send
 * actions and new values back through the widget's own methods.
 */
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <mutex>

#include "ui/hyperlink.h"
#include "ui/slider.h"
#include "ui/tbutton.h"

namespace tamo {

namespace {

class ButtonAccessible : public QAccessibleWidget {
 public:
  explicit ButtonAccessible(TButton* b)
      : QAccessibleWidget(
            b, b->kind() == ButtonKind::kRadio ? QAccessible::RadioButton : QAccessible::Button) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const auto* b = static_cast<const TButton*>(widget());
    if (b->kind() != ButtonKind::kPush) {
      s.checkable = true;
      // A toggle keeps a checked state of its own, while a radio button's choice is read from its
      // pressed flag. Push buttons stay uncheckable.
      s.checked = b->kind() == ButtonKind::kToggle ? b->IsChecked() : b->pressed();
    }
    s.pressed = b->visual() == ButtonVisual::kPressed;
    return s;
  }

  QStringList actionNames() const override {
    return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
  }

  void doAction(const QString& name) override {
    // The enabled test is repeated here because a client may call with an action name it fetched
    // before the button was disabled.
    if (name == pressAction() && widget()->isEnabled()) static_cast<TButton*>(widget())->Click();
  }
};

class LinkAccessible : public QAccessibleWidget {
 public:
  explicit LinkAccessible(Hyperlink* l) : QAccessibleWidget(l, QAccessible::Link) {}
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) static_cast<Hyperlink*>(widget())->Click();
  }
};

class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SliderAccessible(Slider* s) : QAccessibleWidget(s, QAccessible::Slider) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast must happen before the pointer becomes void*: with two base classes the value
    // interface lies at another address than the object's start, and Qt casts the void* straight
    // back to that interface.
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QVariant currentValue() const override { return slider()->position(); }
  // A value that does not convert to a number arrives as 0, since toInt returns 0 on failure.
  void setCurrentValue(const QVariant& value) override { slider()->SetPosition(value.toInt()); }
  QVariant maximumValue() const override { return slider()->model().last_position(); }
  QVariant minimumValue() const override { return slider()->model().minimum(); }
  QVariant minimumStepSize() const override { return 1; }

 private:
  Slider* slider() const { return static_cast<Slider*>(widget()); }
};

// Qt owns and caches the interfaces it asks its factories for.
QAccessibleInterface* Factory(const QString& key, QObject* object) {
  // Qt passes the meta-object class name, namespace included, and tries the base classes' names
  // after it, so a subclass of TButton is matched too. The name match is what makes the
  // static_cast valid; renaming a class or its namespace needs the same change here.
  if (key == QLatin1String("tamo::TButton"))
    return new ButtonAccessible(static_cast<TButton*>(object));
  if (key == QLatin1String("tamo::Slider"))
    return new SliderAccessible(static_cast<Slider*>(object));
  if (key == QLatin1String("tamo::Hyperlink"))
    return new LinkAccessible(static_cast<Hyperlink*>(object));
  // Null lets Qt go on to other factories.
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  static std::once_flag once;
  std::call_once(once, [] { QAccessible::installFactory(Factory); });
}

}  // namespace tamo
