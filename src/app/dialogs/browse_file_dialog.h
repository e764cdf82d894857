// The "Browse file" question about a missing picture file: "Can't find the image", the path,
// "Locate file" (an open-file dialog "Locate missing file" in the file's folder), "Ignore" and
// "Ignore All".
#pragma once

#include <string>

#include "shell/missing_file.h"

class QWidget;

namespace tamo {

// The modal question, owned by `owner`. User interface thread.
MissingFileAnswer AskMissingFileDialog(QWidget* owner, const std::string& missing);

// The picture loader's AskMissingFile: called on the loader's thread, it shows the question on
// the user interface thread and waits for the answer. `owner` must outlive the loader.
AskMissingFile MissingFileAsker(QWidget* owner);

}  // namespace tamo
