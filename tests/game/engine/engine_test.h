// The fixture of the engine tests: a started play scene on a stage built in code.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "testbed/play/play_fixture.h"

// A started scene on a stage of the given size and collision level, the player at (1, 1)
// over a floor on the bottom row.
class EngineTest : public ::testing::Test {
 protected:
  void Start(StageBuilder& sb) {
    m_Driver.reset();
    sb.Install();
    m_Driver = std::make_unique<PlayDriver>();
    m_Driver->Start();
    ASSERT_EQ(Scene().m_nState, 2);
  }
  void StartPlain(int w = 20, int h = 15, int level = 1) {
    StageBuilder sb(w, h, level);
    sb.Player(1, 1);
    sb.Floor(h - 1, 0, w - 1);
    Start(sb);
  }
  cScenePlay& Scene() { return m_Driver->Scene(); }
  RecordingBridge& Bridge() { return m_Driver->Bridge(); }
  cHero& Hero() { return m_Driver->Hero(); }
  // A walking computer chara added at stage cell (x, y).
  cChara& AddChara(int x, int y) {
    cEdChara e;
    e.m_sGraphic = 2;
    e.m_cControl = 1;
    e.m_cSide = 1;
    e.m_cGiant = 1;
    Scene().CreateStageCharas(x, y, e, nullptr);
    return g_lPlayChara.back();
  }
  // Puts a figure's left edge at x and top at y (grid dots) and derives its rectangle.
  static void Place(cCharaBase& f, double x, double y) {
    f.m_dX = x;
    f.m_dY = y;
    f.ClampX(3);
    f.ClampY(3);
  }
  std::unique_ptr<PlayDriver> m_Driver;
  ProjectGuard m_Guard;
};
