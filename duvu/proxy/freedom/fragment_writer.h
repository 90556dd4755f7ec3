// Cuts chosen writes, or the TLS hello, into pieces of random size with pauses between them, so that a censor
// who looks at single packets or records does not see the server's name. Each buffer counts as one write.
#pragma once

#include "duvu/common/buf/io.h"
#include "duvu/proxy/freedom/config.pb.h"

namespace duvu::proxy::freedom {

Result<> CheckFragment(const Fragment& fragment);

class FragmentWriter final : public buf::Writer {
 public:
  // The settings have passed CheckFragment.
  FragmentWriter(const Fragment& fragment, buf::Writer& out) : fragment_(fragment), out_(out) {}

  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override;

 private:
  bool CutsHello() const { return fragment_.packets_from() == 0 && fragment_.packets_to() == 1; }
  bool Selects(uint64_t write) const;
  size_t NextPieceSize(size_t most) const;
  Task<Result<>> WriteThenPause(ByteView piece);
  Task<Result<>> WritePieces(ByteView bytes);
  Task<Result<>> WriteHello(ByteView bytes);

  const Fragment& fragment_;
  buf::Writer& out_;
  uint64_t count_ = 0;
};

}  // namespace duvu::proxy::freedom
