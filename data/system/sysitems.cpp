/*
 * Gives the element records of the system settings their construction, copying and file layout.
 * SetMember registers the addresses of the object's own fields, by version, and the record base
 * reads, writes, clears and compares through that list. The constructors therefore register before
 * they set defaults, and the copy constructors register anew so that the list points into the new
 * object. Data outside the list, such as the ranking's flags, needs its own step in reading,
 * writing, copying and comparing.
 */
#include "data/system/sysitems.h"

// ---- cSysStatusItem ----

cSysStatusItem::cSysStatusItem() {
  SetMember(DATA_VERSION);
  SetDefault();
}

cSysStatusItem::cSysStatusItem(const cSysStatusItem& src)
    : cDataRecord(),
      m_bShow(src.m_bShow),
      m_bSymbol(src.m_bSymbol),
      m_nDigits(src.m_nDigits),
      m_bNumber(src.m_bNumber),
      m_nBarLimit(src.m_nBarLimit),
      m_bPercent(src.m_bPercent),
      m_strText(src.m_strText) {
  SetMember(g_nDataVersion);
}

cSysStatusItem& cSysStatusItem::operator=(const cSysStatusItem& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    m_bShow = src.m_bShow;
    m_bSymbol = src.m_bSymbol;
    m_nDigits = src.m_nDigits;
    m_bNumber = src.m_bNumber;
    m_nBarLimit = src.m_nBarLimit;
    m_bPercent = src.m_bPercent;
    m_strText = src.m_strText;
  }
  return *this;
}

// Files up to version 203 lack m_bNumber, and files up to 586 lack the bar limit and its percent
// flag. Registering a field that the file does not hold would shift the reading of what follows
// it.
void cSysStatusItem::SetMember(int nVersion) {
  ClearMembers();
  AddMember32(&m_bShow, 1);
  AddMember32(&m_bSymbol, 1);
  AddMember32(&m_nDigits, 1);
  if (nVersion > 203) AddMember32(&m_bNumber, 1);
  if (nVersion > 586) {
    AddMember32(&m_nBarLimit, 1);
    AddMember32(&m_bPercent, 1);
  }
  AddMemberStr(&m_strText, 1);
}

int cSysStatusItem::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  // Matches the bound in SetMember: a file of version 203 holds no m_bNumber, so it becomes 1
  // here, while 204 keeps the stored value.
  if (g_nFileVersion < 204) m_bNumber = 1;
  return 1;
}

// ---- cSysMenuItem ----

cSysMenuItem::cSysMenuItem() {
  SetMember(DATA_VERSION);
  SetDefault();
}

// Delegates to the default constructor, so the fields are registered before the arguments replace
// the defaults.
cSysMenuItem::cSysMenuItem(BOOL bEnable, const char* text) : cSysMenuItem() {
  m_bEnable = bEnable;
  m_strText.Set(text);
}

cSysMenuItem::cSysMenuItem(const cSysMenuItem& src)
    : cDataRecord(), m_bEnable(src.m_bEnable), m_strText(src.m_strText) {
  SetMember(g_nDataVersion);
}

cSysMenuItem& cSysMenuItem::operator=(const cSysMenuItem& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    m_bEnable = src.m_bEnable;
    m_strText = src.m_strText;
  }
  return *this;
}

void cSysMenuItem::SetMember(int /*nVersion*/) {
  ClearMembers();
  AddMember32(&m_bEnable, 1);
  AddMemberStr(&m_strText, 1);
}

void cSysMenuItem::SetDefault() {
  Clear();
  m_bEnable = 1;
}

// ---- cSysRanking ----

cSysRanking::cSysRanking() {
  SetMember(DATA_VERSION);
  SetDefault();
}

cSysRanking::cSysRanking(const cSysRanking& src) : cDataRecord(), m_bOn(src.m_bOn), m_vItem(src.m_vItem) {
  SetMember(g_nDataVersion);
}

cSysRanking& cSysRanking::operator=(const cSysRanking& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    m_bOn = src.m_bOn;
    m_vItem.Assign(src.m_vItem);
  }
  return *this;
}

void cSysRanking::SetMember(int /*nVersion*/) {
  ClearMembers();
  AddMember32(&m_bOn, 1);
}

void cSysRanking::SetDefault() {
  Clear();
  m_vItem.Reset(RANKITEM_COUNT);
}

int cSysRanking::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  // The flags are not registered, so they follow the base part here and in Write, in the same
  // order.
  return ReadValueVector(m_vItem, fp);
}

int cSysRanking::Write(cDataFile* fp) {
  if (!cDataRecord::Write(fp)) return 0;
  return WriteValueVector(m_vItem, fp);
}

// IsEqual works on the registered part, which leaves out m_vItem.
bool cSysRanking::operator==(const cSysRanking& o) const { return IsEqual(*this, o) != 0 && m_vItem == o.m_vItem; }

// ---- cSysIniKey ----

cSysIniKey::cSysIniKey() {
  SetMember(DATA_VERSION);
  SetDefault();
}

cSysIniKey::cSysIniKey(const cSysIniKey& src)
    : cDataRecord(), m_bText(src.m_bText), m_strKey(src.m_strKey), m_nValue(src.m_nValue), m_strValue(src.m_strValue) {
  SetMember(g_nDataVersion);
}

cSysIniKey& cSysIniKey::operator=(const cSysIniKey& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    m_bText = src.m_bText;
    m_strKey = src.m_strKey;
    m_nValue = src.m_nValue;
    m_strValue = src.m_strValue;
  }
  return *this;
}

// Binary fields first, so the file holds m_bText, m_nValue, then m_strKey, m_strValue.
void cSysIniKey::SetMember(int /*nVersion*/) {
  ClearMembers();
  AddMember32(&m_bText, 1);
  AddMemberStr(&m_strKey, 1);
  AddMember32(&m_nValue, 1);
  AddMemberStr(&m_strValue, 1);
}

// Leaves m_strValue as it was. A text key must get m_bText = 1 after this call, because the call
// sets it to 0.
void cSysIniKey::Assign(const char* name, int nValue) {
  m_strKey.Set(name);
  m_bText = 0;
  m_nValue = nValue;
}
