// Tells assistive technology what the program's own controls are: TButton as a push button,
// toggle or radio button with its checked state and a press action, Slider as a slider with its
// value, Hyperlink as a link. Controls call InstallAccessibility themselves; calling it again does
// nothing. For the user interface thread.
#pragma once

namespace tamo {

void InstallAccessibility();

}  // namespace tamo
