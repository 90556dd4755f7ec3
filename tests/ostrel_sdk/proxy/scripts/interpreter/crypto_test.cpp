// The expected digests and ciphertexts are published vectors, checked against OpenSSL's command line.
#include "tests/ostrel_sdk/proxy/scripts/interpreter/run_script.h"

namespace ostrel::scripts {
namespace {

TEST(Crypto, DigestsMacsAndChecksums) {
  ExpectOutputs({
      {R"(abc := []byte("abc"); s256 := sha256.Sum256(abc); s512 := sha512.Sum512(abc); s384 := sha512.Sum384(abc)
          m := md5.Sum(abc); s1 := sha1.Sum(abc); println(hex.EncodeToString(m[:]), hex.EncodeToString(s1[:]))
          println(hex.EncodeToString(s256[:]), hex.EncodeToString(s384[:16]), hex.EncodeToString(s512[48:]))
          h := sha256.New(); h.Write(abc[:1]); first := h.Sum(nil); h.Write(abc[1:])
          println(hex.EncodeToString(first[:4]), hex.EncodeToString(h.Sum([]byte{0})[:5]), h.Size(), sha512.New().BlockSize()))",
       "900150983cd24fb0d6963f7d28e17f72 a9993e364706816aba3e25717850c26c9cd0d89d|"
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad cb00753f45a35e8bb5a03d699ac65007 "
       "454d4423643ce80e2a9ac94fa54ca49f|ca978112 00ba7816bf 32 128"},
      {R"(mac := hmac.New(sha256.New, []byte("key")); mac.Write([]byte("The quick brown fox jumps over the lazy dog"))
          sum := mac.Sum(nil); mac.Reset(); mac.Write([]byte("The quick brown fox jumps over the lazy dog"))
          long := hmac.New(sha512.New, []byte("Jefe")); long.Write([]byte("what do ya want for nothing?"))
          println(hex.EncodeToString(sum), hmac.Equal(sum, mac.Sum(nil)), hmac.Equal(sum, sum[1:]), hex.EncodeToString(long.Sum(nil)[:8])))",
       "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8 true false 164b7a7bfcf819e2"},
      {R"(data := []byte("123456789"); c := crc32.NewIEEE(); c.Write(data[:4]); c.Write(data[4:]); var h hash.Hash32 = fnv.New32a()
          h.Write([]byte("foobar")); f64 := fnv.New64(); f64.Write([]byte("foobar"))
          fmt.Printf("%x %x %x %x %x %x", crc32.ChecksumIEEE(data), c.Sum32(), crc32.Checksum(data, crc32.MakeTable(crc32.Castagnoli)),
            h.Sum32(), f64.Sum64(), h.Sum(nil)))",
       "cbf43926 cbf43926 e3069283 bf9cf968 340d8765a4dda9c2 bf9cf968"},
  });
}

TEST(Crypto, CiphersAndRandomBytes) {
  ExpectOutputs({
      {R"(block, err := aes.NewCipher(make([]byte, 16)); aead, _ := cipher.NewGCM(block); nonce := make([]byte, 12)
          sealed := aead.Seal([]byte("head:"), nonce, make([]byte, 16), nil); opened, openErr := aead.Open(nil, nonce, sealed[5:], nil)
          text := hex.EncodeToString(sealed[5:]); sealed[6] ^= 1; _, tampered := aead.Open(nil, nonce, sealed[5:], nil); _, short := aead.Open(nil, nonce, []byte{1}, nil)
          _, bad := aes.NewCipher([]byte("short")); println(err, string(sealed[:5]), text, len(opened), openErr, tampered, short, bad)
          key, _ := hex.DecodeString("2b7e151628aed2a6abf7158809cf4f3c"); iv, _ := hex.DecodeString("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff")
          plain, _ := hex.DecodeString("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"); out := make([]byte, len(plain))
          ctrBlock, _ := aes.NewCipher(key); stream := cipher.NewCTR(ctrBlock, iv); stream.XORKeyStream(out[:5], plain[:5]); stream.XORKeyStream(out[5:], plain[5:])
          println(hex.EncodeToString(out))
          func() { defer func() { println(recover()) }(); aead.Seal(nil, nonce[:8], nil, nil) }())",
       "<nil> head: 0388dace60b6a392f328c2b971b2fe78ab6e47d42cec13bdf53a67b21257bddf 16 <nil> "
       "cipher: message authentication failed cipher: message authentication failed crypto/aes: invalid key "
       "size 5|"
       "874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff|crypto/cipher: incorrect nonce "
       "length given to GCM"},
      {R"(a, b := make([]byte, 32), make([]byte, 32); n, err := crand.Read(a); crand.Read(b); println(n, err, bytes.Equal(a, b)))",
       "32 <nil> false"},
  });
}

}  // namespace
}  // namespace ostrel::scripts
