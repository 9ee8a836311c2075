// Icons: the program's own as its file's first icon, and a window's icon reaching its host.
#include <cstdint>
#include <vector>

#include "platform/core/files.h"
#include "platform/host/host_icon.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

class IconTest : public UiTest {
 protected:
  void TearDown() override {
    UiSetProgramIcon(nullptr, 0, 0);
    UiTest::TearDown();
  }
};

TEST_F(IconTest, OnlyTheProgramsOwnFileHoldsItsRegisteredIcon) {
  char self[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
  EXPECT_EQ(ExtractIconA(nullptr, self, 0), nullptr) << "no icon registered yet";
  const std::uint32_t px[4] = {0xFF102030, 0xFF405060, 0, 0xFFFFFFFF};
  UiSetProgramIcon(px, 2, 2);
  HICON icon = ExtractIconA(nullptr, self, 0);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(ExtractIconA(nullptr, self, 1), nullptr);  // one icon only
  EXPECT_EQ(ExtractIconA(nullptr, "C:\\other.exe", 0), nullptr);
  EXPECT_EQ(ExtractIconA(nullptr, nullptr, 0), nullptr);
  char tiny[4];
  EXPECT_EQ(GetModuleFileNameA(nullptr, tiny, sizeof tiny), 3u);  // cut, always terminated
  EXPECT_EQ(tiny[3], '\0');
}

TEST_F(IconTest, TheWindowsIconReachesItsHostTheBigOneFirst) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::uint32_t small[1] = {0xFF0000FF}, big[4] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
  UiSetProgramIcon(small, 1, 1);
  HICON one = ExtractIconA(nullptr, self, 0);
  UiSetProgramIcon(big, 2, 2);
  HICON two = ExtractIconA(nullptr, self, 0);
  HWND top = Keep(MakeTop());
  const auto id = static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(top));
  std::uint64_t serial = 0;
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;

  EXPECT_EQ(SendMessageA(top, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(one)), 0);
  ASSERT_TRUE(HostGetWindowIconSince(id, serial, px, w, h));
  EXPECT_EQ(px, std::vector<std::uint32_t>(small, small + 1));
  EXPECT_FALSE(HostGetWindowIconSince(id, serial, px, w, h)) << "nothing new";

  SendMessageA(top, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(two));
  ASSERT_TRUE(HostGetWindowIconSince(id, serial, px, w, h));
  EXPECT_EQ(w, 2);
  EXPECT_EQ(px[3], 0xFFFF0000u);
  EXPECT_EQ(SendMessageA(top, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(one));
  // The icon replaced is the answer; a destroyed icon leaves the window.
  EXPECT_EQ(SendMessageA(top, WM_SETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(one));
  DestroyIcon(one);
  DestroyIcon(two);
  EXPECT_EQ(SendMessageA(top, WM_GETICON, ICON_BIG, 0), 0);
}

// A class's icon (as the editor registers its class with its icon 103) shows on the host
// of each top-level window of the class until the window is given a big icon of its own;
// it is no window icon (WM_GETICON), and a class forgets an icon that is destroyed.
TEST_F(IconTest, TheClassIconShowsUntilTheWindowHasABigOne) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::uint32_t quill[4] = {0xFF2040A0, 0x00FFFFFF, 0x80C0C0C0, 0xFF2040A0}, big[1] = {0xFFFF0000};
  UiSetProgramIcon(quill, 2, 2);
  HICON classIcon = ExtractIconA(nullptr, self, 0);
  UiSetProgramIcon(big, 1, 1);
  HICON own = ExtractIconA(nullptr, self, 0);
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.hIcon = classIcon;
  wc.lpszClassName = "IconTestClass";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND top = Keep(CreateWindowExA(0, "IconTestClass", "icon", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr));
  const auto id = static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(top));
  std::uint64_t serial = 0;
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(HostGetWindowIconSince(id, serial, px, w, h));
  EXPECT_EQ(px, std::vector<std::uint32_t>(quill, quill + 4));
  EXPECT_EQ(SendMessageA(top, WM_GETICON, ICON_BIG, 0), 0);
  // A small icon of its own leaves the class's in front; a big one replaces it.
  SendMessageA(top, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(own));
  ASSERT_TRUE(HostGetWindowIconSince(id, serial, px, w, h));
  EXPECT_EQ(px, std::vector<std::uint32_t>(quill, quill + 4));
  SendMessageA(top, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(own));
  ASSERT_TRUE(HostGetWindowIconSince(id, serial, px, w, h));
  EXPECT_EQ(px, std::vector<std::uint32_t>(big, big + 1));
  // A child of the class has no host and shows nothing.
  HWND child = CreateWindowExA(0, "IconTestClass", "", WS_CHILD, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  std::uint64_t never = 0;
  EXPECT_FALSE(
      HostGetWindowIconSince(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(child)), never, px, w, h));
  WNDCLASSA info{};
  ASSERT_TRUE(GetClassInfoA(nullptr, "IconTestClass", &info));
  EXPECT_EQ(info.hIcon, classIcon);
  SendMessageA(top, WM_SETICON, ICON_BIG, 0);
  SendMessageA(top, WM_SETICON, ICON_SMALL, 0);
  DestroyIcon(own);
  DestroyIcon(classIcon);
  ASSERT_TRUE(GetClassInfoA(nullptr, "IconTestClass", &info));
  EXPECT_EQ(info.hIcon, nullptr);
  DestroyWindow(top);
  UnregisterClassA("IconTestClass", nullptr);
}

}  // namespace
