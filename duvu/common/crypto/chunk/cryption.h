// A reader and a writer that run all their bytes through a stream cipher, in place.
#pragma once

#include "duvu/common/buf/io.h"
#include "duvu/common/crypto/aes.h"

namespace duvu::crypto {

// It deciphers whole buffers, so everything that `inner` still has to give must be of this stream.
class CryptionReader final : public buf::Reader {
 public:
  CryptionReader(StreamCipher stream, buf::Reader& inner) : stream_(std::move(stream)), inner_(inner) {}

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override {
    buf::MultiBuffer data = CO_TRY(co_await inner_.ReadMultiBuffer());
    for (buf::Buffer& buffer : data) stream_.XorKeyStream(buffer.Bytes());
    co_return data;
  }

 private:
  StreamCipher stream_;
  buf::Reader& inner_;
};

class CryptionWriter final : public buf::Writer {
 public:
  CryptionWriter(StreamCipher stream, buf::Writer& inner) : stream_(std::move(stream)), inner_(inner) {}

  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override {
    for (buf::Buffer& buffer : data) stream_.XorKeyStream(buffer.Bytes());
    return inner_.WriteMultiBuffer(std::move(data));
  }

 private:
  StreamCipher stream_;
  buf::Writer& inner_;
};

}  // namespace duvu::crypto
