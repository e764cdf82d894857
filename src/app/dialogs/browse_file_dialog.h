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
// `owner`'s thread and waits for the answer (called on that thread itself, it simply asks).
// Once `owner` is gone, or after CancelMissingFileQuestions(owner), it answers "Ignore" at once.
AskMissingFile MissingFileAsker(QWidget* owner);

// Answers "Ignore" to a question the loader is waiting for (closing it when it is shown) and to
// every later one of the askers MissingFileAsker(owner) has made so far (a later
// MissingFileAsker(owner) asks again). Call it on the user interface thread before
// stopping the loader there: Stop() waits for the loader, and a loader waiting for an answer
// that the blocked user interface thread would give never ends.
void CancelMissingFileQuestions(QWidget* owner);

}  // namespace tamo
