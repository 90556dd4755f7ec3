// The key and ID generators. They tell every outcome on standard output, and a failure also in the exit
// status.
#include <cstdio>
#include <deque>

#include "duvu/common/crypto/x25519.h"
#include "duvu/common/encoding/base64.h"
#include "duvu/common/uuid/uuid.h"
#include "duvu/main/commands/tools.h"

namespace duvu::main::commands {
namespace {

// The text of a failure, on standard output as before, and the status that says it failed.
std::string Failed(std::string text) {
  SetExitStatus(1);
  return text;
}

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

Command& KeyPairCommand(const char* usage, const char* short_text, const char* long_text, bool wireguard) {
  struct Entry {
    std::string input;
    bool standard = false;
    Command command;
  };
  // The tree's commands live as long as the process; a deque keeps their addresses.
  static std::deque<Entry> entries;
  Entry& entry = entries.emplace_back();
  entry.command.Run = [&entry, wireguard](Command&, std::vector<std::string>) {
    Print(KeyPairText(entry.input, wireguard || entry.standard));
  };
  entry.command.UsageLine = usage;
  entry.command.Short = short_text;
  entry.command.Long = long_text;
  entry.command.Flag.Text({"i"}, &entry.input);
  if (!wireguard) entry.command.Flag.Switch({"std-encoding"}, &entry.standard);
  return entry.command;
}

}  // namespace

std::string KeyPairText(const std::string& input, bool standard_encoding) {
  const encoding::Base64 form = standard_encoding ? encoding::Base64::kStandard : encoding::Base64::kRawUrl;
  crypto::X25519Key private_key;
  if (input.empty()) {
    private_key = crypto::NewX25519PrivateKey();
  } else {
    const Result<Bytes> decoded = encoding::DecodeBase64(input, form);
    if (!decoded) return Failed(decoded.error().String());
    if (decoded->size() != private_key.size()) return Failed("Invalid length of private key.");
    std::copy(decoded->begin(), decoded->end(), private_key.begin());
  }
  // The clamping of RFC 7748, but bit 6 of the last byte stays as it was given.
  private_key[0] &= 248;
  private_key[31] &= 127;
  const crypto::X25519Key public_key = crypto::X25519PublicKey(private_key);
  return "Private key: " + encoding::EncodeBase64(private_key, form) +
         "\nPublic key: " + encoding::EncodeBase64(public_key, form);
}

std::string UUIDText(const std::string& input) {
  if (input.empty()) return uuid::New().String();
  if (input.size() > 30) return Failed("Input must be within 30 bytes.");
  const Result<uuid::UUID> id = uuid::ParseString(input);
  if (!id) return Failed(id.error().String());
  return id->String();
}

Command& UUIDCommand() {
  static Command& command = [] -> Command& {
    static std::string input;
    static Command uuid{
        .Run = [](Command&, std::vector<std::string>) { Print(UUIDText(input)); },
        .UsageLine = "{{.Exec}} uuid [-i \"example\"]",
        .Short = "Generate UUIDv4 or UUIDv5",
        .Long =
            "Generate UUIDv4 or UUIDv5.\n\n"
            "UUIDv4 (random): {{.Exec}} uuid\n\n"
            "UUIDv5 (from input): {{.Exec}} uuid -i \"example\"\n",
    };
    uuid.Flag.Text({"i"}, &input);
    return uuid;
  }();
  return command;
}

Command& X25519Command() {
  static Command& command =
      KeyPairCommand("{{.Exec}} x25519 [-i \"private key (base64.RawURLEncoding)\"] [--std-encoding]",
                     "Generate key pair for x25519 key exchange",
                     "Generate key pair for x25519 key exchange.\n\n"
                     "Random: {{.Exec}} x25519\n\n"
                     "From private key: {{.Exec}} x25519 -i \"private key (base64.RawURLEncoding)\"\n"
                     "For Std Encoding: {{.Exec}} x25519 --std-encoding\n",
                     false);
  return command;
}

Command& WGCommand() {
  static Command& command =
      KeyPairCommand("{{.Exec}} wg [-i \"private key (base64.StdEncoding)\"]",
                     "Generate key pair for wireguard key exchange",
                     "Generate key pair for wireguard key exchange.\n\n"
                     "Random: {{.Exec}} wg\n\n"
                     "From private key: {{.Exec}} wg -i \"private key (base64.StdEncoding)\"\n",
                     true);
  return command;
}

}  // namespace duvu::main::commands
