/*
 * Implements the database records that point to project files, together with the frame records of
 * sword types and effects. Each constructor registers the fields in the current layout and then
 * sets the defaults; SetMember can also register the layout of an older version, leaving out the
 * fields that version lacked. Frame lists are not registered fields, so sword types and effects
 * read, write, copy and compare them in separate steps after the record itself. Readers finish by
 * clearing the name-is-file flag for files older than kNameIsFileValidSince.
 */
#include "data/database/media_records.h"

// m_nDir of a sword frame indexes this directly, 0 to 3; index 4 is the end entry.
const cStr g_strAttackDir[5] = {"前", "後", "上", "下", ""};

// The factor is the square of the size: size 5 is at index 3 and reads "×25".
const cStr g_strGiantSizeFactor[10] = {"×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", ""};

namespace {

// Sword types and effects: the record, then its frame list. Files older than
// kNameIsFileValidSince hold no meaningful name-is-file flag.
template <class R>
int ReadWithFrames(R& rec, cDataFile* fp) {
  // The qualified call bypasses virtual dispatch. A plain rec.Read(fp) would come back to the
  // override that called this helper and recurse without end.
  if (!rec.cDataRecord::Read(fp)) return 0;
  // If this step fails, the record's own fields have already been replaced, so a caller must not
  // keep the record after a 0.
  if (!cDataRecord::ReadList(rec.m_vFrame, fp)) return 0;
  // Versions 151 and 152 do store the flag, so it has to be read to stay in step with the file and
  // can only be dropped afterwards.
  if (g_nFileVersion < kNameIsFileValidSince) rec.m_bNameIsFile = 0;
  return 1;
}

template <class R>
int WriteWithFrames(R& rec, cDataFile* fp) {
  // Record first, frames second: the same order in which ReadWithFrames takes them back.
  if (!rec.cDataRecord::Write(fp)) return 0;
  return cDataRecord::WriteList(rec.m_vFrame, fp);
}

template <class R>
bool EqualWithFrames(const R& a, const R& b) {
  // SetMember does not register the frames, so they need a comparison of their own; it is skipped
  // when the records already differ.
  return cDataRecord::IsEqual(a, b) != 0 && a.m_vFrame == b.m_vFrame;
}

}  // namespace

// ---- cDbBmpCharaExc ----

cDbBmpCharaExc::cDbBmpCharaExc() {
  SetMember(691);
  SetDefault();
}

cDbBmpCharaExc::cDbBmpCharaExc(const cDbBmpCharaExc& src) : cDbBmpCharaExc() { *this = src; }

cDbBmpCharaExc& cDbBmpCharaExc::operator=(const cDbBmpCharaExc& src) {
  if (this == &src) return *this;
  cDataRecord::operator=(src);
  m_strName = src.m_strName;
  m_bNameIsFile = src.m_bNameIsFile;
  m_strFile = src.m_strFile;
  m_bGiant = src.m_bGiant;
  m_nGiantSize = src.m_nGiantSize;
  return *this;
}

void cDbBmpCharaExc::SetMember(int version) {
  ClearMembers();
  AddMemberStr(&m_strName, 1);
  // The flag starts at version 152 here, one later than in the other records. A version 160 layout
  // thus has the flag but no giant fields, and one of version 172 has all five fields.
  if (version > 151) AddMember32(&m_bNameIsFile, 1);
  AddMemberStr(&m_strFile, 1);
  if (version > 171) {
    AddMember32(&m_bGiant, 1);
    AddMember32(&m_nGiantSize, 1);
  }
}

void cDbBmpCharaExc::SetDefault() {
  Clear();
  // 2 is the smallest giant size. The factor table is indexed by size - 2, so a size of 0 would
  // point before its start.
  m_nGiantSize = 2;
}

int cDbBmpCharaExc::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  if (g_nFileVersion < kNameIsFileValidSince) m_bNameIsFile = 0;
  return 1;
}

bool cDbBmpCharaExc::operator==(const cDbBmpCharaExc& o) const { return IsEqual(*this, o) != 0; }

// ---- cDbSwordFrame ----

cDbSwordFrame::cDbSwordFrame() {
  SetMember(691);
  SetDefault();
}

cDbSwordFrame::cDbSwordFrame(const cDbSwordFrame& src) : cDbSwordFrame() { *this = src; }

cDbSwordFrame& cDbSwordFrame::operator=(const cDbSwordFrame& src) {
  if (this == &src) return *this;
  cDataRecord::operator=(src);
  m_nOffsetX = src.m_nOffsetX;
  m_nOffsetY = src.m_nOffsetY;
  m_bFlipX = src.m_bFlipX;
  m_bFlipY = src.m_bFlipY;
  m_nDir = src.m_nDir;
  m_nSrcX = src.m_nSrcX;
  m_nSrcY = src.m_nSrcY;
  m_nWidth = src.m_nWidth;
  m_nHeight = src.m_nHeight;
  m_nTime = src.m_nTime;
  return *this;
}

void cDbSwordFrame::SetMember(int version) {
  ClearMembers();
  AddMember32(&m_nOffsetX, 1);
  AddMember32(&m_nOffsetY, 1);
  // The flags sit between the offsets and the direction, not at the end, so reading a version 137
  // frame with the current layout would put the direction into m_bFlipX.
  if (version >= 138) {
    AddMember32(&m_bFlipX, 1);
    AddMember32(&m_bFlipY, 1);
  }
  AddMember32(&m_nDir, 1);
  AddMember32(&m_nSrcX, 1);
  AddMember32(&m_nSrcY, 1);
  AddMember32(&m_nWidth, 1);
  AddMember32(&m_nHeight, 1);
  AddMember32(&m_nTime, 1);
}

void cDbSwordFrame::SetDefault() {
  Clear();
  m_bFlipX = 1;
}

bool cDbSwordFrame::operator==(const cDbSwordFrame& o) const { return IsEqual(*this, o) != 0; }

// ---- cDbSwordType ----

cDbSwordType::cDbSwordType() {
  SetMember(691);
  SetDefault();
}

cDbSwordType::cDbSwordType(const cDbSwordType& src) : cDbSwordType() { *this = src; }

cDbSwordType& cDbSwordType::operator=(const cDbSwordType& src) {
  if (this == &src) return *this;
  cDataRecord::operator=(src);
  m_strName = src.m_strName;
  m_bNameIsFile = src.m_bNameIsFile;
  m_strBmpLeft = src.m_strBmpLeft;
  m_strBmpRight = src.m_strBmpRight;
  // The list is not a registered field and has to be copied explicitly.
  m_vFrame.Assign(src.m_vFrame);
  return *this;
}

void cDbSwordType::SetMember(int version) {
  ClearMembers();
  AddMemberStr(&m_strName, 1);
  if (version > 150) AddMember32(&m_bNameIsFile, 1);
  AddMemberStr(&m_strBmpLeft, 1);
  AddMemberStr(&m_strBmpRight, 1);
}

void cDbSwordType::SetDefault() {
  Clear();
  m_vFrame.Reset(1);
  // The defaults of cDbSwordFrame set no display time, so the first frame gets its 1/10 s here.
  m_vFrame.At(0).m_nTime = 1;
}

int cDbSwordType::Read(cDataFile* fp) { return ReadWithFrames(*this, fp); }

int cDbSwordType::Write(cDataFile* fp) { return WriteWithFrames(*this, fp); }

bool cDbSwordType::operator==(const cDbSwordType& o) const { return EqualWithFrames(*this, o); }

// ---- cDbEffectFrame ----

cDbEffectFrame::cDbEffectFrame() {
  SetMember(691);
  SetDefault();
}

cDbEffectFrame::cDbEffectFrame(const cDbEffectFrame& src) : cDbEffectFrame() { *this = src; }

cDbEffectFrame& cDbEffectFrame::operator=(const cDbEffectFrame& src) {
  if (this == &src) return *this;
  cDataRecord::operator=(src);
  m_nFrame = src.m_nFrame;
  m_nTime = src.m_nTime;
  return *this;
}

void cDbEffectFrame::SetMember(int /*version*/) {
  ClearMembers();
  AddMember32(&m_nFrame, 1);
  AddMember32(&m_nTime, 1);
}

void cDbEffectFrame::SetDefault() {
  Clear();
  // An effect frame starts with a display time of 1/10 s by itself, unlike a sword frame, which
  // gets it from its sword type.
  m_nTime = 1;
}

bool cDbEffectFrame::operator==(const cDbEffectFrame& o) const { return IsEqual(*this, o) != 0; }

// ---- cDbEffect ----

cDbEffect::cDbEffect() {
  SetMember(691);
  SetDefault();
}

cDbEffect::cDbEffect(const cDbEffect& src) : cDbEffect() { *this = src; }

cDbEffect& cDbEffect::operator=(const cDbEffect& src) {
  if (this == &src) return *this;
  cDataRecord::operator=(src);
  m_strName = src.m_strName;
  m_bNameIsFile = src.m_bNameIsFile;
  m_strFile = src.m_strFile;
  m_nWidth = src.m_nWidth;
  m_nHeight = src.m_nHeight;
  m_bAllowGiant = src.m_bAllowGiant;
  m_vFrame.Assign(src.m_vFrame);
  return *this;
}

void cDbEffect::SetMember(int version) {
  ClearMembers();
  AddMemberStr(&m_strName, 1);
  if (version > 150) AddMember32(&m_bNameIsFile, 1);
  AddMemberStr(&m_strFile, 1);
  AddMember32(&m_nWidth, 1);
  AddMember32(&m_nHeight, 1);
  AddMember32(&m_bAllowGiant, 1);
}

// The frames stay: an effect cleared in the editor keeps its animation.
void cDbEffect::SetDefault() {
  // The constructor also comes through here, so a new effect is given a size but no first frame,
  // unlike a new sword type.
  Clear();
  m_nWidth = 32;
  m_nHeight = 32;
}

int cDbEffect::Read(cDataFile* fp) { return ReadWithFrames(*this, fp); }

int cDbEffect::Write(cDataFile* fp) { return WriteWithFrames(*this, fp); }

bool cDbEffect::operator==(const cDbEffect& o) const { return EqualWithFrames(*this, o); }

// ---- cDbNamedFile: cDbPicture, cDbSound, cDbBgm ----

cDbNamedFile::cDbNamedFile() {
  // During construction this reaches the SetMember of this class, not an override further down.
  // That suffices because pictures, sounds and music add no fields.
  SetMember(691);
  SetDefault();
}

cDbNamedFile::cDbNamedFile(const cDbNamedFile& src) : cDbNamedFile() { *this = src; }

cDbNamedFile& cDbNamedFile::operator=(const cDbNamedFile& src) {
  if (this == &src) return *this;
  cDataRecord::operator=(src);
  m_strName = src.m_strName;
  m_bNameIsFile = src.m_bNameIsFile;
  m_strFile = src.m_strFile;
  return *this;
}

void cDbNamedFile::SetMember(int version) {
  ClearMembers();
  AddMemberStr(&m_strName, 1);
  if (version > 150) AddMember32(&m_bNameIsFile, 1);
  AddMemberStr(&m_strFile, 1);
}

void cDbNamedFile::SetDefault() { Clear(); }

int cDbNamedFile::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  if (g_nFileVersion < kNameIsFileValidSince) m_bNameIsFile = 0;
  return 1;
}

// Each derived class wraps this in an operator== that takes its own type, so a picture cannot be
// compared with a sound by accident.
bool cDbNamedFile::FieldsEqual(const cDbNamedFile& o) const { return IsEqual(*this, o) != 0; }
