// The pixel rules the software effects share.
#include "draw_fixture.h"

namespace drawtest {
namespace {

class PixelRuleTest : public DrawTest {};

TEST_P(PixelRuleTest, TransparencyAndStoresFollowTheBackEnd) {
  if (M().bD3D) {
    // The 16-bit test looks at bits 15 and 13 together, not at the alpha bit alone.
    struct Case {
      DWORD p;
      bool bTransparent;
    };
    for (const Case& c : {Case{0x2000, false}, Case{0x0000, true}, Case{0x001F, true}, Case{0x8000, false}})
      EXPECT_EQ(DDIsTransparentPixel(c.p, 16), c.bTransparent) << std::hex << c.p;
    EXPECT_TRUE(DDIsTransparentPixel(0x00FFFFFF, 32));
    EXPECT_FALSE(DDIsTransparentPixel(0x01000000, 32));
    EXPECT_EQ(DDStore32(1, 2, 3, 0x12000000u), 0xFF010203u);
    if (M().nBpp == 16) {
      EXPECT_EQ(DDStore16(31, 31, 0, false), 0xFFE0u);                  // texture layout, alpha bit set
      EXPECT_EQ(DDStore16(31, 31, 0, true), (31u << 11) | (62u << 5));  // back buffer, green doubled
      EXPECT_EQ(D3DRepackToBack16(0x83E0), 62u << 5);
    }
  } else {
    EXPECT_TRUE(DDIsTransparentPixel(dwColorKey, M().nBpp));
    EXPECT_FALSE(DDIsTransparentPixel(dwColorKey ^ 1, M().nBpp));
    EXPECT_EQ(DDStore32(1, 2, 3, 0x12000000u), 0x12010203u);  // the fourth byte is kept
    if (M().nBpp == 16) {
      EXPECT_EQ(DDStore16(31, 63, 31, false), 0xFFFFu);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, PixelRuleTest, testing::Values(kD3D16, kD3D32, kDD16, kDD32), ModeName);

}  // namespace
}  // namespace drawtest
