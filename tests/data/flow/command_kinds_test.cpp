// The command kind tables as the stored files and both programs know them, and the
// upgrade steps of commands at exactly their version thresholds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/flow/command.h"
#include "flow_test_util.h"

namespace {

struct KindRow {
  const char* name;
  int values;
};

// Every flow command kind: its name and how many values a command of it stores.
const KindRow kFlowKinds[] = {
    {"", 0},
    {"ウエイト", 0},
    {"直線移動", 0},
    {"地上折り返し移動", 0},
    {"円移動", 0},
    {"突撃移動", 0},
    {"誘導移動", 0},
    {"画面外回避移動", 0},
    {"移動の無効化", 0},
    {"向き変更", 1},
    {"ジャンプ", 5},
    {"ショット", 0},
    {"ソード", 0},
    {"ブロック召喚", 0},
    {"キャラ召喚", 0},
    {"アイテム召喚", 0},
    {"フローの操作", 3},
    {"ステージクリア", 9},
    {"ゲームウエイト", 1},
    {"メッセージ", 17},
    {"ワープ", 0},
    {"ターゲットの設定", 10},
    {"ステータスの操作", 18},
    {"ステータスの操作2", 3},
    {"アイテムの取得", 2},
    {"グラフィックの変更", 3},
    {"基本アニメセットの変更", 1},
    {"アニメの実行", 1},
    {"エフェクトの実行", 8},
    {"キャラエフェクトの実行", 3},
    {"画面エフェクトの実行", 3},
    {"ピクチャーの表示", 14},
    {"画面の色を変更", 8},
    {"背景の変更", 2},
    {"効果音の再生", 1},
    {"BGMの再生", 2},
    {"コードの実行", 0},
};

// Item kinds 0 and 1 of their own; item kind k from 2 on is flow kind k + 15.
const KindRow kItemKinds01[] = {{"", 0}, {"フローの変更", 2}};

// The value count word that a new command of the kind writes last, after its values.
int StoredValueCount(int category, int kind) {
  cEdCommand c;
  c.m_cCategory = static_cast<BYTE>(category);
  c.m_cKind = static_cast<int8_t>(kind);
  CmdF f;
  f.category = category;
  f.kind = kind;
  const std::vector<uint8_t> bytes = WriteRecordBytes(c);
  const size_t head = CommandBytes(f, {}).Size() - 4;  // everything before the count
  if (bytes.size() < head + 4) return -1;
  int32_t n = 0;
  std::memcpy(&n, bytes.data() + head, 4);
  EXPECT_EQ(bytes.size(), head + 4 + 4 * static_cast<size_t>(n)) << category << "/" << kind;
  return n;
}

}  // namespace

TEST(CommandKinds, TablesGiveEveryKindItsNameAndValueCount) {
  cFlowEnv env;
  ASSERT_EQ(std::size(kFlowKinds), static_cast<size_t>(kFlowCommandKinds));
  for (int k = 0; k < kFlowCommandKinds; ++k) {
    SCOPED_TRACE("flow kind " + std::to_string(k));
    EXPECT_EQ(g_FlowCommandKind[k].m_strName.Std(), kFlowKinds[k].name);
    EXPECT_EQ(g_FlowCommandKind[k].m_nValues, kFlowKinds[k].values);
    EXPECT_EQ(StoredValueCount(0, k), kFlowKinds[k].values);
  }
  ASSERT_EQ(kItemCommandKinds, 22);
  for (int k = 0; k < kItemCommandKinds; ++k) {
    SCOPED_TRACE("item kind " + std::to_string(k));
    const KindRow& want = k < 2 ? kItemKinds01[k] : kFlowKinds[k + 15];
    EXPECT_EQ(g_ItemCommandKind[k].m_strName.Std(), want.name);
    EXPECT_EQ(g_ItemCommandKind[k].m_nValues, want.values);
    EXPECT_EQ(StoredValueCount(1, k), want.values);
  }
  // A kind outside the table reads as kind 0: no name, no values.
  for (int k : {-1, kItemCommandKinds, 127}) {
    EXPECT_TRUE(g_ItemCommandKind[k].m_strName.IsEmpty()) << k;
    EXPECT_EQ(g_ItemCommandKind[k].m_nValues, 0) << k;
  }
}

// Each step at its threshold: a file one version older is upgraded (the existing
// tables cover those), a file of the threshold version itself is not.
TEST(CommandKinds, UpgradeStepsStopAtTheirThreshold) {
  cFlowEnv env;
  struct Case {
    const char* what;
    int version, category, kind;
    std::vector<int32_t> in, out;
  };
  std::vector<int32_t> status(18, 0);
  status[4] = 10;
  status[6] = 2;
  status[13] = 10;
  std::vector<int32_t> statusOnce = status;  // only the later step (threshold 5) moves them
  statusOnce[4] = 11;
  statusOnce[13] = 11;
  const std::vector<int32_t> seq14 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  std::vector<int32_t> seq17;
  for (int i = 0; i < 17; ++i) seq17.push_back(i == 0 ? 3 : 100 + i);
  std::vector<int32_t> seq17Latest = seq17;
  seq17Latest[16] = 1;
  const Case cases[] = {
      {"status indexes at 168", 168, 0, cmdChangeStatus, status, statusOnce},
      {"target at 189", 189, 0, cmdSetTarget, {5, 6, 7, 8}, {5, 6, 7, 8, 0, 0, 0, 0, 0, 0}},
      {"picture at 194", 194, 0, cmdShowPicture, seq14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0, 0}},
      {"chara effect at 195 (item)", 195, 1, 14, {4, 9}, {4, 9, 0}},
      {"graphic at 219", 219, 0, cmdChangeGraphic, {3, 5, 0}, {3, 5, 0}},
      {"picture at 545", 545, 0, cmdShowPicture, seq14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0}},
      {"message at 547", 547, 0, cmdMessage, seq17, seq17Latest},
      {"picture at 547 (item)", 547, 1, 16, seq14, seq14},
      {"message at 556", 556, 0, cmdMessage, seq17, seq17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CmdF f;
    f.category = c.category;
    f.kind = c.kind;
    cEdCommand r;
    ASSERT_TRUE(ReadRecordBytes(r, CommandBytes(f, c.in), c.version));
    EXPECT_EQ(std::vector<int32_t>(r.m_vValue.begin(), r.m_vValue.end()), c.out);
  }
}
