/*
 * Feeds key=value text to ParseSettings and checks both what it yields and how it fails. KeyLine
 * fills a 64-digit value with one repeated digit, so a test names only the digit that matters. One
 * test follows a good text into its fields; the other runs a table of bad texts and looks at the
 * message alone.
 */
#include "duvu/proxy/wireguard/device/settings.h"

#include "tests/support/async_test.h"

namespace duvu::proxy::wireguard::device {
namespace {

std::string KeyLine(std::string_view name, char digit) {
  return Concat(name, "=", std::string(64, digit), "\n");
}

TEST(Settings, ReadsPeersAndJoinsARepeatedOne) {
  const Settings settings = VALUE_OF(
      ParseSettings(KeyLine("private_key", '1') + "listen_port=1337\n" + KeyLine("public_key", '2') +
                    KeyLine("preshared_key", 'F') + "endpoint=[2001:db8::1]:51820\nallowed_ip=10.0.0.0/8\n" +
                    KeyLine("public_key", '3') + KeyLine("public_key", '2') +
                    "allowed_ip=::/0\npersistent_keepalive_interval=25\n"));
  EXPECT_EQ(settings.private_key[31], 0x11);
  EXPECT_EQ(settings.listen_port, 1337);
  ASSERT_EQ(settings.peers.size(), 2u);
  const PeerSettings& peer = settings.peers[0];
  EXPECT_EQ(peer.preshared_key[0], 0xff);
  EXPECT_EQ(peer.endpoint_text, "[2001:db8::1]:51820");
  EXPECT_EQ(peer.persistent_keepalive, 25s);
  ASSERT_EQ(peer.allowed_ips.size(), 2u);
  EXPECT_EQ(peer.allowed_ips[0].address, (Bytes{10, 0, 0, 0}));
  EXPECT_EQ(peer.allowed_ips[0].bits, 8u);
  EXPECT_EQ(peer.allowed_ips[1].address, Bytes(16));
  EXPECT_EQ(settings.peers[1].endpoint_text, std::nullopt);
}

TEST(Settings, NamesTheBadLineWithoutQuotingIt) {
  // The key is all sevens and the bad values hold sevens too, so one search for "7777" shows
  // whether a message repeats part of the text.
  const std::string self = KeyLine("private_key", '7');
  const std::string peer = self + KeyLine("public_key", '2');
  const std::pair<std::string, const char*> cases[] = {
      {"", "no private key"},
      {"private_key=7777\n", "line 1"},
      {"7777\n", "line 1"},
      {self + "7777=1\n", "line 2"},
      {self + "allowed_ip=10.0.0.0/8\n", "line 2"},
      {self + "listen_port=77777\n", "line 2"},
      {peer + self, "line 3"},
      {peer + "preshared_key=7777" + std::string(60, 'x'), "line 3"},
      {peer + "allowed_ip=10.0.0.1\n", "line 3"},
      {peer + "allowed_ip=10.0.0.0/33\n", "line 3"},
      {peer + "allowed_ip=7777.example/8\n", "line 3"},
      {peer + "persistent_keepalive_interval=77777\n", "line 3"},
  };
  for (const auto& [text, expected] : cases) {
    const std::string error = test::ErrorText(ParseSettings(text));
    EXPECT_THAT(error, testing::HasSubstr(expected)) << text;
    EXPECT_THAT(error, testing::Not(testing::HasSubstr("7777")));
  }
}

}  // namespace
}  // namespace duvu::proxy::wireguard::device
