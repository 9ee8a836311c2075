// A play stage drawn through the running drawing layer: the layer started headless in one
// back end and depth, the sheets of the surface table made from small generated bitmaps
// (charas, blocks, items, marks, status bar, accessories, digits, two background
// pictures), and the fixture stage played on it. The frame tests and the play benchmark
// share it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "testbed/draw/draw_scenes.h"
#include "testbed/play/play_fixture.h"

// The palette of the generated bitmaps as 0xRRGGBB (number 0 is the transparent colour).
std::vector<std::uint32_t> ScenePalette();

class DrawStage {
 public:
  // accessoryHeight: the height of the accessory bitmap (the gauges' rows depend on it).
  explicit DrawStage(const drawscene::Mode& mode, int accessoryHeight = 224);
  ~DrawStage();
  DrawStage(const DrawStage&) = delete;
  DrawStage& operator=(const DrawStage&) = delete;

  bool Ok() const { return m_bOk; }
  // The fixture stage: a 20 x 15 stage with a floor, a marked block, the player, a chara
  // facing right, an item, the first background layer showing a picture and the status
  // bar with every entry as a symbol; more changes the stage before it is installed.
  void Start(const std::function<void(StageBuilder&)>& more = nullptr);
  PlayDriver& Driver() { return *m_pDriver; }

 private:
  std::filesystem::path m_dir;
  bool m_bOk = false;
  std::vector<int> m_vEntries;
  std::unique_ptr<PlayDriver> m_pDriver;
  ProjectGuard m_Guard;
};
