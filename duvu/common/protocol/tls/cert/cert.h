// Makes X.509 certificates with fresh P-256 keys, and converts them between DER and PEM.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "duvu/common/bytes/bytes.h"
#include "duvu/common/errors/errors.h"

namespace duvu::protocol::tls::cert {

struct PemPair {
  std::string certificate;
  std::string key;
};

// Both in DER.
struct Certificate {
  Bytes certificate;
  Bytes private_key;

  // The key block carries the RSA label whatever the key is: read it by content.
  PemPair ToPEM() const;
};

// Bit n is the usage that RFC 5280 numbers n.
enum KeyUsage : uint16_t { kDigitalSignature = 1 << 0, kKeyEncipherment = 1 << 2, kCertSign = 1 << 5 };

// A certificate is for server authentication, and valid from an hour ago.
struct Options {
  bool authority = false;
  std::chrono::system_clock::time_point not_after = std::chrono::system_clock::now() + std::chrono::hours(1);
  std::string common_name = {};
  std::vector<std::string> dns_names = {};
  uint16_t key_usage = kDigitalSignature | kKeyEncipherment;
  std::string organization = {};
};

// Self-signed when there is no parent.
Result<Certificate> Generate(const Certificate* parent, const Options& options = {});

// For arguments that the program itself fixes; aborts on an error.
Certificate MustGenerate(const Certificate* parent, const Options& options = {});

// The DNS names of a certificate in DER; empty for one that names none or does not parse.
std::vector<std::string> DNSNames(ByteView certificate_der);

// Takes the first block of each text, whatever its label.
Result<Certificate> ParseCertificate(std::string_view certificate_pem, std::string_view key_pem);

}  // namespace duvu::protocol::tls::cert
