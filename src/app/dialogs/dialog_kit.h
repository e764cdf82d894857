// What the main window's dialogs share: their buttons' command ids, the TButton every dialog
// button is, and conversions between the engine's UTF-8 texts and Qt's. User interface thread.
#pragma once

#include <QString>
#include <string>

class QWidget;

namespace tamo {

class TButton;

// Command ids of the dialog buttons.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdHelp = 9;
inline constexpr int kIdYesToAll = 10;
inline constexpr int kIdIgnoreAll = 11;
inline constexpr int kIdLocate = 12;
inline constexpr int kIdView = 13;

// The panel background, the edit background and black text for `dialog` and its children.
// (ui/app_colors.h cannot be included beside the document headers: both name a kLinkColor.)
void ApplyDialogLook(QWidget* dialog);

// A push TButton showing `text`, named `name` for tests and assistive technology.
TButton* MakeDialogButton(const QString& text, int id, const QString& name, QWidget* parent);

inline QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }
inline std::string ToUtf8(const QString& text) { return text.toStdString(); }

}  // namespace tamo
