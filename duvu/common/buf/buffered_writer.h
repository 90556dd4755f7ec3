// Holds writes back at first, so that a header and its first payload leave together. After SetBuffered(false)
// every write passes straight through. For streams only.
#pragma once

#include "duvu/common/async/mutex.h"
#include "duvu/common/buf/io.h"

namespace duvu::buf {

class BufferedWriter final : public Writer {
 public:
  explicit BufferedWriter(Writer& inner) : inner_(inner) {}

  // While buffering, only full buffers are passed on.
  Task<Result<>> WriteMultiBuffer(MultiBuffer data) override;
  Task<Result<>> Flush();
  Task<Result<>> SetBuffered(bool buffered);

  // What is still held is not sent: flush first.
  void Close() override { inner_.Close(); }
  void Interrupt() override { inner_.Interrupt(); }

 private:
  Task<Result<>> Pass(MultiBuffer data);

  Writer& inner_;
  MultiBuffer held_;
  bool buffered_ = true;
  Mutex writing_;
};

}  // namespace duvu::buf
