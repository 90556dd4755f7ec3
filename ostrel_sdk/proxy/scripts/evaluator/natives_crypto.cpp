// Digests, checksums, random bytes and AES for the crypto and hash packages, over the core's own helpers.
// Each checks the lengths that the helpers would abort on, so that a script only ever sees a panic.
#include "duvu/common/crypto/aead.h"
#include "duvu/common/crypto/aes.h"
#include "duvu/common/crypto/checksum.h"
#include "duvu/common/crypto/hash.h"
#include "duvu/common/crypto/random.h"
#include "ostrel_sdk/proxy/scripts/evaluator/native_groups.h"

namespace ostrel::scripts {
namespace {

using Outcome = std::optional<Value>;
using duvu::AsBytes;
using duvu::AsText;

template <class Hash>
Value DigestOf(std::string_view data, Heap& heap) {
  return heap.Text(std::string(AsText(Hash::Of(AsBytes(data)))));
}

// (algorithm, data) -> the digest
Outcome Digest(NativeContext& context, Slots in) {
  namespace crypto = duvu::crypto;
  const std::string_view algorithm = in[0].AsText();
  const std::string_view data = in[1].AsText();
  if (algorithm == "md5") return DigestOf<crypto::Md5>(data, context.heap);
  if (algorithm == "sha1") return DigestOf<crypto::Sha1>(data, context.heap);
  if (algorithm == "sha224") return DigestOf<crypto::Sha224>(data, context.heap);
  if (algorithm == "sha256") return DigestOf<crypto::Sha256>(data, context.heap);
  if (algorithm == "sha384") return DigestOf<crypto::Sha384>(data, context.heap);
  if (algorithm == "sha512") return DigestOf<crypto::Sha512>(data, context.heap);
  throw RuntimeError{"unknown hash algorithm"};
}

// (data, previous) -> the IEEE CRC-32 going on from previous
Outcome Crc32(NativeContext&, Slots in) {
  return Value::Int(duvu::crypto::Crc32(AsBytes(in[0].AsText()), static_cast<uint32_t>(in[1].n)));
}

// (count) -> that many bytes from the secure source
Outcome RandomBytes(NativeContext& context, Slots in) {
  if (in[0].n < 0) throw RuntimeError{"negative count"};
  context.heap.Admit(in[0].n);
  std::string bytes(in[0].n, '\0');
  duvu::crypto::FillRandom({reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()});
  return context.heap.Text(std::move(bytes));
}

void CheckKey(std::string_view key) {
  if (key.size() != 16 && key.size() != 24 && key.size() != 32) throw RuntimeError{"invalid AES key size"};
}

// (key, block, decrypt) -> the block through AES
Outcome AesBlock(NativeContext& context, Slots in) {
  const std::string_view key = in[0].AsText();
  const std::string_view block = in[1].AsText();
  CheckKey(key);
  if (block.size() != duvu::crypto::AesBlock::kSize) throw RuntimeError{"input not one AES block"};
  const duvu::crypto::AesBlock cipher(AsBytes(key));
  const auto out = in[2].n ? cipher.Decrypt(AsBytes(block)) : cipher.Encrypt(AsBytes(block));
  return context.heap.Text(std::string(AsText(out)));
}

// (key, nonce, data, additional, seal) -> []string holding the result, or nothing when opening fails
Outcome AesGcm(NativeContext& context, Slots in) {
  const std::string_view key = in[0].AsText();
  const std::string_view nonce = in[1].AsText();
  const auto data = AsBytes(in[2].AsText());
  const auto additional = AsBytes(in[3].AsText());
  CheckKey(key);
  const auto aead = duvu::crypto::NewAesGcm(AsBytes(key));
  if (nonce.size() != aead->NonceSize()) throw RuntimeError{"incorrect nonce length given to GCM"};
  std::vector<std::string> out;
  if (in[4].n) {
    out.emplace_back(AsText(aead->Seal(AsBytes(nonce), data, additional)));
  } else if (auto opened = aead->Open(AsBytes(nonce), data, additional)) {
    out.emplace_back(AsText(*opened));
  }
  return TextSlice(out, context.heap);
}

constexpr std::pair<const std::string_view, Native> kCrypto[] = {{"Digest", Digest},
                                                                 {"Crc32", Crc32},
                                                                 {"RandomBytes", RandomBytes},
                                                                 {"AesBlock", AesBlock},
                                                                 {"AesGcm", AesGcm}};

}  // namespace

NativeGroup CryptoNatives() { return kCrypto; }

}  // namespace ostrel::scripts
