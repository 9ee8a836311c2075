#include "editor/flows/keycond_dlg.h"

#include "controls/list.h"
#include "editor/pages/run_dialog.h"
#include "editor/services/dialog_registry.h"
#include "resources/editor_flows_ids.h"

namespace {

// The combo box of each key, in the key condition's order: the directions with their
// neutral entry first and "any direction" last, then the action keys after theirs.
constexpr WORD kKeyCombos[kKeyCondKeys] = {
    IDC_KEY_DIR_NEUTRAL,
    IDC_KEY_LEFT,
    IDC_KEY_RIGHT,
    IDC_KEY_UP,
    IDC_KEY_DOWN,
    IDC_KEY_LEFT_UP,
    IDC_KEY_LEFT_DOWN,
    IDC_KEY_RIGHT_UP,
    IDC_KEY_RIGHT_DOWN,
    IDC_KEY_ANY_DIR,
    IDC_KEY_ACTION_NEUTRAL,
    IDC_KEY_Z,
    IDC_KEY_X,
    IDC_KEY_C,
    IDC_KEY_V,
    IDC_KEY_A,
    IDC_KEY_S,
    IDC_KEY_D,
    IDC_KEY_F,
};

}  // namespace

cKeyCondDlg::cKeyCondDlg(WORD dialogId, cDlg* parent, int /*modal*/, cEdKeyCond* key, cWndList* list, cCtrl* anchor,
                         int flag)
    : m_lpKey(key) {
  Bind(dialogId, parent, list, anchor, flag);
  const int stored = m_lpKey->m_vKey.Size();
  for (int k = 0; k < kKeyCondKeys; ++k) {
    m_Keys[k] = k < stored ? m_lpKey->m_vKey[static_cast<size_t>(k)] : static_cast<BYTE>(keyAny);
  }
  for (int k = 0; k < kKeyCondKeys; ++k) m_Rows.Combo(kKeyCombos[k], &m_Keys[k], g_strKeyState, 0);
  m_Rows.Check(IDC_KEY_FRONT_BACK, &m_lpKey->m_cFrontBack);
  m_Rows.Edit(IDC_KEY_PRESS_MIN, &m_lpKey->m_nPressMin, int16_t{1}, int16_t{kPressMax}, IDC_KEY_PRESS_MIN_SPIN,
              int16_t{1});
  m_Rows.Edit(IDC_KEY_PRESS_MAX, &m_lpKey->m_nPressMax, int16_t{1}, int16_t{kPressMax}, IDC_KEY_PRESS_MAX_SPIN,
              int16_t{1});
  m_Rows.Check(IDC_KEY_PRESS_OPEN, &m_lpKey->m_bPressOpen);
  m_Rows.Combo(IDC_KEY_JUDGE, &m_lpKey->m_cKeyJudge, g_strKeyJudge, 0);
  // The maximum ranges from the minimum now typed: a maximum below it is raised at once.
  m_Rows.Step([this] {
    iPageEdit* min = m_Rows.EditOf(IDC_KEY_PRESS_MIN);
    iPageEdit* max = m_Rows.EditOf(IDC_KEY_PRESS_MAX);
    if (!min || !max) return;
    max->SetRange(min->Value(), kPressMax);
    max->Reapply();
  });
  // "1～∞" leaves both times as they are stored and takes them out of the person's reach.
  m_Rows.EnableWhenChecked(IDC_KEY_PRESS_OPEN, {IDC_KEY_PRESS_MIN, IDC_KEY_PRESS_MAX}, true);
}

bool cKeyCondDlg::OnOk() {
  CtrlToData();
  V<BYTE>& keys = m_lpKey->m_vKey;
  if (keys.Size() < kKeyCondKeys) keys.resize(kKeyCondKeys, keyAny);
  for (int k = 0; k < kKeyCondKeys; ++k) keys[static_cast<size_t>(k)] = m_Keys[k];
  return true;
}

void RegisterKeyCondDialog() {
  DialogRegistry().Register(IDD_KEY_COND, [](const sListDialogRequest& request) {
    const sEditContext* context = request.lpContext;
    if (!context || !context->lpRecord) return 0;
    // Over the key condition list after an insert; at the dialog base's place otherwise.
    cCtrl* anchor = nullptr;
    if (request.bHandedOn && request.lpHandedOn) anchor = static_cast<cCtrlList<cEdKeyCond>*>(request.lpHandedOn);
    return RunNewDialog<cKeyCondDlg>(IDD_KEY_COND, request.lpParent, 1, static_cast<cEdKeyCond*>(context->lpRecord),
                                     request.lpWndList, anchor, anchor ? 1 : 0);
  });
}
