// Rules of the template editor that need no window: whether a template may be saved over
// itself, and the window title. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tamo {

// The editor's questions (asked with Yes, No and Cancel) and their title.
inline constexpr char kDiscardChangesText[] = "File has been modified. Discard changes?";
inline constexpr char kSaveChangesText[] = "File has been modified. Save changes?";
inline constexpr char kQuestionTitle[] = "Warning";
// The boxes after a failed read or write, with the path.
inline constexpr char kCannotReadText[] = "Can't read from file %1";
inline constexpr char kCannotWriteText[] = "Can't write to file %1";
inline constexpr char kNothingSavedText[] = "The template has not been saved.";
inline constexpr char kInstalledTemplateText[] =
    "The installation's own templates are kept as they are: save the template in another "
    "folder.";

// True when the editor may write `path` in place: never the installation's default template
// (`is_default`) nor any file inside the installed templates folder `installed_templates`
// (an empty folder name protects nothing more), and never an empty path.
bool MaySaveInPlace(std::string_view path, bool is_default, std::string_view installed_templates);

// The window title: the file name of `path`, a space and "*" when modified, else a space.
std::string TemplateEditorTitle(std::string_view path, bool modified);

}  // namespace tamo
