// Golden frames: every scene of the drawing benchmark drawn in every back end and
// depth, its back buffer and presented frame reduced to checksums and compared with
// the ones kept in golden/<scene>.txt (the presented frames lie beside them as BMPs).
// A change that is meant to alter pixels regenerates them (see golden/README.md):
//   QM_UPDATE_GOLDEN=1 build/test/tests/runtime/draw/test_runtime_draw --gtest_filter='*Golden*'
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/gfx/gfxcontrol.h"
#include "platform/host/host.h"
#include "testbed/bmp_file.h"
#include "testbed/draw/draw_scenes.h"

namespace {

namespace fs = std::filesystem;

fs::path GoldenDir() {
  const char* root = std::getenv("QM_TEST_SOURCE_DIR");
  return fs::path(root ? root : "tests") / "runtime" / "draw" / "golden";
}

bool Updating() {
  const char* v = std::getenv("QM_UPDATE_GOLDEN");
  return v && *v && std::string(v) != "0";
}

struct Result {
  std::string raw, frame;
};

// mode -> checksums, from a file of lines "MODE RAW FRAME" ('#' starts a comment).
std::map<std::string, Result> ReadChecksums(const fs::path& file) {
  std::map<std::string, Result> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string mode;
    Result r;
    if (words >> mode >> r.raw >> r.frame) out[mode] = r;
  }
  return out;
}

void SaveFrame(const fs::path& file, const std::vector<std::uint32_t>& px, int w, int h) {
  fs::create_directories(file.parent_path());
  WriteFrameBmp(file.string(), px, w, h);
}

class GoldenFrameTest : public testing::TestWithParam<drawscene::Scene> {
 protected:
  void SetUp() override {
    GfxResetControls();
    m_dir = fs::temp_directory_path() / ("qm_golden_" + std::to_string(getpid()) + "_" + GetParam().name);
    drawscene::WriteBitmaps(m_dir);
  }
  void TearDown() override {
    drawscene::StopLayer();  // after a failed assertion the layer may still run
    std::error_code ec;
    fs::remove_all(m_dir, ec);
    GfxResetControls();
  }
  fs::path m_dir;
};

TEST_P(GoldenFrameTest, MatchesTheKeptChecksumsInEveryBackEndAndDepth) {
  const drawscene::Scene& scene = GetParam();
  const fs::path file = GoldenDir() / (std::string(scene.name) + ".txt");
  const std::map<std::string, Result> kept = ReadChecksums(file);
  std::map<std::string, Result> now;
  for (const drawscene::Mode& m : drawscene::Modes()) {
    SCOPED_TRACE(m.name);
    ASSERT_TRUE(drawscene::StartLayer(m, scene.nWidth, scene.nHeight, m_dir));
    Result r;
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    {
      drawscene::cSceneSurfaces surfaces(scene.name, m_dir);
      // Twice: the second time the stand-ins draw from what they derived from the first
      // (the runs of keyed surfaces and textures), and the pixels must be the same.
      surfaces.Draw(0);
      surfaces.Draw(0);
      const std::vector<std::uint8_t> raw = drawscene::BackBufferBytes();
      ASSERT_FALSE(raw.empty());
      r.raw = drawscene::Checksum(raw.data(), raw.size());
      HostResetFrames();
      drawscene::Present();
      px = drawscene::PresentedFrame(w, h);
      r.frame = drawscene::Checksum(px.data(), px.size() * sizeof(px[0]));
    }
    drawscene::StopLayer();
    ASSERT_EQ(w, scene.nWidth);
    ASSERT_EQ(h, scene.nHeight);
    now[m.name] = r;
    const std::string bmp = std::string(scene.name) + "-" + m.name + ".bmp";
    if (Updating()) {
      SaveFrame(GoldenDir() / bmp, px, w, h);
      continue;
    }
    const auto it = kept.find(m.name);
    ASSERT_NE(it, kept.end()) << "no checksums kept in " << file;
    const bool same = it->second.raw == r.raw && it->second.frame == r.frame;
    EXPECT_EQ(it->second.raw, r.raw) << "back buffer differs";
    EXPECT_EQ(it->second.frame, r.frame) << "presented frame differs";
    if (!same) {
      const fs::path actual = fs::current_path() / "golden-actual" / bmp;
      SaveFrame(actual, px, w, h);
      ADD_FAILURE() << "compare " << actual << " with " << (GoldenDir() / bmp);
    }
  }
  if (Updating()) {
    std::ofstream out(file);
    out << "# " << scene.name << " (" << scene.nWidth << "x" << scene.nHeight
        << "): mode, checksum of the back buffer's bytes, checksum of the presented frame\n";
    for (const drawscene::Mode& m : drawscene::Modes())
      out << m.name << ' ' << now[m.name].raw << ' ' << now[m.name].frame << '\n';
  }
}

std::string SceneName(const testing::TestParamInfo<drawscene::Scene>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenFrameTest, testing::ValuesIn(drawscene::Scenes()), SceneName);

}  // namespace
