/*
 * Builds the list of effect presets in code. Each builder takes the neutral settings from Plain,
 * changes the normal state, and, where the picture reacts to the mouse, turns on rollover and sets
 * up the highlighted state. Many of them copy normal to highlighted first and then alter a few
 * fields, so that only those differ on hover.
 */
#include "shipped_presets.h"

namespace preset_writer {

namespace {

using tamo::EffectSettings;
using tamo::EffectValues;

// Every preset starts from the factory look with the effects switched off.
EffectSettings Plain() {
  // Only the fields assigned below are reset. Others, such as border_width, shadow_shift and
  // blur_level, keep their defaults, so a preset that enables an effect without setting them gets
  // the default values.
  EffectSettings s = tamo::DefaultEffectSettings();
  for (EffectValues* v : {&s.normal, &s.highlighted}) {
    v->light_enabled = 0;
    v->brightness = 0;
    v->contrast = 1.0f;
    v->mono_enabled = 0;
    v->mono_hue = 0;
    v->border_enabled = 0;
    v->shadow_enabled = 0;
  }
  s.rollover = 0;
  return s;
}

// The highlighted state brightens the picture a little.
void BrightOnHover(EffectSettings& s, int brightness, float contrast) {
  // Touches only the rollover flag and the light fields; the rest of highlighted stays as the
  // caller left it.
  s.rollover = 1;
  s.highlighted.light_enabled = 1;
  s.highlighted.brightness = brightness;
  s.highlighted.contrast = contrast;
}

EffectSettings SoftShadow() {
  EffectSettings s = Plain();
  s.normal.shadow_enabled = 1;
  s.normal.shadow_shift = 4;
  s.normal.blur_level = 6.0f;
  BrightOnHover(s, 12, 1.08f);
  return s;
}

EffectSettings Polaroid() {
  EffectSettings s = Plain();
  s.normal.border_enabled = 1;
  s.normal.corner_radius = 0;
  s.normal.border_width = 7;
  s.normal.border_color = 0xFAFAFA;
  s.normal.shadow_enabled = 1;
  s.normal.shadow_shift = 2;
  s.normal.blur_level = 3.0f;
  s.normal.background_color = 0xE4E0DC;
  // The copy must come after the last change to normal and before the first change to highlighted,
  // or the states drift apart or the hover change is lost.
  s.highlighted = s.normal;
  s.rollover = 1;
  s.highlighted.border_color = 0xCFF4FF;  // a warm cream frame on hover
  return s;
}

EffectSettings RoundedFrame() {
  EffectSettings s = Plain();
  s.normal.border_enabled = 1;
  s.normal.corner_radius = 28;
  s.normal.border_width = 3;
  s.normal.border_color = 0x5A5450;
  s.highlighted = s.normal;
  s.rollover = 1;
  // Colours here carry red in the lowest byte: 0x2A8CF0 is red 240, green 140, blue 42. This is
  // the reverse of 0xRRGGBB.
  s.highlighted.border_color = 0x2A8CF0;  // orange
  return s;
}

EffectSettings Monochrome() {
  EffectSettings s = Plain();
  s.normal.mono_enabled = 1;
  s.normal.border_enabled = 1;
  s.normal.corner_radius = 12;
  s.normal.shadow_enabled = 1;
  // Highlighted is not copied from normal here, so it keeps the mono_enabled of 0 from Plain.
  s.rollover = 1;  // the picture shows its colours on hover
  return s;
}

EffectSettings Sepia() {
  EffectSettings s = Plain();
  s.normal.mono_enabled = 1;
  s.normal.mono_hue = 32;
  s.normal.light_enabled = 1;
  s.normal.contrast = 1.1f;
  s.normal.border_enabled = 1;
  s.normal.corner_radius = 6;
  s.normal.border_color = 0x4A6478;
  s.normal.shadow_enabled = 1;
  s.normal.blur_level = 4.0f;
  s.normal.background_color = 0xE6EEF2;
  s.highlighted = s.normal;
  s.rollover = 1;
  // Only the switches are cleared; the copied hue of 32 and contrast of 1.1 remain stored in
  // highlighted.
  s.highlighted.mono_enabled = 0;
  s.highlighted.light_enabled = 0;
  return s;
}

EffectSettings NoEffects() { return Plain(); }

EffectSettings DarkPage() {
  EffectSettings s = Plain();
  s.normal.background_color = 0x282828;
  s.normal.border_enabled = 1;
  s.normal.corner_radius = 16;
  s.normal.border_width = 2;
  s.normal.border_color = 0x909090;
  s.normal.light_enabled = 1;
  s.normal.brightness = -12;
  s.highlighted = s.normal;
  s.rollover = 1;
  // The copy already brought light_enabled = 1, so changing brightness from -12 to 8 is enough to
  // turn dimming into brightening.
  s.highlighted.brightness = 8;
  s.highlighted.border_color = 0xF0F0F0;
  return s;
}

}  // namespace

// Builds a new list on each call. The name becomes the file name in preset_writer, so it must be
// valid as one, and a renamed entry is written beside the old file instead of replacing it.
std::vector<ShippedPreset> ShippedPresets() {
  return {
      {"+Soft shadow", SoftShadow()}, {"+Polaroid", Polaroid()}, {"+Rounded frame", RoundedFrame()},
      {"+Monochrome", Monochrome()},  {"+Sepia", Sepia()},       {"+No effects", NoEffects()},
      {"+Dark page", DarkPage()},
  };
}

}  // namespace preset_writer
