// The project database as the provider of the flow records' database checks.
#pragma once

#include "data/database/database.h"
#include "data/flow/flow_refs.h"

class cFlowDatabaseOf : public iFlowDatabase {
 public:
  explicit cFlowDatabaseOf(const cDatabase& db) : m_Db(db) {}

  int GetListSize(eDbList list) const override;
  int GetSwordTime(int swordType) const override { return m_Db.GetSwordTime(swordType); }

 private:
  const cDatabase& m_Db;
};
