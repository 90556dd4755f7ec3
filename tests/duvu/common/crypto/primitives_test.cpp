// Every expected value comes from a published vector or from another implementation.
#include <gtest/gtest.h>

#include "duvu/common/crypto/aead.h"
#include "duvu/common/crypto/aes.h"
#include "duvu/common/crypto/blake3.h"
#include "duvu/common/crypto/checksum.h"
#include "duvu/common/crypto/hash.h"
#include "duvu/common/crypto/shake128.h"
#include "duvu/common/crypto/x25519.h"
#include "duvu/common/encoding/hex.h"

namespace duvu::crypto {
namespace {

using encoding::EncodeHex;

// Unwraps the result without a check, so it is meant only for literals that are valid hex.
Bytes Hex(std::string_view text) { return encoding::DecodeHex(text).value(); }

// Counts 0 to 250 and starts over. As 251 is prime, the cycle never falls in step with blocks of a
// power of two: byte 256 is 5, not 0. A block that is swapped, skipped or repeated therefore
// changes the result.
Bytes Pattern(size_t size) {
  Bytes data(size);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i % 251);
  return data;
}

TEST(Hash, GivesKnownDigestsAndGoesOnAfterASum) {
  const ByteView abc = AsBytes("abc");
  EXPECT_EQ(EncodeHex(Md5::Of(abc)), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(EncodeHex(Sha1::Of(abc)), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(EncodeHex(Sha224::Of(abc)), "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7");
  EXPECT_EQ(
      EncodeHex(Sha384::Of(abc)),
      "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7");
  EXPECT_EQ(EncodeHex(Sha512::Of(abc)),
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
            "454d4423643ce80e2a9ac94fa54ca49f");

  // Takes a sum after one byte and then writes the other two into the same object. The last digest
  // is that of all of "abc", so Sum must neither reset the state nor leave its padding in it.
  Sha256 hash;
  EXPECT_EQ(hash.Write(abc.first(1)).Sum(), Sha256::Of(abc.first(1)));
  EXPECT_EQ(EncodeHex(hash.Write(abc.subspan(1)).Sum()),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Hash, HmacAndHkdf) {
  // A key of 100 bytes is longer than the 64-byte block of SHA-256, so HMAC first hashes it down
  // to 32 bytes. The short key "Jefe" below takes the other path and is padded with zeros.
  EXPECT_EQ(EncodeHex(Hmac<Sha256>::Of(Pattern(100), AsBytes("abc"))),
            "26046d5e7422f9d5acc772ba5b517d0a88b955ad808252129bca3889b5155029");
  // SHA-512 pads its key to a block of 128 bytes.
  EXPECT_EQ(EncodeHex(Hmac<Sha512>::Of(AsBytes("Jefe"), AsBytes("what do ya want for nothing?"))),
            "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fd"
            "caeab1a34d4a6b4b636e070a38bce737");
  Bytes out(42);
  // The arguments are the output, the key material, the salt and the info, in that order. SHA-256
  // gives 32 bytes a round, so 42 bytes need a second round, of which only 10 are kept.
  Hkdf<Sha256>(out, Bytes(22, 0x0b), Pattern(13), Hex("f0f1f2f3f4f5f6f7f8f9"));
  EXPECT_EQ(EncodeHex(out),
            "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
}

TEST(Checksum, CheckValues) {
  // The second argument is the checksum of what came before, so a text can be summed in parts:
  // "12345" and then "6789" must give the check value of "123456789".
  EXPECT_EQ(Crc32(AsBytes("6789"), Crc32(AsBytes("12345"))), 0xcbf43926);
  // This is the check value of the CRC-64 that xz uses; variants with another polynomial or bit
  // order give another number.
  EXPECT_EQ(Crc64(AsBytes("123456789")), 0x995dc9bbdf1939fa);
  EXPECT_EQ(Fnv1a32(AsBytes("foobar")), 0xbf9cf968);
}

TEST(Aes, BlockAndStream) {
  const AesBlock aes(Pattern(16));
  const Bytes plain = Hex("00112233445566778899aabbccddeeff");
  EXPECT_EQ(EncodeHex(aes.Encrypt(plain)), "69c4e0d86a7b0430d8cdb78070b4c55a");
  EXPECT_EQ(EncodeHex(aes.Decrypt(aes.Encrypt(plain))), EncodeHex(plain));

  const Bytes key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
  Bytes data = Hex("6bc1bee22e409f96e93d7e117393172aae2d8a57");
  // The mode is CFB, where each block of key stream comes from the ciphertext before it.
  // Encryption and decryption thus need different streams, and the state has to last between
  // calls. The cut after 5 bytes makes the second call start inside the first block and run 4
  // bytes into the next.
  StreamCipher stream = NewAesEncryptionStream(key, Pattern(16));
  stream.XorKeyStream(ByteSpan(data).first(5));
  stream.XorKeyStream(ByteSpan(data).subspan(5));
  EXPECT_EQ(EncodeHex(data), "3b3fd92eb72dad20333449f8e83cfb4ac8a64537");
  NewAesDecryptionStream(key, Pattern(16)).XorKeyStream(data);
  EXPECT_EQ(EncodeHex(data), "6bc1bee22e409f96e93d7e117393172aae2d8a57");
}

TEST(Aead, SealsOpensInPlaceAndSurvivesForgeries) {
  // Each expected value is 21 bytes: the plaintext 00 to 04, encrypted, and then the tag of 16
  // bytes. The associated data 00 01 02 goes into the tag but not into the output.
  const std::pair<std::unique_ptr<Aead>, std::string> cases[] = {
      {NewAesGcm(Pattern(16)), "936da5cd6282928d1614267d120fee3df9e58cde2b"},
      {NewAesGcm(Pattern(32)), "4703d418c15fb753ee2b517cc46d0301778fef538d"},
      {NewChaCha20Poly1305(Pattern(32)), "89fa0a032d50206c7cdca32d854a25be560ea2d9f0"},
      {NewXChaCha20Poly1305(Pattern(32)), "9ec30d7c9479b86123c21b2034e25f5b5e61855b3d"},
  };
  for (const auto& [aead, expected] : cases) {
    const Bytes nonce = Pattern(aead->NonceSize());
    // The message is genuine but was sealed with three bytes of associated data, not two, so the
    // tag can't match.
    EXPECT_FALSE(aead->Open(nonce, Hex(expected), Pattern(2)));
    // 15 bytes are too few to hold a tag, and 16 are a tag with no ciphertext. The first must be
    // refused by its length, before any subtraction of the tag size can wrap around; the second by
    // its value.
    EXPECT_FALSE(aead->Open(nonce, Pattern(15)));
    EXPECT_FALSE(aead->Open(nonce, Pattern(16)));
    // An empty message seals to its tag alone and opens to an empty value, which differs from a
    // failure. It also shows that the refusals above left the object fit for use.
    EXPECT_EQ(aead->Open(nonce, aead->Seal(nonce, {})).value(), Bytes());

    // One buffer serves as source and target: 5 bytes of plaintext with room for the 16 of the
    // tag. Opening then writes the plaintext over the ciphertext and returns only the part before
    // the tag.
    Bytes data = Pattern(21);
    EXPECT_EQ(EncodeHex(aead->SealTo(data, nonce, ByteView(data).first(5), Pattern(3))), expected);
    EXPECT_EQ(EncodeHex(aead->OpenTo(data, nonce, data, Pattern(3)).value()), "0001020304");
  }
}

// As a stream's buffers hold them: cut anywhere, even inside the tag, the pieces make the same message.
TEST(Aead, SealsAndOpensMessagesInPieces) {
  const std::unique_ptr<Aead> aeads[] = {NewAesGcm(Pattern(16)), NewChaCha20Poly1305(Pattern(32)),
                                         NewXChaCha20Poly1305(Pattern(32))};
  // Clamps both cuts to the length, so one pair of numbers works for the plaintext of 100 bytes
  // and the sealed message of 116. The pieces are views and may be empty.
  const auto cut = [](ByteView whole, size_t first, size_t second) {
    first = std::min(first, whole.size()), second = std::min(second, whole.size());
    return std::array{whole.first(first), whole.subspan(first, second - first), whole.subspan(second)};
  };
  for (const auto& aead : aeads) {
    const Bytes nonce = Pattern(aead->NonceSize()), plain = Pattern(100);
    const Bytes sealed = aead->Seal(nonce, plain, Pattern(3));
    // For the sealed message, 0 and 50 give an empty first piece, 30 and 100 leave the tag alone
    // in the last, 99 and 110 split the tag 10 to 6, and 100 and 116 leave the last piece empty.
    for (const auto& [first, second] : {std::pair{0, 50}, {30, 100}, {99, 110}, {100, 116}}) {
      Bytes out(sealed.size());
      EXPECT_EQ(EncodeHex(aead->SealTo(out, nonce, cut(plain, first, second), Pattern(3))),
                EncodeHex(sealed));
      EXPECT_EQ(EncodeHex(aead->OpenTo(out, nonce, cut(sealed, first, second), Pattern(3)).value()),
                EncodeHex(plain));
      // The same pieces without the associated data must fail, so a tag check over pieces still
      // covers that data.
      EXPECT_FALSE(aead->OpenTo(out, nonce, cut(sealed, first, second)));
    }
  }
}

// Short messages take other code than long ones; both must give the same messages, whole or in pieces.
TEST(Aead, ChaCha20Poly1305AgreesOnEitherSideOfShortMessages) {
  const std::pair<size_t, std::string> cases[] = {
      {0, "131e1991d468f186014581ee0d41beb034f54948f9a0a987d6c1daa944cfb1c6"},
      {128, "f8c7203192b8468504b2e0be44f4feec81360fbe2954bf23b623835893f5a2b9"},
      {129, "9035e07baa045f9cbfe54d150f45a91c804b993d3c4a01e7930739403e35bee8"},
      {1000, "03bddaad58ee99584a88ce3753c2d6f08420352887e389802afe5bdf75b76341"},
  };
  const std::unique_ptr<Aead> aead = NewChaCha20Poly1305(Pattern(32));
  const Bytes nonce = Pattern(12);
  for (const auto& [size, expected] : cases) {
    Bytes sealed = aead->Seal(nonce, Pattern(size), Pattern(3));
    // The digest stands for the whole sealed message, ciphertext and tag, to keep the long cases
    // short.
    EXPECT_EQ(EncodeHex(Sha256::Of(sealed)), expected) << size;
    const ByteView whole = sealed;
    // Half of the plaintext size, not of the sealed size: for size 0 the first piece is empty and
    // the second is the whole tag.
    const std::array pieces = {whole.first(size / 2), whole.subspan(size / 2)};
    Bytes out(size);
    EXPECT_EQ(aead->OpenTo(out, nonce, pieces, Pattern(3)).value().size(), size);
    EXPECT_EQ(out, Pattern(size));
    // The sealed message is 16 bytes longer than its plaintext, so this index exists even for size
    // 0, where it hits the tag; otherwise it hits the ciphertext. The pieces view the same bytes,
    // so the change has to come after they are opened.
    sealed[size / 2] ^= 1;
    EXPECT_FALSE(aead->Open(nonce, sealed, Pattern(3))) << size;
  }
}

TEST(X25519, AgreesAndRefusesLowOrderKeys) {
  X25519Key alice;
  std::ranges::copy(Hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a"), alice.begin());
  EXPECT_EQ(EncodeHex(X25519PublicKey(alice)),
            "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
  // This key is new in each run, so no fixed secret can be expected, only that both sides reach
  // the same one.
  const X25519Key bob = NewX25519PrivateKey();
  EXPECT_EQ(X25519(alice, X25519PublicKey(bob)).value(), X25519(bob, X25519PublicKey(alice)).value());
  EXPECT_FALSE(X25519(alice, X25519Key{}));
}

TEST(Blake3, MatchesB3sumAcrossBlockAndChunkBoundaries) {
  // A block has 64 bytes and a chunk 1024, so 65 and 1025 are the first sizes to need a second
  // one. 3073 makes three full chunks and one of a single byte, a lopsided tree, while 8192 makes
  // eight full ones.
  const std::pair<size_t, std::string> cases[] = {
      {0, "af1349b9f5f9a1a6a0404dea36dcc949"},    {64, "4eed7141ea4a5cd4b788606bd23f46e2"},
      {65, "de1e5fa0be70df6d2be8fffd0e99ceaa"},   {1024, "42214739f095a406f3fc83deb889744a"},
      {1025, "d00278ae47eb27b34faecf67b4fe263f"}, {3073, "7124b49501012f81cc7f11ca069ec922"},
      {8192, "aae792484c8efe4f19e2ca7d371d8c46"},
  };
  Bytes out(16);
  for (const auto& [size, expected] : cases) {
    Blake3(out, Pattern(size));
    EXPECT_EQ(EncodeHex(out), expected) << size;
  }
  Blake3Keyed(out, Bytes(32, '0'), Pattern(8192));
  EXPECT_EQ(EncodeHex(out), "e1ace4d972d8cacd2d4027c1f1c5a66d");

  // An output block has 64 bytes, so 70 need a second one. The last 16, bytes 54 to 69, take 10
  // from the first block and 6 from the second.
  out.resize(70);
  Blake3DeriveKey(out, "a context", Pattern(8192));
  EXPECT_EQ(EncodeHex(ByteView(out).last(16)), "bcfb7adbc192fd52f09da2e638b2729f");
}

TEST(Shake128, ReadsPiecewiseAcrossTheRate) {
  // The rate is 168 bytes. An input of 167 leaves one byte for the padding, while 168 fills the
  // block and pushes the padding into a block of its own.
  const std::pair<size_t, std::string> cases[] = {
      {0, "d83c6d5e8ce803aa62b8d654db53d09b"},
      {167, "7887bfa8a9c4f1514040b124a2a946ca"},
      {168, "65d97c35ec57dbc75910690ab5fa39c9"},
      {400, "4434bf93d67d307fafc48358e62714ae"},
  };
  for (const auto& [size, bytes_384_to_400] : cases) {
    Shake128 shake(Pattern(size));
    Bytes out(16);
    // Each read overwrites the last, so only bytes 384 to 399 remain to be compared. The eleventh
    // read, bytes 160 to 175, spans the end of the first output block.
    for (int i = 0; i < 25; ++i) shake.Read(out);
    EXPECT_EQ(EncodeHex(out), bytes_384_to_400) << size;
  }
}

}  // namespace
}  // namespace duvu::crypto
