#include "editor/data_windows/chara_flow_page.h"

namespace {

// The flows are numbered from 1, at least one, and inserted on the list itself; the
// conditions, key conditions and commands are inserted through their dialogs.
constexpr sListConfig kFlowsList = EditableList(IDC_FLOW_LIST, 1, 1, 1, 999, true);
constexpr sListConfig kBasicCondsList = EditableList(IDC_FLOW_CONDS, 2, 0, 0, 99, false);
constexpr sListConfig kKeyCondsList = EditableList(IDC_FLOW_KEYS, 3, 0, 0, 99, false);
constexpr sListConfig kCommandsList = EditableList(IDC_FLOW_COMMANDS, 4, 0, 0, 999, false);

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
  BindList(m_Flows.bind, kFlowsList, &m_Work.m_vFlow, &m_vFlowWork, &m_Flow, &FlowRowText);
  BindList(m_Conds.bind, kBasicCondsList, &m_Flow.m_vCond, &m_vCondWork, &m_CondCurrent, &CondText);
  BindList(m_Keys.bind, kKeyCondsList, &m_Flow.m_vKeyCond, &m_vKeyWork, &m_KeyCurrent, &KeyCondRowText);
  BindList(m_Commands.bind, kCommandsList, &m_Flow.m_vCommand, &m_vCommandWork, &m_CommandCurrent, &CmdRowText);
  // The flow list first: showing it loads the current flow the other rows show. The flows
  // are edited on the page; the conditions, key conditions and commands in their dialogs.
  // The other controls edit the current flow: after a change of the flow list they show
  // it again, and every edit of theirs goes back into the flow list at once; after a
  // change of one of the other lists the current flow goes back as well.
  sRecordListRow<cEdFlow> flows;
  flows.ids = {IDC_FLOW_LIST, IDC_FLOW_INSERT, 0, IDC_FLOW_DELETE, 0, 0};
  flows.pasted = [](cEdFlow& flow) { flow.ValidateCommands(); };
  flows.bEditsCurrent = true;
  m_FlowRow.Bind(*this, m_Flows, std::move(flows));
  m_Rows.Combo(IDC_FLOW_ID, &m_Flow.m_cId, g_strFlowId, 0);
  m_Rows.Text(IDC_FLOW_MEMO, &m_Flow.m_strMemo, kMemoLength, 1);
  m_Rows.Check(IDC_FLOW_TEST_ONLY, &m_Flow.m_bTestOnly);
  m_Rows.Combo(IDC_FLOW_TIMING, &m_Flow.m_cTrigger, g_strTrigger, 0);
  m_Rows.Combo(IDC_FLOW_GROUP, &m_Flow.m_cGroup, g_strFlowGroup, 0);
  sRecordListRow<cEdCondition> conds = CondListRow({IDC_FLOW_CONDS, IDC_FLOW_COND_INSERT, IDC_FLOW_COND_EDIT,
                                                    IDC_FLOW_COND_DELETE, IDM_LIST2_INSERT_KEY, IDM_LIST2_INSERT},
                                                   true);
  conds.edited = [this] { m_FlowRow.StoreCurrent(); };
  m_CondRow.Bind(m_Rows, *this, m_Conds, std::move(conds));
  m_Rows.Combo(IDC_FLOW_COND_JUDGE, &m_Flow.m_cCondJudge, g_strCondJudge, 0);
  m_Rows.Check(IDC_FLOW_COND_LATCH, &m_Flow.m_bCondLatch);
  sRecordListRow<cEdKeyCond> keys;
  keys.ids = {IDC_FLOW_KEYS,       IDC_FLOW_KEY_INSERT,  IDC_FLOW_KEY_EDIT,
              IDC_FLOW_KEY_DELETE, IDM_LIST3_INSERT_KEY, IDM_LIST3_INSERT};
  keys.nDialog = kKeyCondDialogId;
  keys.edited = [this] { m_FlowRow.StoreCurrent(); };
  m_KeyRow.Bind(m_Rows, *this, m_Keys, std::move(keys));
  m_Rows.Edit(IDC_FLOW_KEY_EASE, &m_Flow.m_cKeyEase, int8_t{0}, int8_t{15}, IDC_FLOW_KEY_EASE_SPIN, int8_t{1});
  m_Rows.Check(IDC_FLOW_KEY_REPEAT, &m_Flow.m_bKeyRepeat);
  // A command is inserted only where a row (the end line too) is chosen: before it.
  sRecordListRow<cEdCommand> commands;
  commands.ids = {IDC_FLOW_COMMANDS,   IDC_FLOW_CMD_INSERT,  IDC_FLOW_CMD_EDIT,
                  IDC_FLOW_CMD_DELETE, IDM_LIST4_INSERT_KEY, IDM_LIST4_INSERT};
  commands.nDialog = kCommandDialogId;
  commands.bInsertOnRow = true;
  commands.pasted = [](cEdCommand& command) { command.Validate(); };
  commands.edited = [this] { m_FlowRow.StoreCurrent(); };
  m_CommandRow.Bind(m_Rows, *this, m_Commands, std::move(commands));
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

void cCharaFlowPage::OnEntryAttached() {
  ApplyListConfig(m_Flows, kFlowsList);
  ApplyListConfig(m_Conds, kBasicCondsList);
  ApplyListConfig(m_Keys, kKeyCondsList);
  ApplyListConfig(m_Commands, kCommandsList);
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

void cCharaFlowPage::ShowFlow() { ShowListCurrent(*this, m_Flows, m_bShowing); }

void cCharaFlowPage::StoreControls() {
  if (!m_hWnd) return;
  m_FlowRow.StoreCurrent();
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
}

bool cCharaFlowPage::ListCommand(WPARAM wParam, bool* changed) {
  // Every list's command ends with the current flow stored in the flow list's copy.
  const V<cEdFlow> before = m_vFlowWork;
  if (!m_FlowRow.Command(wParam) && !m_CondRow.Command(wParam) && !m_KeyRow.Command(wParam) &&
      !m_CommandRow.Command(wParam)) {
    return false;
  }
  *changed = !(m_vFlowWork == before);
  return true;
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
      // Tried in the order flows, conditions, key conditions, commands.
      PopupOverList(*this, {&m_Flows, &m_Conds, &m_Keys, &m_Commands}, message, wParam, lParam);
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
