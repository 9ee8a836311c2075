/*
 * Checks the number formatting and numeric type helpers against literal expected results. The
 * formatting cases run from one table, each into a fresh string, while digit counts, decimals,
 * type codes and limits are checked call by call. The codes passed to the limit checks are the
 * ones the type checks pin down.
 */
#include "controls/numfmt.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberHelpers, FormatIntTable) {
  struct Case {
    int v, minDigits, zeroPad, plusSign;
    const char* text;
  };
  // The sign goes before the padding and takes none of the digit places: {-7, 3, 0, 0} gives "-
  // 7", four characters.
  const Case cases[] = {
      {7, 3, 1, 0, "007"},   {7, 3, 0, 0, "  7"},
      {-7, 3, 0, 0, "-  7"}, {7, 0, 1, 1, "+7"},
      {123, 2, 1, 0, "123"}, {0, 0, 0, 0, "0"},
      {0, 3, 0, 0, "  0"},   {-7, 3, 1, 0, "-007"},
      {0, 0, 1, 1, "+0"},    {-2147483647 - 1, 0, 1, 0, "-2147483648"},
      {100, 2, 1, 0, "100"},
  };
  for (const Case& c : cases) {
    cStr out;
    FormatInt(&out, c.v, c.minDigits, c.zeroPad, c.plusSign);
    EXPECT_STREQ(out.c_str(), c.text) << c.v << " " << c.minDigits;
  }
  cStr z;
  FormatIntZero(&z, 7, 3);
  EXPECT_STREQ(z.c_str(), "007");
}

TEST(NumberHelpers, DigitCountsAndDecimals) {
  EXPECT_EQ(GetDigitCount(0), 1);
  EXPECT_EQ(GetDigitCount(-450), 3);
  EXPECT_EQ(GetDigitCount(-2147483647 - 1), 10);
  EXPECT_EQ(GetDigitCountU(4294967295u), 10);
  EXPECT_EQ(GetDecimals(0.25), 2);
  EXPECT_EQ(GetDecimals(1.0), 0);
  EXPECT_EQ(GetDecimals(10.5), 1);
  EXPECT_EQ(GetDecimals(-0.5), 1);
  EXPECT_EQ(GetDecimals(0.05), 2);
  EXPECT_EQ(GetDecimals(1e308), 0);  // too long a text: no decimals
  EXPECT_EQ(GetDecimals(5), 0);
}

TEST(NumberHelpers, TypeCodesAndLimits) {
  EXPECT_EQ(GetTypeCode<char>(), 0);
  EXPECT_EQ(GetTypeCode<unsigned char>(), 1);
  EXPECT_EQ(GetTypeCode<short>(), 2);
  EXPECT_EQ(GetTypeCode<unsigned short>(), 3);
  EXPECT_EQ(GetTypeCode<int>(), 4);
  EXPECT_EQ(GetTypeCode<unsigned int>(), 5);
  EXPECT_EQ(GetTypeCode<float>(), 6);
  EXPECT_EQ(GetTypeCode<double>(), 7);
  EXPECT_EQ(GetTypeCode<long long>(), -1);
  EXPECT_EQ(GetTypeCode<signed char>(), -1);
  EXPECT_EQ(GetTypeMax<int>(2), 32767);
  // The code picks whose limit is wanted, the template argument the type it is returned in.
  // 2147483647 cut to a short keeps 0xFFFF, which is -1, so this is not the "no limit" answer.
  EXPECT_EQ(GetTypeMax<short>(4), -1);
  EXPECT_EQ(GetTypeMax<short>(3), -1);
  EXPECT_EQ(GetTypeMin<char>(4), 0);
  EXPECT_EQ(GetTypeMin<int>(0), -128);
  EXPECT_EQ(GetTypeMax<double>(5), 4294967295.0);
  // Decimal and unknown codes, and codes outside the table, have no limits.
  for (int code : {6, 7, -1, 8, 1000, -2147483647 - 1}) {
    EXPECT_EQ(GetTypeMax<int>(code), -1) << code;
    EXPECT_EQ(GetTypeMin<int>(code), -1) << code;
  }
}

}  // namespace
