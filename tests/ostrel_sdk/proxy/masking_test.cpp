#include "ostrel_sdk/proxy/masking.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(Masking, CoversEveryCredentialInAnyCaseAtAnyDepth) {
  EXPECT_EQ(
      MaskCredentials(R"({"a":[{"ID":"s","PassWord":1,"pass":"s","tag":"t"}],"shortIds":["s"],"Seed":"s",)"
                      R"("key":["s"],"secretKey":"s","preSharedKey":"s","privateKey":"s","shortId":"s"})"),
      R"({"a":[{"ID":"***","PassWord":"***","pass":"***","tag":"t"}],"shortIds":"***","Seed":"***",)"
      R"("key":"***","secretKey":"***","preSharedKey":"***","privateKey":"***","shortId":"***"})");
}

TEST(Masking, HidesAllOfATextThatIsNotJson) { EXPECT_EQ(MaskCredentials(R"({"id":"secret",})"), "***"); }

}  // namespace
}  // namespace ostrel
