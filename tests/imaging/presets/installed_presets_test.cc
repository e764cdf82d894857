// The presets the build writes into the staged installation folder.
#include <gtest/gtest.h>

#include "imaging/presets/preset_load.h"
#include "imaging/presets/preset_preview.h"
#include "imaging/presets/preset_store.h"

namespace tamo {
namespace {

TEST(InstalledPresetsTest, ShippedPresetsListLoadAndPreview) {
  PresetFolders folders{"", std::string(TAMO_STAGE_DIR) + "/Presets"};
  std::vector<PresetEntry> presets = ListPresets(folders);
  // Checked first, because the loop below would pass without testing anything if the list were
  // empty.
  ASSERT_GE(presets.size(), 6u);
  for (const PresetEntry& p : presets) {
    EXPECT_FALSE(CanDeletePreset(p.name)) << p.name;
    EffectSettings s = DefaultEffectSettings();
    ASSERT_TRUE(LoadPreset(p.path, s, {}).ok()) << p.name;
    // Both values work for each preset, even one without a highlighted block, since
    // ReadPresetPreview then returns the normal picture. Both must have the fixed preview size.
    for (bool highlighted : {false, true}) {
      Result<ImageBuffer> preview = ReadPresetPreview(p.path, highlighted);
      ASSERT_TRUE(preview.ok()) << p.name << ": " << preview.error().message;
      EXPECT_EQ(preview->width(), kPresetPreviewWidth) << p.name;
      EXPECT_EQ(preview->height(), kPresetPreviewHeight) << p.name;
    }
  }
}

}  // namespace
}  // namespace tamo
