// What a TLS server shows: a certificate chain, the key of its leaf, and perhaps an OCSP response to staple.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "duvu/common/bytes/bytes.h"
#include "duvu/common/errors/errors.h"

struct ssl_st;

namespace duvu::secure {

class Identity {
 public:
  // The leaf comes first. The key must be the leaf's, and is recognised by its content, not by its label.
  static Result<std::shared_ptr<Identity>> FromPem(std::string_view chain, std::string_view key);
  // The same from DER.
  static Result<std::shared_ptr<Identity>> FromDer(std::vector<Bytes> chain, ByteView key);
  ~Identity();

  const std::vector<Bytes>& Chain() const { return chain_; }
  // Whether the leaf is for this host name, wildcards included.
  bool Covers(std::string_view server_name) const;

  void SetStaple(Bytes ocsp_response) { staple_ = std::move(ocsp_response); }

 private:
  friend class Server;
  struct Parsed;

  Identity();
  bool PresentOn(ssl_st* ssl) const;

  std::vector<Bytes> chain_;
  std::unique_ptr<Parsed> parsed_;
  Bytes staple_;
};

}  // namespace duvu::secure
