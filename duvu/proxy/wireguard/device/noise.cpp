/*
 * Runs both sides of the handshake over a Transcript, whose hash covers all that was exchanged and
 * whose chaining key takes in each shared secret. The two sides must make the same mixing calls in
 * the same order, or the next Open fails. An Initiator goes from Begin to Finish; a Responder goes
 * through Begin, Authenticate and Finish, each step building on the transcript that the last one
 * left. Split then yields one key for each direction.
 */
#include "duvu/proxy/wireguard/device/noise.h"

#include "duvu/common/crypto/aead.h"
#include "duvu/common/crypto/hash.h"
#include "duvu/common/crypto/x25519.h"

namespace duvu::proxy::wireguard::device {
namespace {

using crypto::Blake2s;

// Both strings are hashed into every transcript, so a change of one byte breaks the handshake with
// all other implementations.
constexpr std::string_view kConstruction = "Noise_IKpsk2_25519_ChaChaPoly_BLAKE2s";
constexpr std::string_view kIdentifier = "WireGuard v1 zx2c4 Jason@zx2c4.com";

// Each handshake key seals one message.
constexpr Field<12> kZeroNonce{};

// Stretches the chaining key and the input into N keys of 32 bytes. With N = 3, bytes 64 to 95 of
// the stream become the third. The stream is a plain array, so it is wiped by hand.
template <size_t N>
std::array<Secret, N> Derive(const Key& chain, ByteView input) {
  Field<N * sizeof(Key)> stream;
  crypto::Hkdf<Blake2s>(stream, input, chain, {});
  std::array<Secret, N> keys;
  for (size_t i = 0; i < N; ++i) std::copy_n(&stream[i * sizeof(Key)], sizeof(Key), keys[i].begin());
  crypto::Wipe(stream);
  return keys;
}

}  // namespace

Identity::Identity(const Key& private_key)
    : private_key(private_key), public_key(crypto::X25519PublicKey(private_key)) {}

// The chaining key starts as the hash of the construction alone, before the identifier and the
// responder's key are mixed in.
Transcript::Transcript(const Key& responder) : hash_(Blake2s::Of(AsBytes(kConstruction))), chain_(hash_) {
  MixHash(AsBytes(kIdentifier));
  MixHash(responder);
}

void Transcript::MixHash(ByteView data) { hash_ = Blake2s().Write(hash_).Write(data).Sum(); }

void Transcript::MixEphemeral(const Key& public_key) {
  chain_ = Derive<1>(chain_, public_key)[0];
  MixHash(public_key);
}

// Replaces key_ each time, which is what permits the fixed nonce: a second Seal without a new key
// would reuse it. If the exchange fails, the transcript is unchanged.
Result<> Transcript::MixExchange(const Key& private_key, const Key& public_key) {
  const Secret shared = TRY(crypto::X25519(private_key, public_key));
  const auto [chain, key] = Derive<2>(chain_, shared);
  chain_ = chain;
  key_ = key;
  return {};
}

void Transcript::MixPresharedKey(const Key& preshared_key) {
  const auto [chain, salt, key] = Derive<3>(chain_, preshared_key);
  chain_ = chain;
  key_ = key;
  MixHash(salt);
}

void Transcript::Seal(ByteSpan sealed, ByteView plaintext) {
  // The hash so far is the associated data, which ties the sealed bytes to all that came before.
  // They are mixed in only afterwards, just as Open does.
  MixHash(crypto::NewChaCha20Poly1305(key_)->SealTo(sealed, kZeroNonce, plaintext, hash_));
}

Result<> Transcript::Open(ByteSpan plaintext, ByteView sealed) {
  TRY(crypto::NewChaCha20Poly1305(key_)->OpenTo(plaintext, kZeroNonce, sealed, hash_));
  MixHash(sealed);
  return {};
}

SessionKeys Transcript::Split() const {
  const auto [first, second] = Derive<2>(chain_, {});
  return {.send = first, .receive = second};
}

Initiator::Initiator(const Key& peer) : transcript_(peer), ephemeral_(crypto::NewX25519PrivateKey()) {}

Result<Initiator> Initiator::Begin(const Identity& self, const Key& peer, const Timestamp& now,
                                   Initiation& message) {
  Initiator initiator(peer);
  Transcript& transcript = initiator.transcript_;
  message.ephemeral = crypto::X25519PublicKey(initiator.ephemeral_);
  transcript.MixEphemeral(message.ephemeral);
  TRY(transcript.MixExchange(initiator.ephemeral_, peer));
  transcript.Seal(message.sealed_identity, self.public_key);
  TRY(transcript.MixExchange(self.private_key, peer));
  transcript.Seal(message.sealed_timestamp, now);
  return initiator;
}

Result<SessionKeys> Initiator::Finish(const Identity& self, const Key& preshared_key,
                                      const Response& message) const {
  // Works on a copy, so a response that fails leaves transcript_ ready for another.
  Transcript transcript = transcript_;
  transcript.MixEphemeral(message.ephemeral);
  TRY(transcript.MixExchange(ephemeral_, message.ephemeral));
  TRY(transcript.MixExchange(self.private_key, message.ephemeral));
  transcript.MixPresharedKey(preshared_key);
  // The sealed field is a bare tag. Opening it proves that the responder reached the same keys,
  // the preshared one included.
  TRY(transcript.Open({}, message.sealed_nothing));
  return transcript.Split();
}

Responder::Responder(const Identity& self, const Initiation& message)
    : transcript_(self.public_key), peer_ephemeral_(message.ephemeral) {}

Result<Responder> Responder::Begin(const Identity& self, const Initiation& message) {
  Responder responder(self, message);
  responder.transcript_.MixEphemeral(message.ephemeral);
  // Gives the same secret as the initiator's exchange of its ephemeral key with our public key.
  // Anyone who knows our public key can get this far, so peer_ is still only a claim.
  TRY(responder.transcript_.MixExchange(self.private_key, message.ephemeral));
  TRY(responder.transcript_.Open(responder.peer_, message.sealed_identity));
  return responder;
}

Result<Timestamp> Responder::Authenticate(const Identity& self, const Initiation& message) {
  Timestamp timestamp;
  // This secret takes one of the two long-term private keys, so a timestamp that opens proves the
  // claim. The call advances the transcript and can be made only once.
  TRY(transcript_.MixExchange(self.private_key, peer_));
  TRY(transcript_.Open(timestamp, message.sealed_timestamp));
  return timestamp;
}

Result<SessionKeys> Responder::Finish(const Key& preshared_key, Response& message) {
  const Secret ephemeral = crypto::NewX25519PrivateKey();
  message.ephemeral = crypto::X25519PublicKey(ephemeral);
  transcript_.MixEphemeral(message.ephemeral);
  TRY(transcript_.MixExchange(ephemeral, peer_ephemeral_));
  TRY(transcript_.MixExchange(ephemeral, peer_));
  transcript_.MixPresharedKey(preshared_key);
  transcript_.Seal(message.sealed_nothing, {});
  const SessionKeys theirs = transcript_.Split();
  // Split names the keys from the initiator's side, so they are swapped here.
  return SessionKeys{.send = theirs.receive, .receive = theirs.send};
}

}  // namespace duvu::proxy::wireguard::device
