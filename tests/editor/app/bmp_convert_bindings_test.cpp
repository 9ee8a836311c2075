// Every binding of the bitmap tool's options round-trips: the table of its controls and the
// editor configuration's fields they show, checked by the shared round trip
// (support/page_bindings.h). The options are stored as they are edited; the tool has no OK.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/app/bmp_convert.h"
#include "editor/services/editconfig.h"
#include "platform/ui/dialog.h"
#include "resources/editor_app_ids.h"
#include "support/page_bindings.h"
#include "support/renamed_controls.h"

extern const UiResourceModule g_resEditor;

namespace bmp_convert_bindings_test {
namespace {

using namespace page_bindings;

template <class M>
auto ConfigOf(M cEditConfig::*member) {
  return [member]() -> M& { return EditConfig.*member; };
}

TEST(BmpConvertBindings, TheOptions) {
  UiRegisterResources(nullptr, &g_resEditor);
  EditConfig.SetDefault();
  cWndList list;
  // The tool opened, edited and closed with its close box.
  const Session session = [&list](const std::function<void(HWND)>& work) {
    auto dialog = std::make_unique<cBmpConvertDlg>(nullptr, &list);
    ASSERT_TRUE(dialog->CreateModeless(0, true));
    work(dialog->m_hWnd);
    SendMessageA(dialog->m_hWnd, WM_CLOSE, 0, 0);
  };
  const std::vector<Row> rows = {
      Check(1334, "m_bCvUseTrans", ConfigOf(&cEditConfig::m_bCvUseTrans)),
      Number(1329, "m_nCvTransColor", ConfigOf(&cEditConfig::m_nCvTransColor), 0, 255).Spin(1330),
      Check(1338, "m_bCvReplaceLine", ConfigOf(&cEditConfig::m_bCvReplaceLine)),
      Number(1339, "m_nCvLineFrom", ConfigOf(&cEditConfig::m_nCvLineFrom), 0, 255).Spin(1340),
      Number(1341, "m_nCvLineTo", ConfigOf(&cEditConfig::m_nCvLineTo), 0, 255).Spin(1342),
      Check(1331, "m_bCvOverwrite", ConfigOf(&cEditConfig::m_bCvOverwrite)),
      Text(1332, "m_strCvOutDir", ConfigOf(&cEditConfig::m_strCvOutDir), 260),
  };
  CheckBindings(session, rows);
}

// Every control the tool binds is checked as it opens: one its template lacks is a binding
// fault that names it.
TEST(BmpConvertBindings, EachControlItBindsIsCheckedAsItOpens) {
  UiRegisterResources(nullptr, &g_resEditor);
  EditConfig.SetDefault();
  cWndList list;
  const auto open = [&list] {
    auto dialog = std::make_unique<cBmpConvertDlg>(nullptr, &list);
    ASSERT_TRUE(dialog->CreateModeless(0, true));
    SendMessageA(dialog->m_hWnd, WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(renamed_controls::UnnoticedRenamings(g_resEditor, IDD_BMP_CONVERT, open), std::vector<WORD>{});
}

}  // namespace
}  // namespace bmp_convert_bindings_test
