#include "editor/flows/cmd_edit.h"

#include "controls/list.h"
#include "editor/flows/cmd_pages.h"
#include "editor/pages/run_dialog.h"
#include "editor/services/dialog_registry.h"
#include "resources/editor_flows_ids.h"

namespace {

// The button of each slot (slot 0 has none).
constexpr WORD kButtons[kCmdKindSlots + 1] = {
    0,
    IDC_CMD_KIND_1,
    IDC_CMD_KIND_2,
    IDC_CMD_KIND_3,
    IDC_CMD_KIND_4,
    IDC_CMD_KIND_5,
    IDC_CMD_KIND_6,
    IDC_CMD_KIND_7,
    IDC_CMD_KIND_8,
    IDC_CMD_KIND_9,
    IDC_CMD_KIND_10,
    IDC_CMD_KIND_11,
    IDC_CMD_KIND_12,
    IDC_CMD_KIND_13,
    IDC_CMD_KIND_14,
    IDC_CMD_KIND_15,
    IDC_CMD_KIND_16,
    IDC_CMD_KIND_17,
    IDC_CMD_KIND_18,
    IDC_CMD_KIND_19,
    IDC_CMD_KIND_20,
    IDC_CMD_KIND_21,
    IDC_CMD_KIND_22,
    IDC_CMD_KIND_23,
    IDC_CMD_KIND_24,
    IDC_CMD_KIND_25,
    IDC_CMD_KIND_26,
    IDC_CMD_KIND_27,
    IDC_CMD_KIND_28,
    IDC_CMD_KIND_29,
    IDC_CMD_KIND_30,
    IDC_CMD_KIND_31,
    IDC_CMD_KIND_32,
    IDC_CMD_KIND_33,
    IDC_CMD_KIND_34,
    IDC_CMD_KIND_35,
    IDC_CMD_KIND_36,
    IDC_CMD_KIND_37,
    IDC_CMD_KIND_38,
    IDC_CMD_KIND_39,
    IDC_CMD_KIND_40,
    IDC_CMD_KIND_41,
    IDC_CMD_KIND_42,
    IDC_CMD_KIND_43,
    IDC_CMD_KIND_44,
    IDC_CMD_KIND_45,
};

// The record of a command page (see cCmdPage::MoveRecord): own holds the fresh one the
// page made, once.
template <class T>
T& PageRecord(bool isNew, boost::shared_ptr<T>& held, boost::shared_ptr<T>& own, int (*make)(boost::shared_ptr<T>&)) {
  if (!own && (isNew || !held)) {
    make(own);
    if (isNew) held = own;
  }
  return held ? *held : *own;
}

}  // namespace

std::array<cCmdEditPage::sKindPage, kFlowCommandKinds>& CommandPages() {
  static std::array<cCmdEditPage::sKindPage, kFlowCommandKinds> pages{};
  return pages;
}

// ---- The page base

cCmdPage::sValueSizer::sValueSizer(cEdCommand& cmd) {
  // The value list takes its kind's length, from the flow or the item table by the
  // command's category.
  cmd.m_vValue.resize(static_cast<size_t>(cmd.GetValueCount()), 0);
}

cEdMove& cCmdPage::MoveRecord() { return PageRecord(IsNew(), Cmd().m_spMove, m_spOwnMove, &NewEdMove); }

cEdShot& cCmdPage::ShotRecord() { return PageRecord(IsNew(), Cmd().m_spShot, m_spOwnShot, &NewEdShot); }

bool cCmdPage::OnOk() {
  if (m_spOwnMove && !Cmd().m_spMove) Cmd().m_spMove = m_spOwnMove;
  if (m_spOwnShot && !Cmd().m_spShot) Cmd().m_spShot = m_spOwnShot;
  return true;
}

// ---- The command dialog

WORD cCmdEditPage::ButtonOf(int slot) { return slot >= 1 && slot <= kCmdKindSlots ? kButtons[slot] : 0; }

const char* cCmdEditPage::KindName(int kind) const { return g_FlowCommandKind[kind].m_strName.c_str(); }

void cCmdEditPage::OnShown() {
  LabelKinds();
  OpenExisting(m_Ctx.lpCmd ? m_Ctx.lpCmd->m_cKind : 0);
}

void cCmdEditPage::ChooseKind(int kind) {
  // Every kind a button shows has its page (registered with the dialog); a kind without
  // one, or a page opened without a command, does nothing.
  const sKindPage& page = CommandPages()[static_cast<size_t>(kind)];
  if (!page.lpRun || !m_Ctx.lpCmd) return;
  m_Ctx.lpCmd->m_cCategory = 0;
  m_Ctx.lpCmd->m_cKind = static_cast<int8_t>(kind);
  Close(RunKindPage(page));
}

void RegisterCommandDialog() {
  RegisterCommandPages();
  DialogRegistry().Register(IDD_CMD_EDIT, [](const sListDialogRequest& request) {
    const sEditContext* context = request.lpContext;
    if (!context || !context->lpRecord) return 0;
    CMDEDITCTX cmd;
    cmd.lpCmd = static_cast<cEdCommand*>(context->lpRecord);
    cmd.bNew = context->bInserted;
    // The pages open centred over the command list that opened the dialog.
    cCtrl* anchor = nullptr;
    if (request.lpHandedOn) anchor = static_cast<cCtrlList<cEdCommand>*>(request.lpHandedOn);
    return RunNewDialog<cCmdEditPage>(IDD_CMD_EDIT, request.lpParent, 1, cmd, request.lpWndList, anchor,
                                      request.bHandedOn);
  });
}

void RegisterItemEffectPage(int kind, WORD pageDialogId, int (*run)(WORD, const sListDialogRequest&)) {
  // The kinds that are an item kind's as well.
  if (CommandFlowKind(1, kind - kItemKindOffset) != kind) return;
  DialogRegistry().Register(
      pageDialogId, [run, pageDialogId](const sListDialogRequest& request) { return run(pageDialogId, request); });
}
