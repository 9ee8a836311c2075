#include "editor/data_windows/item_effect_chooser.h"

#include "controls/list.h"
#include "editor/data_windows/chara_flow_page.h"
#include "editor/pages/run_dialog.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/item_flow_edit.h"
#include "editor/services/list_text.h"
#include "resources/editor_data_windows_ids.h"

namespace {

// The button of each slot (slot 0 has none).
constexpr WORD kButtons[kItemEffectSlots + 1] = {
    0,
    IDC_ITEM_EFFECT_KIND_1,
    IDC_ITEM_EFFECT_KIND_2,
    IDC_ITEM_EFFECT_KIND_3,
    IDC_ITEM_EFFECT_KIND_4,
    IDC_ITEM_EFFECT_KIND_5,
    IDC_ITEM_EFFECT_KIND_6,
    IDC_ITEM_EFFECT_KIND_7,
    IDC_ITEM_EFFECT_KIND_8,
    IDC_ITEM_EFFECT_KIND_9,
    IDC_ITEM_EFFECT_KIND_10,
    IDC_ITEM_EFFECT_KIND_11,
    IDC_ITEM_EFFECT_KIND_12,
    IDC_ITEM_EFFECT_KIND_13,
    IDC_ITEM_EFFECT_KIND_14,
    IDC_ITEM_EFFECT_KIND_15,
    IDC_ITEM_EFFECT_KIND_16,
    IDC_ITEM_EFFECT_KIND_17,
    IDC_ITEM_EFFECT_KIND_18,
    IDC_ITEM_EFFECT_KIND_19,
    IDC_ITEM_EFFECT_KIND_20,
    IDC_ITEM_EFFECT_KIND_21,
    IDC_ITEM_EFFECT_KIND_22,
    IDC_ITEM_EFFECT_KIND_23,
    IDC_ITEM_EFFECT_KIND_24,
    IDC_ITEM_EFFECT_KIND_25,
    IDC_ITEM_EFFECT_KIND_26,
    IDC_ITEM_EFFECT_KIND_27,
    IDC_ITEM_EFFECT_KIND_28,
    IDC_ITEM_EFFECT_KIND_29,
    IDC_ITEM_EFFECT_KIND_30,
    IDC_ITEM_EFFECT_KIND_31,
    IDC_ITEM_EFFECT_KIND_32,
    IDC_ITEM_EFFECT_KIND_33,
    IDC_ITEM_EFFECT_KIND_34,
    IDC_ITEM_EFFECT_KIND_35,
    IDC_ITEM_EFFECT_KIND_36,
    IDC_ITEM_EFFECT_KIND_37,
    IDC_ITEM_EFFECT_KIND_38,
    IDC_ITEM_EFFECT_KIND_39,
    IDC_ITEM_EFFECT_KIND_40,
    IDC_ITEM_EFFECT_KIND_41,
    IDC_ITEM_EFFECT_KIND_42,
    IDC_ITEM_EFFECT_KIND_43,
    IDC_ITEM_EFFECT_KIND_44,
    IDC_ITEM_EFFECT_KIND_45,
};

// The page template of each kind: the flow change page here, then the templates of the
// command pages of flow kinds 17-36 (the flow editors register each under its id).
constexpr WORD kPages[kItemEffectKinds + 1] = {
    0,
    IDD_ITEM_FLOW_CHANGE,  // フローの変更
    245,                   // ステージクリア
    244,                   // ゲームウエイト
    239,                   // メッセージ
    264,                   // ワープ
    265,                   // ターゲットの設定
    215,                   // ステータスの操作
    266,                   // ステータスの操作2
    268,                   // アイテムの取得
    232,                   // グラフィックの変更
    230,                   // 基本アニメセットの変更
    227,                   // アニメの実行
    234,                   // エフェクトの実行
    213,                   // キャラエフェクトの実行
    231,                   // 画面エフェクトの実行
    233,                   // ピクチャーの表示
    238,                   // 画面の色を変更
    240,                   // 背景の変更
    228,                   // 効果音の再生
    229,                   // BGMの再生
    252,                   // コードの実行
};

// The operations of "フローの変更" and the IDs its deletion takes.
const cStr kFlowOperations[4] = {"追加", "変更", "削除", ""};
const cStr kDeleteIds[28] = {"全て削除", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                             "N",        "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", ""};
enum : long long { kFlowAdd = 0, kFlowChange = 1, kFlowDelete = 2 };

}  // namespace

// ---- The chooser

WORD cItemCmdEditPage::ButtonOf(int slot) { return slot >= 1 && slot <= kItemEffectSlots ? kButtons[slot] : 0; }

WORD cItemCmdEditPage::PageOf(int kind) { return kind >= 1 && kind <= kItemEffectKinds ? kPages[kind] : 0; }

const char* cItemCmdEditPage::KindName(int kind) const { return g_ItemCommandKind[kind].m_strName.c_str(); }

void cItemCmdEditPage::OnShown() {
  LabelKinds();
  // Deliberately: an effect of no item effect kind (0, one past the kinds, or a flow
  // command a damaged file put here) shows the buttons as a new command does.
  if (m_Ctx.lpCmd && m_Ctx.lpCmd->IsItemCommand()) OpenExisting(m_Ctx.lpCmd->m_cKind);
}

void cItemCmdEditPage::ChooseKind(int kind) {
  cEdCommand* cmd = m_Ctx.lpCmd;
  if (!cmd) return;
  if (kind != 1 && !DialogRegistry().IsRegistered(kPages[kind])) return;
  cmd->m_cCategory = 1;
  cmd->m_cKind = static_cast<int8_t>(kind);
  const int result = RunItemPage(kind);
  Close(result > 0 ? result : 0);
}

int cItemCmdEditPage::RunItemPage(int kind) {
  if (kind == 1) return RunNewDialog<cItemChangeFlowPage>(this, m_lpWndList, m_Ctx.lpCmd, m_lpAnchor, 1);
  sEditContext context;
  context.lpRecord = m_Ctx.lpCmd;
  context.bInserted = m_Ctx.bNew;
  sListDialogRequest request;
  request.nDialogId = kPages[kind];
  request.lpParent = this;
  request.lpContext = &context;
  request.lpWndList = m_lpWndList;
  request.lpHandedOn = m_lpAnchor ? static_cast<cCtrlList<cEdCommand>*>(m_lpAnchor) : nullptr;
  request.bHandedOn = 1;
  return DialogRegistry().RunListDialog(request);
}

// ---- "フローの変更"

cItemChangeFlowPage::cItemChangeFlowPage(cDlg* parent, cWndList* list, cEdCommand* cmd, cCtrl* anchor, int center)
    : m_Cmd(*cmd) {
  Bind(IDD_ITEM_FLOW_CHANGE, parent, list, anchor, center);
  // The value list takes the kind's length (the operation and the ID).
  m_Cmd.m_vValue.resize(static_cast<size_t>(m_Cmd.GetValueCount()), 0);
  m_vFlows = m_Cmd.m_vFlow;
}

void cItemChangeFlowPage::BindRows() {
  m_Rows.Combo(IDC_ITEM_EFFECT_FLOW_OP, &m_Cmd.m_vValue[0], kFlowOperations);
  m_Rows.Combo(IDC_ITEM_EFFECT_FLOW_ID, &m_Cmd.m_vValue[1], kDeleteIds);
  m_Rows.Button(IDC_ITEM_EFFECT_FLOWS);
  // Adding takes flows, deleting an ID, changing both.
  m_Rows.EnableByItem(IDC_ITEM_EFFECT_FLOW_OP, {{kFlowAdd, {IDC_ITEM_EFFECT_FLOWS}},
                                                {kFlowChange, {IDC_ITEM_EFFECT_FLOW_ID, IDC_ITEM_EFFECT_FLOWS}},
                                                {kFlowDelete, {IDC_ITEM_EFFECT_FLOW_ID}}});
  m_Rows.OnButton(IDC_ITEM_EFFECT_FLOWS, [this] { EditFlows(); });
}

bool cItemChangeFlowPage::OnOk() {
  m_Cmd.m_vFlow = m_vFlows;
  return true;
}

void cItemChangeFlowPage::EditFlows() {
  if (m_vFlows.empty()) m_vFlows.push_back(cEdFlow());
  ItemFlowEdit.lpFlows = &m_vFlows;
  ItemFlowEdit.nOperation = static_cast<int>(m_Rows.ValueOf(IDC_ITEM_EFFECT_FLOW_OP));
  ItemFlowEdit.nId = static_cast<int>(m_Rows.ValueOf(IDC_ITEM_EFFECT_FLOW_ID));
  EnableWindow(m_hWnd, FALSE);
  RunNewDialog<cCharaFlowPage>(this, m_lpWndList, nullptr);
  ItemFlowEdit.lpFlows = nullptr;
  EnableWindow(m_hWnd, TRUE);
}

// ---- The registry

void RegisterItemEffectChooser() {
  DialogRegistry().Register(IDD_ITEM_EFFECT_CHOOSER, [](const sListDialogRequest& request) {
    const sEditContext* context = request.lpContext;
    if (!context || !context->lpRecord) return 0;
    cCtrl* anchor = static_cast<cCtrlList<cEdCommand>*>(request.lpHandedOn);
    sItemEffectCtx effect;
    effect.lpCmd = static_cast<cEdCommand*>(context->lpRecord);
    effect.bNew = context->bInserted;
    // The chooser undoes nothing on Cancel (editor/pages/kind_chooser.h); the effect list
    // gets the command back whole on 0 all the same, the kind a button wrote and the value
    // list a page sized included, so that a cancelled effect never differs from the one
    // the list had.
    const cEdCommand before = *effect.lpCmd;
    // While it is open the status pages name the taker "自分".
    SetItemEffectFlowsOpen(true);
    const int result = RunNewDialog<cItemCmdEditPage>(IDD_ITEM_EFFECT_CHOOSER, request.lpParent, 1, effect,
                                                      request.lpWndList, anchor, request.bHandedOn);
    if (result <= 0) *effect.lpCmd = before;
    SetItemEffectFlowsOpen(false);
    return result;
  });
}
