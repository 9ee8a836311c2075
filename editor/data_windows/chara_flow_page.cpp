#include "editor/data_windows/chara_flow_page.h"

namespace {

constexpr int kMemoLength = 200;
constexpr int kInheritFlows = 36;

// The controls the flows' box locks: every control of the flows (the group and the ID
// also follow rules of their own).
std::vector<sInheritGroup> FlowGroups() {
  return {{IDC_FLOW_INHERIT,
           kInheritFlows,
           {IDC_FLOW_INSERT,     IDC_FLOW_DELETE,      IDC_FLOW_LIST,       IDC_FLOW_MEMO,        IDC_FLOW_TIMING,
            IDC_FLOW_TEST_ONLY,  IDC_FLOW_COND_INSERT, IDC_FLOW_COND_EDIT,  IDC_FLOW_COND_DELETE, IDC_FLOW_CONDS,
            IDC_FLOW_COND_JUDGE, IDC_FLOW_COND_LATCH,  IDC_FLOW_KEY_INSERT, IDC_FLOW_KEY_EDIT,    IDC_FLOW_KEY_DELETE,
            IDC_FLOW_KEYS,       IDC_FLOW_KEY_EASE,    IDC_FLOW_KEY_REPEAT, IDC_FLOW_CMD_INSERT,  IDC_FLOW_CMD_EDIT,
            IDC_FLOW_CMD_DELETE, IDC_FLOW_COMMANDS,    IDC_FLOW_ID},
           {IDC_FLOW_GROUP}}};
}

// The record under a list's current row.
template <class T>
T* CurrentRecord(cCtrlList<T>& list) {
  const int index = list.GetCurIndex();
  if (!list.m_lpWork || index < 0 || index >= list.m_lpWork->Size()) return nullptr;
  return &(*list.m_lpWork)[static_cast<size_t>(index)];
}

// Opens the list's element dialog on its current record, over the list and centred on it.
template <class T>
int OpenElement(cCtrlList<T>& list, WORD dialog, int isNew, cWndList* windows) {
  T* record = CurrentRecord(list);
  if (!record) return 0;
  sEditContext context;
  context.lpRecord = record;
  context.bInserted = isNew;
  return list.EditCurrent(dialog, &context, windows, 0, 1, nullptr);
}

// Inserts a record before the current row and opens the dialog on it: Cancel takes the
// record out again; after OK the selection moves past it. At the list's maximum the list
// refuses with a beep and nothing opens.
template <class T>
void InsertElement(cCtrlList<T>& list, WORD dialog, cWndList* windows) {
  if (!list.Insert()) return;
  if (OpenElement(list, dialog, 1, windows) <= 0) {
    list.Delete(list.m_nCurSel, 1);
  } else {
    list.SelectNext(1);
  }
  list.m_nLastOp = LIST_OP_INSERT;
}

// Runs a list's key or menu command; the records a paste put into the list (the rows from
// the one pasted at) are handed to f: flows and commands pasted from another stage's
// character may refer to entries this one lacks, and every one of them is checked. False
// when the command was not the list's.
template <class T, class F>
bool RunListCommand(cCtrlList<T>& list, WPARAM wParam, F&& f) {
  const int row = list.GetCurSel();
  const int before = list.RecordCount();
  if (!list.OnAccelCommand(wParam) && !list.OnMenuCommand(wParam)) return false;
  const int pasted = list.m_nLastOp == LIST_OP_PASTE ? list.RecordCount() - before : 0;
  for (int i = 0; i < pasted && row >= 0; ++i) {
    const int at = list.m_nFirst + row + i;
    if (at >= list.RecordCount()) break;
    f((*list.m_lpWork)[static_cast<size_t>(at)]);
  }
  if (pasted > 0) {
    list.LoadCurrent();
    list.Fill();
  }
  return true;
}

}  // namespace

const char* FlowTimingNote(long long timing) {
  switch (timing) {
    case 3:  // 死亡した時
      return "※実行時間0の並列実行コマンド（P-0）のみ実行可";
    case 18:  // ステージ開始前
      return "※移動・アクション系以外の並列実行コマンド（P-）のみ実行可";
    default:
      return " ";
  }
}

cCharaFlowPage::cCharaFlowPage(cDlg* parent, cWndList* list, iCharaSheet* sheet)
    : cCharaPage(IDD_CHARA_FLOW, CHARA_PAGE_FLOW, parent, list, sheet) {
  if (FlowDataMode()) ItemFlowEdit.lpPage = this;
  Build(FlowDataMode() ? std::vector<sInheritGroup>{} : FlowGroups(), {});
}

cCharaFlowPage::~cCharaFlowPage() {
  if (ItemFlowEdit.lpPage == this) ItemFlowEdit.lpPage = nullptr;
}

void cCharaFlowPage::AddRows() {
  BindList(m_Flows.bind, g_ListFlows, &m_Work.m_vFlow, &m_vFlowWork, &m_Flow, &FlowRowText);
  BindList(m_Conds.bind, g_ListBasicConds, &m_Flow.m_vCond, &m_vCondWork, &m_CondCurrent, &CondText);
  BindList(m_Keys.bind, g_ListKeyConds, &m_Flow.m_vKeyCond, &m_vKeyWork, &m_KeyCurrent, &KeyCondRowText);
  BindList(m_Commands.bind, g_ListCommands, &m_Flow.m_vCommand, &m_vCommandWork, &m_CommandCurrent, &CmdRowText);
  // The flow list first: showing it loads the current flow the other rows show.
  m_Rows.Custom(IDC_FLOW_LIST, m_Flows, [this](cDlg* page) { m_Flows.Attach(page, &m_Flows.bind); });
  m_Rows.Combo(IDC_FLOW_ID, &m_Flow.m_cId, g_strFlowId, 0);
  m_Rows.Text(IDC_FLOW_MEMO, &m_Flow.m_strMemo, kMemoLength, 1);
  m_Rows.Check(IDC_FLOW_TEST_ONLY, &m_Flow.m_bTestOnly);
  m_Rows.Combo(IDC_FLOW_TIMING, &m_Flow.m_cTrigger, g_strTrigger, 0);
  m_Rows.Combo(IDC_FLOW_GROUP, &m_Flow.m_cGroup, g_strFlowGroup, 0);
  m_Rows.Custom(IDC_FLOW_CONDS, m_Conds, [this](cDlg* page) { m_Conds.Attach(page, &m_Conds.bind); });
  m_Rows.Combo(IDC_FLOW_COND_JUDGE, &m_Flow.m_cCondJudge, g_strCondJudge, 0);
  m_Rows.Check(IDC_FLOW_COND_LATCH, &m_Flow.m_bCondLatch);
  m_Rows.Custom(IDC_FLOW_KEYS, m_Keys, [this](cDlg* page) { m_Keys.Attach(page, &m_Keys.bind); });
  m_Rows.Edit(IDC_FLOW_KEY_EASE, &m_Flow.m_cKeyEase, int8_t{0}, int8_t{15}, IDC_FLOW_KEY_EASE_SPIN, int8_t{1});
  m_Rows.Check(IDC_FLOW_KEY_REPEAT, &m_Flow.m_bKeyRepeat);
  m_Rows.Custom(IDC_FLOW_COMMANDS, m_Commands, [this](cDlg* page) { m_Commands.Attach(page, &m_Commands.bind); });
  for (WORD id : {IDC_FLOW_INSERT, IDC_FLOW_DELETE, IDC_FLOW_COND_INSERT, IDC_FLOW_COND_EDIT, IDC_FLOW_COND_DELETE,
                  IDC_FLOW_KEY_INSERT, IDC_FLOW_KEY_EDIT, IDC_FLOW_KEY_DELETE, IDC_FLOW_CMD_INSERT, IDC_FLOW_CMD_EDIT,
                  IDC_FLOW_CMD_DELETE}) {
    m_Rows.Button(id);
  }
  m_Rows.Label(IDC_FLOW_NOTE);
}

void cCharaFlowPage::OwnRules() {
  // The timing: its note; only a flow that runs every frame belongs to a group.
  m_Rows.Step([this] {
    const long long timing = Value(IDC_FLOW_TIMING);
    m_Rows.SetText(IDC_FLOW_NOTE, FlowTimingNote(timing));
    if (!FlowDataMode() && m_Rows.Checked(IDC_FLOW_INHERIT)) return;
    if (timing != 0) {
      if (iPageCombo* group = m_Rows.ComboOf(IDC_FLOW_GROUP)) group->Choose(0);
    }
    m_Rows.Enable(IDC_FLOW_GROUP, timing == 0);
  });
  // An item command that changes a flow gives the flows its ID.
  m_Rows.Step([this] {
    if (!FlowDataMode() || ItemFlowEdit.nOperation != 1) return;
    if (iPageCombo* id = m_Rows.ComboOf(IDC_FLOW_ID)) id->Choose(ItemFlowEdit.nId);
    m_Rows.Enable(IDC_FLOW_ID, false);
  });
}

void cCharaFlowPage::LateRules() {
  m_Rows.Step([this] {
    if (!FlowDataMode()) m_Rows.Enable(IDC_FLOW_INHERIT, m_Work.m_cInheritKind != 0);
  });
}

void cCharaFlowPage::LoadFirst() {
  if (!FlowDataMode()) {
    SetRecord(lpEditChara);
    return;
  }
  m_Work.m_vFlow.clear();
  if (ItemFlowEdit.lpFlows) m_Work.m_vFlow = *ItemFlowEdit.lpFlows;
  OnLoaded();
}

void cCharaFlowPage::OnLoaded() {
  // A character always has a flow.
  if (m_Work.m_vFlow.empty()) m_Work.m_vFlow.push_back(cEdFlow());
}

void cCharaFlowPage::OnAttached() {
  ApplyListConfig(m_Flows, g_ListFlows);
  ApplyListConfig(m_Conds, g_ListBasicConds);
  ApplyListConfig(m_Keys, g_ListKeyConds);
  ApplyListConfig(m_Commands, g_ListCommands);
  if (FlowDataMode()) {
    SetWindowTextA(m_hWnd, "フローデータ");
    m_Rows.Show(IDC_CHARA_PREVIEW, false);
    m_Rows.Show(IDC_FLOW_INHERIT, false);
    m_Rows.Show(IDC_CHARA_NUMBER, false);
  } else {
    // In the sheet its own OK, Cancel and Apply serve: the dialog's buttons, which would
    // stand there dead, are not shown (Apply tells the person that the flow took an edit).
    m_Rows.Show(IDC_FLOW_OK, false);
    m_Rows.Show(IDC_FLOW_CANCEL, false);
    m_Rows.Enable({IDC_FLOW_OK, IDC_FLOW_CANCEL}, false);
  }
}

void cCharaFlowPage::OnEntered() {
  m_Flows.LoadCurrent();
  ShowFlow();
}

void cCharaFlowPage::SelectFirstRows() {
  m_Flows.SelectOnly(0, 1);
  ShowFlow();
  for (cCtrlListBase* list : std::initializer_list<cCtrlListBase*>{&m_Conds, &m_Keys, &m_Commands}) {
    list->SelectOnly(0, 1);
  }
}

void cCharaFlowPage::ShowFlow() {
  m_bShowing = 1;
  RefreshOthers(&m_Flows);
  m_bShowing = 0;
}

void cCharaFlowPage::StoreFlow() {
  for (cCtrl* ctrl : m_Ctrls) {
    if (ctrl != &m_Flows) ctrl->CtrlToData();
  }
  m_bShowing = 1;
  m_Flows.StoreCurrent();
  m_bShowing = 0;
}

void cCharaFlowPage::StoreControls() {
  if (!m_hWnd) return;
  StoreFlow();
  m_Flows.CtrlToData();
}

void cCharaFlowPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD id = LOWORD(wParam);
  if (FlowDataMode() && m_bInitialised) {
    if (id == IDC_FLOW_OK) {
      StoreControls();
      if (ItemFlowEdit.lpFlows) *ItemFlowEdit.lpFlows = m_Work.m_vFlow;
      Close(IDOK);
      return;
    }
    // Esc gives IDCANCEL: it cancels as the button does.
    if (id == IDC_FLOW_CANCEL || id == IDCANCEL) {
      Close(0);
      return;
    }
  }
  cCharaPage::OnCommand(wParam, lParam);
  // An edit of a control of the current flow goes back into the flow list at once.
  if (!m_bInitialised || m_bShowing || !m_hWnd) return;
  const bool list = id == IDC_FLOW_LIST || id == IDC_FLOW_CONDS || id == IDC_FLOW_KEYS || id == IDC_FLOW_COMMANDS;
  if (!list && IsCtrlCommand(wParam)) StoreFlow();
}

bool cCharaFlowPage::ListCommand(WPARAM wParam, bool* changed) {
  // Every list's command ends with the current flow stored in the flow list's copy.
  const V<cEdFlow> before = m_vFlowWork;
  if (!FlowListCommand(wParam) && !CondListCommand(wParam) && !KeyListCommand(wParam) && !CommandListCommand(wParam)) {
    return false;
  }
  *changed = !(m_vFlowWork == before);
  return true;
}

bool cCharaFlowPage::FlowListCommand(WPARAM wParam) {
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  const bool button = code == BN_CLICKED;
  if (id == IDC_FLOW_LIST) {
    if (code != LBN_SELCHANGE) return true;
    m_Flows.OnSelChange();
  } else if (button && id == IDC_FLOW_INSERT) {
    m_Flows.Insert();
  } else if (button && id == IDC_FLOW_DELETE) {
    m_Flows.Delete(-1, 0);
  } else if (!RunListCommand(m_Flows, wParam, [](cEdFlow& flow) { flow.ValidateCommands(); })) {
    return false;
  }
  ShowFlow();
  UpdateCtrlState();
  return true;
}

bool cCharaFlowPage::CondListCommand(WPARAM wParam) {
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  const bool button = code == BN_CLICKED;
  if (id == IDC_FLOW_CONDS) {
    if (code == LBN_SELCHANGE) m_Conds.OnSelChange();
    if (code != LBN_DBLCLK) return true;
    EditCondition(m_Conds, 1, m_lpWndList);
  } else if ((button && id == IDC_FLOW_COND_INSERT) || id == IDM_LIST2_INSERT) {
    InsertCondition(m_Conds, 1, m_lpWndList);
  } else if (button && id == IDC_FLOW_COND_EDIT) {
    EditCondition(m_Conds, 1, m_lpWndList);
  } else if (button && id == IDC_FLOW_COND_DELETE) {
    m_Conds.Delete(-1, 0);
  } else if (!m_Conds.OnAccelCommand(wParam) && !m_Conds.OnMenuCommand(wParam)) {
    return false;
  }
  StoreFlow();
  return true;
}

bool cCharaFlowPage::KeyListCommand(WPARAM wParam) {
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  const bool button = code == BN_CLICKED;
  if (id == IDC_FLOW_KEYS) {
    if (code == LBN_SELCHANGE) m_Keys.OnSelChange();
    if (code != LBN_DBLCLK) return true;
    OpenElement(m_Keys, kKeyCondDialogId, 0, m_lpWndList);
  } else if ((button && id == IDC_FLOW_KEY_INSERT) || id == IDM_LIST3_INSERT) {
    InsertElement(m_Keys, kKeyCondDialogId, m_lpWndList);
  } else if (button && id == IDC_FLOW_KEY_EDIT) {
    OpenElement(m_Keys, kKeyCondDialogId, 0, m_lpWndList);
  } else if (button && id == IDC_FLOW_KEY_DELETE) {
    m_Keys.Delete(-1, 0);
  } else if (!m_Keys.OnAccelCommand(wParam) && !m_Keys.OnMenuCommand(wParam)) {
    return false;
  }
  StoreFlow();
  return true;
}

bool cCharaFlowPage::CommandListCommand(WPARAM wParam) {
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  const bool button = code == BN_CLICKED;
  if (id == IDC_FLOW_COMMANDS) {
    if (code == LBN_SELCHANGE) m_Commands.OnSelChange();
    if (code != LBN_DBLCLK) return true;
    OpenElement(m_Commands, kCommandDialogId, 0, m_lpWndList);
  } else if ((button && id == IDC_FLOW_CMD_INSERT) || id == IDM_LIST4_INSERT) {
    // Only where a row (the end line too) is chosen: the command goes before it.
    if (m_Commands.GetCurSel() >= 0) InsertElement(m_Commands, kCommandDialogId, m_lpWndList);
  } else if (button && id == IDC_FLOW_CMD_EDIT) {
    OpenElement(m_Commands, kCommandDialogId, 0, m_lpWndList);
  } else if (button && id == IDC_FLOW_CMD_DELETE) {
    m_Commands.Delete(-1, 0);
  } else if (!RunListCommand(m_Commands, wParam, [](cEdCommand& command) { command.Validate(); })) {
    return false;
  }
  StoreFlow();
  return true;
}

void cCharaFlowPage::ShowPopupAt(HWND window) {
  if (!m_bInitialised || !window) return;
  // Tried in the order flows, conditions, key conditions, commands.
  for (cCtrlListBase* list : std::initializer_list<cCtrlListBase*>{&m_Flows, &m_Conds, &m_Keys, &m_Commands}) {
    if (list->m_hWnd != window) continue;
    ShowPageListPopup(*this, *list);
    return;
  }
}

void cCharaFlowPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The program-wide clipboards of the four lists, while the page lives.
      RestoreListClipboard(m_Flows);
      RestoreListClipboard(m_Conds);
      RestoreListClipboard(m_Keys);
      RestoreListClipboard(m_Commands);
      SelectFirstRows();
      UpdateCtrlState();
      break;
    case WM_SETCURSOR:
      if (HIWORD(lParam) == WM_RBUTTONUP) ShowPopupAt(reinterpret_cast<HWND>(wParam));
      break;
    case WM_DESTROY:
      SaveListClipboard(m_Flows);
      SaveListClipboard(m_Conds);
      SaveListClipboard(m_Keys);
      SaveListClipboard(m_Commands);
      break;
    default:
      break;
  }
}
