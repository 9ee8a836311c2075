// The display part of the system report, with the layer started headless under each
// back end.
#include "runtime/draw/ddreport.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "draw_fixture.h"
#include "platform/core/files.h"
#include "platform/gfx/dxdiag.h"
#include "support/scoped_echo.h"

namespace drawtest {
namespace {

std::vector<std::string> g_lines;
int CaptureLine(const char* text) {
  g_lines.emplace_back(text);
  return 1;
}

class ReportTest : public testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  void SetUp() override {
    GfxResetControls();
    DxDiagSetAnswerForTest(nullptr);
    ResetLogsForTest();
    m_report = m_tmp.Path("Report.txt");
    g_lines.clear();
  }
  void TearDown() override {
    DDUnInit();
    DxDiagSetAnswerForTest(nullptr);
    ResetLogsForTest();
    GfxResetControls();
  }
  void Start(int bD3D, int nBpp, int nWindowMode) {
    ASSERT_TRUE(DDInit(bD3D, TestWindow(), 640, 480, nBpp, 0, nWindowMode, 1, 60, 0, nullptr, nullptr, 0));
    // A fresh report, so that only the display part is in it.
    ASSERT_TRUE(OpenReportFile(m_report.c_str()));
  }
  // The report's lines; each must end in CR LF.
  std::vector<std::string> ReportLines() {
    std::ifstream in(HostPath(m_report.c_str()), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    for (const std::string& line : lines) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    return lines;
  }
  TempDir m_tmp;
  std::string m_report;
};

// Under Direct3D with the detail flag: every line in order; only the texture memory and
// the capability values depend on the state of the device.
TEST_F(ReportTest, Direct3DWritesTheModeAndTheWholeDiagnosticSection) {
  Start(1, 32, 0);
  ASSERT_EQ(WriteDisplayInfo(TRUE), 1);
  const std::vector<std::string> lines = ReportLines();
  const std::vector<std::string> head = {
      "Mode : Fullscreen",
      "Bpp : 32",
      "DirectX 9.0c (software)",
      "",
      "---デバイス0",
      "Destination : Quillmoor software renderer",
      "VRAM : 256 MB",
      "Driver : qmsoft.so 6.14.0010.0001",
      "DDI : 9",
      "TextureMaxSize : (8192,8192)",
      "TextureMaxBlend : (8,8)",
  };
  const std::vector<std::string> tail = {
      "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD",
      "D3DCAPS2_DYNAMICTEXTURES",
      "AU-SU× AU-TE× ",
      "DE-SU× DE-TE× ",
      "DM-SU× DM-TE× ",
      "DO-SU○ DO-TE○ ",
      "DY-SU○ DY-TE○ ",
      "NP-SU× NP-TE× ",
      "PO-SU○ PO-TE○ ",
      "RT-SU× RT-TE× ",
      "RE-SU○ RE-TE○ ",
      "SO-SU○ SO-TE○ ",
      "WR-SU○ WR-TE○ ",
      "DirectDraw : ○",
      "Direct3D : ○",
      "AGP : ×",
  };
  constexpr size_t kDumpLines = 10;  // 76 fields, eight to a line
  ASSERT_EQ(lines.size(), head.size() + kDumpLines + tail.size());
  for (size_t i = 0; i < head.size(); ++i) {
    if (i == 3)
      EXPECT_TRUE(std::regex_match(lines[i], std::regex("TextureMem : [0-9]+MB"))) << lines[i];
    else
      EXPECT_EQ(lines[i], head[i]) << i;
  }
  for (size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(lines[head.size() + kDumpLines + i], tail[i]) << i;

  // The capability dump: a tab before each continuation line, values in declaration order.
  std::vector<std::string> values;
  for (size_t i = 0; i < kDumpLines; ++i) {
    std::string line = lines[head.size() + i];
    EXPECT_EQ(line[0] == '\t', i > 0) << line;
    std::istringstream in(line);
    size_t n = 0;
    for (std::string v; in >> v; ++n) values.push_back(v);
    EXPECT_EQ(n, i + 1 < kDumpLines ? 8u : 4u) << line;
  }
  ASSERT_EQ(values.size(), 76u);
  EXPECT_EQ(values[0], "00000001");             // device type HAL
  EXPECT_EQ(values[1], "0");                    // adapter ordinal, unsigned
  EXPECT_EQ(values[3], "20020000");             // Caps2
  EXPECT_EQ(values[22], "00002000");            // maximum texture width
  EXPECT_EQ(values[28], "10000000000.000000");  // maximum vertex W
  EXPECT_EQ(values[29], "-8192.000000");        // guard band left
  EXPECT_EQ(values[44], "1.000000");            // maximum point size
  EXPECT_EQ(values[58], "1");                   // adapters in the group
  EXPECT_EQ(values[60], "00000001");            // simultaneous render targets
}

TEST_F(ReportTest, WithoutDetailOnlyTheSummaryAndTheTextureLimitsOfTheAdapter) {
  GfxSetTextureCaps(true, true, 1024, 512);
  Start(1, 16, 1);
  ASSERT_EQ(WriteDisplayInfo(FALSE), 1);
  std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 18u);
  lines.erase(lines.begin() + 3);  // the texture memory
  const std::vector<std::string> expected = {
      "Mode : Window",
      "Bpp : 16",
      "DirectX 9.0c (software)",
      "---デバイス0",
      "Destination : Quillmoor software renderer",
      "VRAM : 256 MB",
      "Driver : qmsoft.so 6.14.0010.0001",
      "DDI : 9",
      "TextureMaxSize : (1024,512)",
      "TextureMaxBlend : (8,8)",
      "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD",
      "D3DPTEXTURECAPS_POW2",
      "D3DPTEXTURECAPS_SQUAREONLY",
      "D3DCAPS2_DYNAMICTEXTURES",
      "DirectDraw : ○",
      "Direct3D : ○",
      "AGP : ×",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(ReportTest, DirectDrawWritesVideoMemoryAndRefreshRateButNoDiagnosticSection) {
  GfxSetVideoMemoryLimit((100ull << 20) + (1ull << 19));  // 100.5 MB
  Start(0, 32, 1);
  ASSERT_EQ(WriteDisplayInfo(TRUE), 1);
  const std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Mode : Window");
  EXPECT_EQ(lines[1], "Bpp : 32");
  EXPECT_EQ(lines[2], "VRAM Total : 100.500MB");
  EXPECT_TRUE(std::regex_match(lines[3], std::regex("VRAM Free : [0-9]+\\.[0-9]{3}MB"))) << lines[3];
  EXPECT_TRUE(std::regex_match(lines[4], std::regex("RR : [0-9]+"))) << lines[4];

  int total = -1, freeMB = -1;
  GetVideoMemory(&total, &freeMB);
  EXPECT_EQ(total, 100);  // truncated
  EXPECT_GE(freeMB, 0);
  EXPECT_LE(freeMB, 100);
  EXPECT_EQ(WriteDxDiagInfo(&CaptureLine, TRUE), 0);  // Direct3D is not running
  EXPECT_TRUE(g_lines.empty());
}

TEST_F(ReportTest, NoDirectDrawObjectGivesNoVideoMemoryAndNoReportGivesZero) {
  int total = -1, freeMB = -1;
  GetVideoMemory(&total, &freeMB);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(freeMB, 0);
  ASSERT_TRUE(DDInit(1, TestWindow(), 640, 480, 32, 0, 0, 1, 60, 0, nullptr, nullptr, 0));
  GetVideoMemory(&total, &freeMB);  // Direct3D makes no DirectDraw object
  EXPECT_EQ(total, 0);
  EXPECT_EQ(freeMB, 0);
  EXPECT_EQ(WriteDisplayInfo(TRUE), 0);  // no report file opened
}

// Properties that are missing, empty or of the wrong kind give no line; a device that no
// adapter answers for loses the Direct3D lines; a failed query writes nothing.
TEST_F(ReportTest, MissingPropertiesAndAdaptersLeaveTheirLinesOut) {
  Start(1, 32, 0);
  DXDIAGINFO info;
  info.systemInfo.props.push_back({"szDirectXVersionLongEnglish", false, "", false});
  DXDIAGCONTAINER first;
  first.props.push_back({"szChipType", true, "", true});
  first.props.push_back({"szDDIVersionEnglish", false, "9", false});
  first.props.push_back({"bAGPEnabled", false, "yes", false});
  first.props.push_back({"bDDAccelerationEnabled", true, "", false});
  DXDIAGCONTAINER second;
  second.props.push_back({"szDisplayMemoryEnglish", false, "64 MB", false});
  second.props.push_back({"b3DAccelerationEnabled", true, "", true});
  info.displayDevices = {first, second};
  DxDiagSetAnswerForTest(&info);

  ASSERT_EQ(WriteDxDiagInfo(&CaptureLine, FALSE), 1);
  ASSERT_GE(g_lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(g_lines[0], std::regex("TextureMem : [0-9]+MB"))) << g_lines[0];
  g_lines.erase(g_lines.begin());
  const std::vector<std::string> expected = {
      "---デバイス0",
      "Driver : qmsoft.so 6.14.0010.0001",
      "DDI : 9",
      "TextureMaxSize : (8192,8192)",
      "TextureMaxBlend : (8,8)",
      "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD",
      "D3DCAPS2_DYNAMICTEXTURES",
      "DirectDraw : ×",
      "---デバイス1",
      "VRAM : 64 MB",
      "Direct3D : ○",
  };
  EXPECT_EQ(g_lines, expected);

  g_lines.clear();
  DxDiagSetAnswerForTest(nullptr, true);
  EXPECT_EQ(WriteDxDiagInfo(&CaptureLine, TRUE), 0);
  EXPECT_TRUE(g_lines.empty());
}

// A device type the adapter does not offer: the capabilities fail, so their lines go,
// and every format check is an invalid call.
TEST_F(ReportTest, RefusedDeviceTypeMarksEveryFormatCheckAsInvalid) {
  Start(1, 32, 0);
  lpDTCon->nDeviceType = D3DDEVTYPE_REF;
  ASSERT_EQ(WriteDxDiagInfo(&CaptureLine, TRUE), 1);
  for (const std::string& line : g_lines) EXPECT_EQ(line.find("TextureMax"), std::string::npos) << line;
  int invalid = 0;
  for (const std::string& line : g_lines)
    if (std::regex_match(line, std::regex("([A-Z]{2})-SU？ \\1-TE？ "))) ++invalid;
  EXPECT_EQ(invalid, 11);
  lpDTCon->nDeviceType = D3DDEVTYPE_HAL;
}

}  // namespace
}  // namespace drawtest
