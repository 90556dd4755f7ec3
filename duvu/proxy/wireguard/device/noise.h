// The cryptography of the handshake, Noise IKpsk2. It knows nothing of time, retries or MACs.
#pragma once

#include "duvu/common/errors/errors.h"
#include "duvu/proxy/wireguard/device/messages.h"
#include "duvu/proxy/wireguard/device/secret.h"

namespace duvu::proxy::wireguard::device {

struct Identity {
  explicit Identity(const Key& private_key);

  Secret private_key;
  Key public_key;
};

struct SessionKeys {
  Secret send;
  Secret receive;
};

// The running hash and chaining key, which both sides advance in step.
class Transcript {
 public:
  explicit Transcript(const Key& responder);

  void MixEphemeral(const Key& public_key);
  // Mixes the two keys' shared secret in, and draws the key of the next Seal or Open from it.
  Result<> MixExchange(const Key& private_key, const Key& public_key);
  void MixPresharedKey(const Key& key);

  void Seal(ByteSpan sealed, ByteView plaintext);
  Result<> Open(ByteSpan plaintext, ByteView sealed);

  // The keys as the initiator uses them.
  SessionKeys Split() const;

 private:
  void MixHash(ByteView data);

  Key hash_;
  Secret chain_;
  Secret key_;
};

// Our side of a handshake that we began.
class Initiator {
 public:
  // Fills in the message, but for its index and MACs.
  static Result<Initiator> Begin(const Identity& self, const Key& peer, const Timestamp& now,
                                 Initiation& message);

  // A forged response changes nothing, so the true one can still follow.
  Result<SessionKeys> Finish(const Identity& self, const Key& preshared_key, const Response& message) const;

 private:
  explicit Initiator(const Key& peer);

  Transcript transcript_;
  Secret ephemeral_;
};

// Our side of a handshake that a peer began. Its steps are taken in order.
class Responder {
 public:
  // Learns who the sender claims to be.
  static Result<Responder> Begin(const Identity& self, const Initiation& message);
  const Key& Claimed() const { return peer_; }

  // Proves the claim, and gives the time at which the message was made.
  Result<Timestamp> Authenticate(const Identity& self, const Initiation& message);

  // Fills in the response, but for its indices and MACs.
  Result<SessionKeys> Finish(const Key& preshared_key, Response& message);

 private:
  Responder(const Identity& self, const Initiation& message);

  Transcript transcript_;
  Key peer_ephemeral_;
  Key peer_{};
};

}  // namespace duvu::proxy::wireguard::device
