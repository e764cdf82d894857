// The build's question "Overwrite file ?": "Overwrite existing file ?", the path, "Yes", "NO",
// "Yes to all" and the box "Always overwrite ". Modal, owned by the main window; user
// interface thread.
#pragma once

#include <string>

#include "generator/driver/overwrite_gate.h"

class QWidget;

namespace tamo {

// The answer; closing the dialog answers NO.
OverwriteReply AskOverwriteDialog(QWidget* owner, const std::string& path);

}  // namespace tamo
