// The page engine: binds one record to a dialog through a table of rows and rules.
//
// A page of the editor (a condition or command page, a data window's page, a database
// page) shows the fields of one record in its controls. Each row binds one control to one
// field, with its range or its items; the rows are attached in the order they were given,
// which is also the order in which the dialog offers each control's notifications. What
// the controls show is stored into the record only when the page stores them (OK, Apply).
//
// The rules keep the controls consistent with each other after every change of a bound
// control: which controls are enabled, what a combo box lists, what range and label an
// edit has. They run in the order they were given; a page adds steps of its own where no
// rule kind fits. Change hooks run for one control's change (in place of the rules, or
// before them), button hooks for a press of a button.
//
// cPageEngine serves any dialog; the page bases over it are in page_base.h.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/canvas.h"
#include "controls/check.h"
#include "controls/combo.h"
#include "controls/edit.h"
#include "controls/editval.h"
#include "controls/slider.h"
#include "data/database/effect_records.h"
#include "runtime/wnd/dlg.h"

// A combo box row seen without the type of its field.
class iPageCombo {
 public:
  virtual cCtrl& Ctrl() = 0;
  // The value it holds: the selected item's, with nothing selected the field's.
  virtual long long Value() const = 0;
  virtual bool HasSelection() const = 0;
  // New items (a table ended by an empty string, or a vector); the held value stays
  // chosen (cCtrlCombo<T>::SetItems).
  virtual void SetItems(const cStr* table) = 0;
  virtual void SetItems(V<cStr>* items) = 0;
  // The value of the first item (cCtrlCombo<T>::SetMin: shown at once, stored on OK).
  virtual void SetFirstValue(long long value) = 0;
  virtual long long FirstValue() const = 0;
  // Selects the item of the value (none when it has no item).
  virtual void Choose(long long value) = 0;
  // The value of the field it is bound to (what the record holds, whatever it shows).
  virtual long long Stored() const = 0;

 protected:
  ~iPageCombo() = default;
};

// A value edit row seen without the type of its field.
class iPageEdit {
 public:
  virtual cCtrl& Ctrl() = 0;
  // The value its text gives, within the type of its field.
  virtual double Value() = 0;
  virtual double Min() const = 0;
  virtual double Max() const = 0;
  virtual void SetRange(double min, double max) = 0;
  // Shows the value, brought into the range.
  virtual void SetShown(double value) = 0;
  // Brings the value it shows into its present range (its change handling).
  virtual void Reapply() = 0;
  // The value of the field it is bound to.
  virtual double Stored() const = 0;

 protected:
  ~iPageEdit() = default;
};

// What a descriptor gives one edit for a choice (RangeFrom): the range, the label's text
// (null: kept), and a value given when the choice changes. An edit whose parameter does
// not exist, or whose range is empty (min above max), is disabled and keeps its value, or
// takes the value given, when there is one, as the choice changes.
struct sRowRange {
  bool bExists = true;
  double nMin = 0;
  double nMax = 0;
  const char* lpLabel = nullptr;
  bool bHasDefault = false;
  double nDefault = 0;
};

// The range of a parameter descriptor: its label, minimum, maximum and default; an empty
// label is a parameter that does not exist.
sRowRange RowRangeOf(const cParamInfo& info);

// What a combo box lists for a choice of another (RefillFrom): a table or a vector, and
// the value of its first item; with bKeep, the combo box stays as it is.
struct sRowItems {
  const cStr* lpTable = nullptr;
  V<cStr>* lpItems = nullptr;
  long long nFirst = 0;
  bool bKeep = false;
};

class cPageEngine {
 public:
  cPageEngine();
  ~cPageEngine();
  cPageEngine(const cPageEngine&) = delete;
  cPageEngine& operator=(const cPageEngine&) = delete;

  // --- Rows, in attach order

  template <class T>
  cCtrlEditVal<T>& Edit(WORD id, T* value, T min, T max, WORD spinId = 0, T step = 1);
  template <class T>
  cCtrlCheck<T>& Check(WORD id, T* value);
  template <class T>
  cCtrlCombo<T>& Combo(WORD id, T* value, const cStr* table, int offset = 0);
  template <class T>
  cCtrlCombo<T>& Combo(WORD id, T* value, V<cStr>* items, int offset = 0);
  // A one-line text of at most length characters (a double-byte character counting as
  // one with doubleByte), never split inside a double-byte character.
  cCtrlEdit& Text(WORD id, cStr* text, int length, int doubleByte);
  // A button: its press counts as a change of the page.
  cCtrlButton& Button(WORD id);
  // A static text the page shows, hides or rewrites.
  cCtrl& Label(WORD id);
  // A control of the page's own (a list, a canvas) with the id it attaches to: attach
  // binds it to the dialog, in its turn.
  void Custom(WORD id, cCtrl& ctrl, std::function<void(cDlg* page)> attach);
  // A drawing surface of width by height dots (0 and 0: the control's size) on a static
  // control, painting itself from its back buffer (see Preview).
  cCtrlCanvas& Canvas(WORD id, int width = 0, int height = 0);

  // Attaches every row to the dialog in order and adds it to the dialog's controls,
  // checking the bindings first (a binding fault, below): a row whose id the dialog lacks,
  // a row on a control of another kind, or on an id that an earlier row (or its up-down
  // control) binds already, is refused and stays unattached.
  void Attach(cDlg* page);

  // --- Looking rows up (null for an id without a row of that kind)

  cCtrl* Find(WORD id);
  iPageCombo* ComboOf(WORD id);
  iPageEdit* EditOf(WORD id);
  // The value a row holds: a combo's (iPageCombo::Value), an edit's, a check box's state.
  double ValueOf(WORD id);
  // The value of the field a combo or value edit row is bound to (ValueOf for others).
  double StoredOf(WORD id);
  bool Checked(WORD id);
  void SetChecked(WORD id, int state);
  // Enables or disables a row (a value edit with its up-down control). These and the
  // text and show calls also reach a control of the attached dialog that has no row.
  void Enable(WORD id, bool enable);
  void Enable(std::initializer_list<WORD> ids, bool enable);
  bool IsEnabled(WORD id);
  // Sets a label's (or a button's) text; shows or hides a row.
  void SetText(WORD id, const char* text);
  void Show(WORD id, bool show);

  // --- Rules, run by Update in the order they were given

  // The controls are enabled exactly while the check box is checked (unchecked with
  // whenUnchecked).
  void EnableWhenChecked(WORD check, std::vector<WORD> ids, bool whenUnchecked = false);
  // By the combo box's value: the controls listed for that value are enabled, the other
  // controls named anywhere in the table disabled.
  struct sEnableCase {
    long long nValue;
    std::vector<WORD> ids;
  };
  void EnableByItem(WORD combo, std::vector<sEnableCase> cases);
  // The same for showing: the controls listed for the value are shown, the others named
  // in the table hidden.
  void ShowByItem(WORD combo, std::vector<sEnableCase> cases);
  // While the condition holds, the control is disabled and shows the forced value (a
  // check box's state, a combo's value, an edit's number); otherwise it is enabled.
  void DisableAndForce(WORD id, std::function<bool()> when, double value);
  // The row is disabled and shows the value computed from other rows (brought into its
  // range); OK stores what it shows.
  void ShowComputed(WORD id, std::function<double()> value);
  // The label's (or a button's) text, computed from the rows.
  void TextFrom(WORD id, std::function<std::string()> text);
  // The edits take their range, label and, when the choice changes, their value from the
  // descriptor of the source combo box's value (edit k of the list asks for its k).
  // reapply: the values they show are brought into the new ranges at once.
  using Descriptor = std::function<sRowRange(long long value, int k)>;
  void RangeFrom(WORD source, std::vector<WORD> edits, std::vector<WORD> labels, Descriptor describe,
                 bool reapply = true);
  // The target combo box lists what the source combo box's value asks for, keeping its
  // own value.
  void RefillFrom(WORD source, WORD target, std::function<sRowItems(long long value)> items);
  // A step of the page's own among the rules.
  void Step(std::function<void()> step);
  // The canvas row's picture: drawn (cleared to black first, see DrawPreview) when the
  // rules first run and after every change of the value of one of the source rows,
  // never for a change of another row.
  void Preview(WORD canvas, std::vector<WORD> sources, std::function<void(cBitmapDC& back)> draw);
  // A record page's OK is refused while the condition holds: the page shows the message
  // in an error box and stays open, its record unchanged. The first refusal given wins.
  void RefuseOk(std::function<bool()> refuse, std::string message);
  // Whether OK may store the rows: false after the box of a refusal.
  bool OkAllowed();

  // --- Hooks

  // A change of the control runs fn; with alone, the rules do not run after it.
  void OnChange(WORD id, std::function<void()> fn, bool alone = true);
  // A press of the button runs fn (the rules do not run after it).
  void OnButton(WORD id, std::function<void()> fn);
  // The previous and next buttons of a data page: step(-1) and step(+1), which the page
  // runs through MovePageRecord over its palette.
  void StepButtons(WORD previous, WORD next, std::function<void(int step)> step);

  // Runs the rules and steps.
  void Update();
  // The rows are about to show another record (a record list's current record changed):
  // the rules forget the choices they saw last, so that the record keeps the values it
  // holds and gets no default of the previous record's choice, and every RangeFrom gives
  // its edits the ranges of the choice the record holds, so that no value it shows is cut
  // to the previous record's range. The rules run after the record was shown.
  void AnotherRecord();
  // The hooks of a WM_COMMAND's control: true when one ran that stands alone (the rules
  // then do not run for this command).
  bool RunHooks(cDlg* page, WPARAM wParam);
  // A hook wrote the person's choice into a row (a chooser's pick, a file chosen with
  // "参照"): the command that ran it is a change of the page. The control's own notices
  // do not reach the page while one of its commands runs, so the hook tells it here.
  void NoteChosen() { m_bChosen = true; }
  // Whether a hook wrote a choice since the last call.
  bool TakeChosen() { return std::exchange(m_bChosen, false); }

  // --- A trackbar row

  // A trackbar bound to the field over min .. max, with its page and line sizes, and the
  // value edit beside it (no up-down control) bound to the same field: every move of the
  // thumb writes the edit at once, which counts as a change of the page (the rules run),
  // and a number typed into the edit moves the thumb. Enabling either row enables both;
  // OK stores the thumb's position, which ValueOf gives.
  template <class T>
  cCtrlSlider<T>& Slider(WORD id, T* value, int min, int max, int page, int line, WORD editId);

 private:
  // The kind of control a row binds; a control of the page's own may be any.
  enum class eRowKind { Any, Edit, Check, Combo, Button, Static, Trackbar };
  struct sRow;
  struct sHook;
  template <class T>
  class cEditRow;
  template <class T>
  class cComboRow;
  template <class T>
  class cCheckRow;
  template <class T>
  class cSliderRow;

  void Add(WORD id, std::unique_ptr<cCtrl> owned, cCtrl* ctrl, std::function<void(cDlg*)> attach, iPageCombo* combo,
           iPageEdit* edit, eRowKind kind, WORD spin = 0);
  sRow* RowOf(WORD id);
  // EnableByItem and ShowByItem: apply(id, on) for every control the table names.
  void ByItem(WORD combo, std::vector<sEnableCase> cases, void (cPageEngine::*apply)(WORD id, bool on));

  // The dialog's own control of an id (no row), once attached.
  HWND ItemWindow(WORD id) const;
  // An id a rule or hook names: a row (needRow, for what the rule reads or sets through
  // its row) or a control. Checked at once when the page is attached, else at Attach.
  void NoteRuleId(WORD id, bool needRow);
  void CheckRuleId(WORD id, bool needRow) const;
  // Whether the row may attach: its control exists, is of the row's kind and is not bound
  // yet; every fault is reported.
  bool CheckRow(const sRow& row, std::vector<WORD>& bound) const;

  cDlg* m_lpPage = nullptr;
  std::vector<sRow> m_Rows;
  std::vector<std::function<void()>> m_Rules;
  struct sRefusal {
    std::function<bool()> refuse;
    std::string message;
  };
  std::vector<sRefusal> m_Refusals;
  std::vector<sHook> m_Hooks;
  struct sRuleId {
    WORD id;
    bool needRow;
  };
  std::vector<sRuleId> m_RuleIds;
  // What each rule that remembers a choice does for AnotherRecord.
  std::vector<std::function<void()>> m_Forgets;
  bool m_bChosen = false;
};

// A descriptor for RangeFrom over a table of parameter descriptors, a row of n per choice:
// edit k takes descriptor k of the choice's row; a choice outside the table has none.
template <size_t N>
cPageEngine::Descriptor ParamTable(const cParamInfo (*table)[N], long long count) {
  return [table, count](long long value, int k) {
    if (value < 0 || value >= count || k < 0 || static_cast<size_t>(k) >= N) return sRowRange{false};
    return RowRangeOf(table[value][k]);
  };
}

// A fault of a page's bindings (a wrong id copied from a table): every one is written to
// the report log, then handed to the handler. Without a handler of the program's own it
// is fatal (printed and aborted), so that a test that opens a faulty page fails; the
// editor installs one that goes on, the page working without the faulty binding.
using PageBindingFaultHandler = std::function<void(const char* text)>;
// Installs the handler; returns the one it replaces.
PageBindingFaultHandler SetPageBindingFaultHandler(PageBindingFaultHandler handler);

// Whether a command of a page's window changes a value the page edits: a bound edit's
// text, a combo box's choice, a box or a radio button clicked. A button's press is none by
// itself: what it leads to is (the number a chooser writes into an edit, the records a
// list's button changes), and so are the focus coming or going and a list's selection.
bool IsValueCommand(const cDlg& page, WPARAM wParam);

#include "editor/pages/page_engine_rows.h"
