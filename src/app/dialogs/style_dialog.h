// The style dialog "Select gallery styles": the list of styles with their preview pictures,
// "Load", "Cancel", "Help" and the box "Show this dialog at startup". Modal; user interface
// thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/storage/styles.h"

class QWidget;

namespace tamo {

struct StyleChoice {
  std::optional<std::string> path;  // the style chosen ("Load" or a double click); none: Cancel
  bool show_at_startup = true;      // the box as it was when the dialog closed
};

// Shows the styles in their order, preselects `last_chosen` when it is one of them (else the
// first), ticks the box from `show_at_startup`. "Help" opens the topic "styles.htm" below
// `installation_folder`.
StyleChoice ChooseStyle(QWidget* owner, const std::vector<StyleEntry>& styles,
                        const std::string& last_chosen, bool show_at_startup,
                        const std::string& installation_folder);

}  // namespace tamo
