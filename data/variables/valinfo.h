// The name of one variable: the stage keeps 255 of them for its stage variables,
// the project keeps the common-variable names as a list of the same records.
#pragma once

#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

class cValInfo : public cDataRecord {
 public:
  cStr m_strName;

  cValInfo();
  cValInfo(const cValInfo& src);
  cValInfo& operator=(const cValInfo& src);
  ~cValInfo() override = default;

  void SetMember(int nVersion) override;
  void SetDefault() { Clear(); }

  bool operator==(const cValInfo& other) const { return m_strName == other.m_strName; }
  bool operator!=(const cValInfo& other) const { return !(*this == other); }
};
