// The slide shows and the autorun output: the type 1 slide-show page (the image page template
// showing the spacer image, which its script replaces by the gallery's images), the type 2
// script of each image page, and "autorun.inf". Script templates are filled by FormatScript,
// never by printf. Runs on the build thread as part of the page step.
#pragma once

#include <string>
#include <string_view>

#include "generator/pages/name_escape.h"
#include "generator/pages/page_step.h"
#include "platform/result.h"

namespace tamo {

inline constexpr std::string_view kSlideShow1Script = "t_ss1.js";
inline constexpr std::string_view kSlideShow1TextScript = "t_ss1t.js";
inline constexpr std::string_view kSlideShow2Script = "t_ss2.js";
inline constexpr std::string_view kSlideShow2TextScript = "t_ss2t.js";

// new Array('a','b' ): the links from the pages folder to every picture's image.
std::string SlideShowImageList(const BuildContext& ctx);

// The type 1 script: the template for the image navigation (text-only or images) filled with
// speed, transition, loop, play and pause images or labels and the image list. Fails with
// "Can't read from file %s" and the template's file name.
Result<std::string> MakeSlideShowScript1(const BuildContext& ctx);

// The type 2 script of one image page, `next_page` being the file name of the page the show
// moves on to (in the same folder).
std::string SlideShow2Script(std::string_view script_template, const BuildContext& ctx,
                             std::string_view next_page);

// Writes the type 1 slide-show page into the pages folder.
Status WriteSlideShowPage(PageStep& step);

// The page "autorun.inf" opens, with "/" turned into "\".
std::string AutorunStartPage(const BuildContext& ctx);

// Writes "autorun.inf" (failures are silent) and lists the viewer for copying.
void WriteAutorun(PageStep& step);

}  // namespace tamo
