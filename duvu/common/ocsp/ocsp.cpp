/*
 * Asks the OCSP responder named in a leaf certificate about that certificate. The leaf's access
 * information gives the responder's address and, when the chain holds no issuer, the place to
 * download one. Leaf and issuer together make the request, which is posted over HTTP, and the body
 * of the reply is returned unparsed. The first step that fails ends the task, and nothing is kept
 * between calls.
 */
#include "duvu/common/ocsp/ocsp.h"

#include <openssl/ocsp.h>
#include <openssl/x509v3.h>

#include "duvu/common/crypto/openssl/handles.h"
#include "duvu/common/http/client.h"

namespace duvu::ocsp {
namespace {

using openssl::Owned;
using openssl::X509Ptr;

constexpr size_t kMaxBodySize = 1 << 20;

// The certificate's first address of that kind; empty when it has none.
std::string AccessAddress(const X509* certificate, int kind) {
  // Decoding makes a new list, which this frees. Without the extension it is null, for which the
  // count is -1, so the loop doesn't run.
  const Owned<AUTHORITY_INFO_ACCESS, AUTHORITY_INFO_ACCESS_free> list(
      static_cast<AUTHORITY_INFO_ACCESS*>(X509_get_ext_d2i(certificate, NID_info_access, nullptr, nullptr)));
  for (int i = 0; i < sk_ACCESS_DESCRIPTION_num(list.get()); ++i) {
    const ACCESS_DESCRIPTION* entry = sk_ACCESS_DESCRIPTION_value(list.get(), i);
    // The location is a union, so its type must be known to be a URI before that member is read.
    if (OBJ_obj2nid(entry->method) != kind || entry->location->type != GEN_URI) continue;
    const ASN1_STRING* address = entry->location->d.uniformResourceIdentifier;
    return std::string(
        AsText({ASN1_STRING_get0_data(address), static_cast<size_t>(ASN1_STRING_length(address))}));
  }
  return {};
}

// Takes the request as a Result, so that callers can pass on what Get or Post gives and a failure
// there ends the task here.
Task<Result<Bytes>> Fetch(Result<http::Request> request) {
  http::Client client;
  const http::Fetched reply = CO_TRY(co_await client.Fetch(CO_TRY(std::move(request)), kMaxBodySize));
  if (reply.head.status != 200) co_return Fail("unexpected HTTP status ", reply.head.status);
  co_return Bytes(reply.body.begin(), reply.body.end());
}

Task<Result<X509Ptr>> FetchIssuer(const X509* leaf) {
  const std::string address = AccessAddress(leaf, NID_ad_ca_issuers);
  if (address.empty()) co_return Fail("no issuing certificate URL");
  const Bytes der = CO_TRY(Wrap(co_await Fetch(http::Request::Get(address)), "no issuing certificate URL"));
  co_return openssl::ParseX509(der);
}

Result<Bytes> EncodeRequest(const X509* leaf, const X509* issuer) {
  const Owned<OCSP_REQUEST, OCSP_REQUEST_free> request(OCSP_REQUEST_new());
  // The id holds hashes of the issuer's name and key besides the leaf's serial number, which is
  // why the issuer is needed. A null digest means SHA-1.
  OCSP_CERTID* id = OCSP_cert_to_id(nullptr, leaf, issuer);
  // Once added, the id belongs to the request and is freed with it; freeing it here as well would
  // free it twice.
  if (!id || !OCSP_request_add0_id(request.get(), id)) return openssl::LastError();
  return openssl::ToDer(request.get(), i2d_OCSP_REQUEST);
}

}  // namespace

Task<Result<Bytes>> GetOCSPForCert(std::vector<Bytes> chain) {
  std::vector<X509Ptr> parsed;
  // The whole chain is parsed, so a malformed certificate fails the call even beyond the two that
  // are used.
  for (const Bytes& certificate : chain) parsed.push_back(CO_TRY(openssl::ParseX509(certificate)));
  if (parsed.empty()) co_return Fail("no certificates were found while parsing the bundle");

  // Points to the certificate itself rather than to the vector's element, so it stays valid when
  // the push_back below moves the elements.
  const X509* leaf = parsed.front().get();
  const std::string responder = AccessAddress(leaf, NID_ad_OCSP);
  if (responder.empty()) co_return Fail("no OCSP server specified in cert");
  // From here on parsed[1] exists, be it from the chain or from the download.
  if (parsed.size() == 1) parsed.push_back(CO_TRY(co_await FetchIssuer(leaf)));

  const Bytes request = CO_TRY(EncodeRequest(leaf, parsed[1].get()));
  co_return co_await Fetch(
      http::Request::Post(responder, "application/ocsp-request", std::string(AsText(request))));
}

}  // namespace duvu::ocsp
