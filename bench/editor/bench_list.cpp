// Refilling a command list of 999 commands, each row built by its summary text, as the
// flow page does after every command on the list. Prints the median milliseconds of one
// refill (rows rebuilt and the selection restored), and of the 999 texts alone, by the
// wall clock and in the thread's processor time.
//
//   bench_list [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_clock.h"
#include "controls/list.h"
#include "data/flow/flow_texts.h"
#include "editor/services/list_text.h"
#include "platform/ui/controls.h"

namespace {

// Commands of every kind in turn, with the parameter records the movement, shot and
// summon kinds carry.
V<cEdCommand> MakeCommands(int n) {
  V<cEdCommand> commands;
  for (int i = 0; i < n; ++i) {
    cEdCommand c;
    c.m_cKind = static_cast<int8_t>(1 + i % 36);
    c.m_cParallel = static_cast<BYTE>(i % 3 == 0);
    c.m_nTime = static_cast<int16_t>(i % 300);
    c.m_vValue.resize(static_cast<size_t>(c.GetValueCount()), 0);
    if (c.m_cKind >= cmdStraightMove && c.m_cKind <= cmdDisableMove) NewEdMove(c.m_spMove);
    if (c.m_cKind == cmdWarp) NewEdMove(c.m_spMove);
    if (c.m_cKind >= cmdShot && c.m_cKind <= cmdSummonItem) NewEdShot(c.m_spShot);
    if (c.m_cKind == cmdMessage || c.m_cKind == cmdRunCode) c.m_strText = "メッセージの本文\r\n二行目";
    commands.push_back(c);
  }
  return commands;
}

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  CurrentListTextSource() = GlobalListTextSource(g_strObjectSelfSystem);

  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = "BenchListPage";
  RegisterClassA(&wc);
  HWND top = CreateWindowExA(0, "BenchListPage", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                             nullptr, nullptr);
  CreateWindowExA(0, WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_EXTENDEDSEL, 8, 8, 400, 400, top,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1095)), nullptr, nullptr);
  cDlg page;
  page.m_hWnd = top;

  V<cEdCommand> commands = MakeCommands(999);
  cCtrlListItem<cEdCommand> list;
  list.bind.Set(1095, nullptr, &commands, nullptr, 1, CmdRowText, 0, 0, 999, 0, 1, 0);
  list.Attach(&page, &list.bind);
  list.SelectOnly(500, 0);

  std::vector<double> wall, cpu, textsWall;
  cStr text;
  for (int r = 0; r < rounds; ++r) {
    double w0 = NowMs(), c0 = bench::ThreadCpuMs();
    list.Fill();
    list.RestoreSel();
    wall.push_back(NowMs() - w0);
    cpu.push_back(bench::ThreadCpuMs() - c0);
    double t0 = NowMs();
    for (cEdCommand& c : commands) CmdRowText(&text, 0, &c);
    textsWall.push_back(NowMs() - t0);
  }
  std::printf("refill of %d command rows: median %.3f ms wall, %.3f ms processor (aim <= 16 ms)\n",
              static_cast<int>(commands.size()), bench::Median(wall), bench::Median(cpu));
  std::printf("summary texts alone:      median %.3f ms wall\n", bench::Median(textsWall));
  std::printf("rows in the list: %d\n", list.GetCount());
  page.m_hWnd = nullptr;
  DestroyWindow(top);
  return 0;
}
