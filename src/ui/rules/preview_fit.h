// The preview window's arithmetic: the client size that fits a picture into the room it has,
// the zoom it is shown at and the title that reports it, and the aspect-keeping client size
// while the user drags one of the window's edges or corners. Plain functions, no Qt; any thread.
#pragma once

#include <string>
#include <string_view>

#include "ui/rules/gallery_geometry.h"

namespace tamo {

enum class ResizeEdge {
  kLeft,
  kRight,
  kTop,
  kBottom,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
};

// The size a picture is displayed at in a client area: fitted, never enlarged.
BoxSize PreviewDisplaySize(int picture_w, int picture_h, int client_w, int client_h);

// Displayed width x 100 / picture width; 0 for an empty picture.
int PreviewZoom(int displayed_w, int picture_w);

// "Tamo Preview - %s (%dx%d), zoom %d%%".
std::string PreviewTitle(std::string_view name, int picture_w, int picture_h, int zoom);

// The client size while the user drags `edge` to a client rectangle of w x h: it keeps the
// picture's aspect, never exceeds the picture's size nor max_w x max_h (the room the screen
// leaves).
BoxSize ResizePreviewClient(ResizeEdge edge, int w, int h, int picture_w, int picture_h, int max_w,
                            int max_h);

}  // namespace tamo
