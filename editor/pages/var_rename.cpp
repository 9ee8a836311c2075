#include "editor/pages/var_rename.h"

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "data/system/gvalinfo.h"
#include "editor/pages/input_dlgs.h"
#include "runtime/base/helpers.h"

int RenameVariable(int scope, int number, cDlg* page, cWndList* windows, cCtrl* button, bool writeNames) {
  V<cValInfo>* names = scope == 0 ? &g_GValInfo : scope == 1 ? &g_Stage.m_vStageVal : nullptr;
  if (!names || number < 1 || number >= names->Size()) {
    MessageBeep(0);
    return 0;
  }
  cStr& name = (*names)[static_cast<size_t>(number)].m_strName;
  if (!InputStringCtl(page, windows, &name, kVarNameChars, 1, "変数名の入力", button, 0)) return 0;
  // Deliberately: a failed write is shown; the name stays, and the editor writes the
  // names again when it ends.
  if (writeNames && scope == 0 && !WriteGValInfoFile(g_GValInfo, g_strGValInfoFile.c_str())) {
    ErrorBoxf("%s の書き込みに失敗しました！%s\n変数名の変更は、エディターの終了時にもう一度書き込まれます。",
              g_strGValInfoFile.c_str(), SaveFailureNote());
  }
  return 1;
}
