// The game program on a real X display (a private Xvfb): started on the fixture project it
// shows its title in a window, and started with a stage it plays it there; both end
// through the window's close. The X server's own pixels are read back, saved as BMP files
// beside the test for a person to look at, and the title's checked to hold a picture.
// Skipped when Xvfb cannot start.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/app/fixture_project.h"
#include "support/bmp_file.h"
#include "support/temp_folder.h"

// Xlib last: its macros (None, Status, ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> args2 = args;
  std::vector<char*> argv;
  for (auto& a : args2) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  // An extra entry replaces the inherited one of the same name.
  auto named = [&](const char* e) {
    for (const auto& x : extraEnv) {
      const size_t eq = x.find('=');
      if (eq != std::string::npos && std::strncmp(x.c_str(), e, eq + 1) == 0) return true;
    }
    return false;
  };
  for (char** e = environ; *e; ++e) {
    if (!named(*e)) env.emplace_back(*e);
  }
  for (const auto& e : extraEnv) env.push_back(e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Waits up to ms for a child to end; its wait status, or -1 when it is still running.
int WaitEnd(pid_t pid, int ms) {
  for (int i = 0; i < ms / 10; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

// A private X server for the test's lifetime.
class cXServer {
 public:
  cXServer() {
    for (int n = 141; n < 190 && pid_ <= 0; ++n) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      struct stat st;
      if (stat(socket.c_str(), &st) == 0 || stat(lock.c_str(), &st) == 0) continue;
      const std::string display = ":" + std::to_string(n);
      pid_t pid = Spawn({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"}, {});
      if (pid <= 0) return;
      for (int i = 0; i < 300 && stat(socket.c_str(), &st) != 0; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
          pid = -1;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (pid > 0 && stat(socket.c_str(), &st) == 0) {
        pid_ = pid;
        display_ = display;
      } else {
        Stop(pid);
      }
    }
  }
  ~cXServer() { Stop(pid_); }
  cXServer(const cXServer&) = delete;
  cXServer& operator=(const cXServer&) = delete;
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct sShot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
  size_t Colours() const { return std::set<std::uint32_t>(pixels.begin(), pixels.end()).size(); }
};

// The whole screen as the X server has it.
bool TakeScreenshot(Display* d, sShot& shot) {
  if (!d) return false;
  const Window root = DefaultRootWindow(d);
  XWindowAttributes a{};
  XGetWindowAttributes(d, root, &a);
  XImage* image =
      XGetImage(d, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!image) return false;
  shot.width = a.width;
  shot.height = a.height;
  shot.pixels.resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      shot.pixels[static_cast<size_t>(y) * a.width + x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
  return true;
}

void SaveShot(const sShot& shot, const std::string& name) {
  std::filesystem::create_directories(QM_SCREENSHOT_DIR);
  BmpSpec spec;
  spec.width = shot.width;
  spec.height = shot.height;
  spec.bitCount = 24;
  spec.pixel = [&shot](int x, int y) { return shot.pixels[static_cast<size_t>(y) * shot.width + x]; };
  WriteBmpFile(std::string(QM_SCREENSHOT_DIR) + "/" + name, spec);
}

// Asks every top-level window to close, as a window manager does (WM_DELETE_WINDOW).
void CloseTopWindows(Display* d) {
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return;
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom close = XInternAtom(d, "WM_DELETE_WINDOW", False);
  for (unsigned i = 0; i < count; ++i) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = children[i];
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(close);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, children[i], False, NoEventMask, &e);
  }
  XFlush(d);
  if (children) XFree(children);
}

// Starts the game and waits until the screen shows a picture of at least colours colours.
sShot RunAndShoot(const std::string& display, Display* d, const std::vector<std::string>& extra, size_t colours) {
  std::vector<std::string> args{QM_GAME_PROGRAM, "--project", std::filesystem::current_path().string()};
  args.insert(args.end(), extra.begin(), extra.end());
  // A runtime folder of its own, so that no other copy of the game on this machine (a
  // test running beside this one) counts as the running copy.
  const std::filesystem::path runtime = std::filesystem::current_path() / "runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  const pid_t game = Spawn(args, {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                  "XDG_RUNTIME_DIR=" + runtime.string(),
                                  // The desktop bus SDL opens keeps a few blocks for the life of the process
                                  // that the leak check cannot trace to their library; the game's own code is
                                  // checked for leaks by the in-process end-to-end tests.
                                  "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  EXPECT_GT(game, 0);
  sShot shot;
  for (int i = 0; i < 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (TakeScreenshot(d, shot) && shot.Colours() >= colours) break;
    if (waitpid(game, nullptr, WNOHANG) == game) {
      ADD_FAILURE() << "the game ended before it showed anything";
      return shot;
    }
  }
  // A moment more, so the fade-in has finished when the picture is taken.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  TakeScreenshot(d, shot);
  // The window manager's close: the game ends through its own close path.
  CloseTopWindows(d);
  const int status = WaitEnd(game, 20000);
  if (status == -1) {
    ADD_FAILURE() << "the game did not end when its window was closed";
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  }
  return shot;
}

class GameOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server_.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
    ASSERT_TRUE(MakeFixtureProject());
    // One connection for the whole test, so the server never resets between shots.
    display_ = XOpenDisplay(server_.display().c_str());
    ASSERT_TRUE(display_);
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
  }
  cXServer server_;
  Display* display_ = nullptr;
  TempFolder folder_;
};

TEST_F(GameOnXvfb, TheTitleIsShownInTheWindowAndAStageStartsThere) {
  const sShot title = RunAndShoot(server_.display(), display_, {}, 16);
  SaveShot(title, "title.bmp");
  EXPECT_GE(title.Colours(), 16u) << "the title screen shows no picture";

  // Test play of a stage given on the command line starts in the window, shows the
  // stage's picture and ends through the window's close like the title.
  const sShot stage = RunAndShoot(server_.display(), display_, {kFixtureStage}, 4);
  SaveShot(stage, "stage.bmp");
  EXPECT_GE(stage.Colours(), 4u) << "the stage shows no picture";
}

}  // namespace
