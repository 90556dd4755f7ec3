#include "duvu/common/protocol/tls/cert/pem.h"

#include "duvu/common/encoding/base64.h"

namespace duvu::protocol::tls::cert {
namespace {

constexpr std::string_view kBegin = "-----BEGIN ";
constexpr std::string_view kEnd = "-----END ";
constexpr std::string_view kDashes = "-----";
constexpr size_t kLineLength = 64;

// Takes what stands before the marker off the text, and the marker with it. Without one, empties the text.
std::string_view TakeUntil(std::string_view& text, std::string_view marker) {
  const size_t at = text.find(marker);
  if (at == std::string_view::npos) return text = {};
  const std::string_view taken = text.substr(0, at);
  text.remove_prefix(at + marker.size());
  return taken;
}

}  // namespace

std::vector<PemBlock> DecodePem(std::string_view text) {
  std::vector<PemBlock> blocks;
  while (!text.empty()) {
    TakeUntil(text, kBegin);
    const std::string_view type = TakeUntil(text, kDashes);
    std::string body(TakeUntil(text, kEnd));
    if (type.empty() || TakeUntil(text, kDashes) != type) continue;
    std::erase_if(body, [](char c) { return c == ' ' || c == '\t'; });
    if (auto bytes = encoding::DecodeBase64(body)) blocks.push_back({std::string(type), std::move(*bytes)});
  }
  return blocks;
}

std::string EncodePem(std::string_view type, ByteView bytes) {
  const std::string body = encoding::EncodeBase64(bytes);
  std::string text;
  text.append(kBegin).append(type).append(kDashes) += '\n';
  for (size_t at = 0; at < body.size(); at += kLineLength) text.append(body, at, kLineLength) += '\n';
  text.append(kEnd).append(type).append(kDashes) += '\n';
  return text;
}

std::vector<Bytes> CertificatesInPem(std::string_view text) {
  std::vector<Bytes> certificates;
  for (PemBlock& block : DecodePem(text)) {
    if (block.type == "CERTIFICATE") certificates.push_back(std::move(block.bytes));
  }
  return certificates;
}

}  // namespace duvu::protocol::tls::cert
