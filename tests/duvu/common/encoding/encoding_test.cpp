/*
 * Checks the hex and Base64 codecs in both directions, with stress on what decoding must refuse.
 * Each Base64 form fixes an alphabet and whether padding is required or forbidden.
 */
#include <gtest/gtest.h>

#include "duvu/common/encoding/base64.h"
#include "duvu/common/encoding/hex.h"

namespace duvu::encoding {
namespace {

TEST(Hex, ReadsBothCasesAndNothingElse) {
  EXPECT_EQ(EncodeHex(DecodeHex("00aBfF").value()), "00abff");
  for (const char* bad : {"0", "0g", "-1", "+1", " 1", "0x"}) EXPECT_FALSE(DecodeHex(bad)) << bad;
}

TEST(Base64, WritesAndReadsEachForm) {
  const struct {
    Base64 form;
    Bytes data;
    std::string text;
  } cases[] = {
      {Base64::kStandard, {}, ""},
      {Base64::kStandard, {'f'}, "Zg=="},
      {Base64::kStandard, {'f', 'o', 'o'}, "Zm9v"},
      {Base64::kStandard, {0xfb, 0xff}, "+/8="},
      {Base64::kRawStandard, {0xfb, 0xff}, "+/8"},
      {Base64::kUrl, {0xfb, 0xff}, "-_8="},
      {Base64::kRawUrl, {0xfb, 0xff}, "-_8"},
  };
  for (const auto& [form, data, text] : cases) {
    EXPECT_EQ(EncodeBase64(data, form), text);
    // Line breaks at the end are skipped in each form, unlike the space inside "Zm 9v" below.
    EXPECT_EQ(DecodeBase64(text + "\r\n", form).value(), data);
  }
}

TEST(Base64, RefusesOtherForms) {
  // With no form given, the standard alphabet with exact padding applies, and nothing may follow
  // the padding.
  for (const char* bad : {"Zg", "Zg=", "Zg===", "Z===", "Zg==Zg==", "-_8=", "Zm 9v", "===="}) {
    EXPECT_FALSE(DecodeBase64(bad)) << bad;
  }
  // A lone "Z" carries 6 bits, too few for a byte.
  for (const char* bad : {"Zg==", "Z", "+/8"}) EXPECT_FALSE(DecodeBase64(bad, Base64::kRawUrl)) << bad;
}

}  // namespace
}  // namespace duvu::encoding
