// For a datagram link whose target address was replaced: the outbound sees the replacement, and its answers
// go back under the address that the client used. Each shares the ownership of what it wraps.
#pragma once

#include <memory>

#include "duvu/common/buf/io.h"

namespace duvu::buf {

class EndpointOverrideReader final : public Reader {
 public:
  EndpointOverrideReader(std::shared_ptr<Reader> inner, net::Address dest, net::Address original_dest)
      : inner_(std::move(inner)), dest_(std::move(dest)), original_dest_(std::move(original_dest)) {}

  Task<Result<MultiBuffer>> ReadMultiBuffer() override;
  bool IsTimeoutReader() const override { return inner_->IsTimeoutReader(); }
  void Interrupt() override { inner_->Interrupt(); }

 private:
  std::shared_ptr<Reader> inner_;
  net::Address dest_, original_dest_;
};

class EndpointOverrideWriter final : public Writer {
 public:
  EndpointOverrideWriter(std::shared_ptr<Writer> inner, net::Address dest, net::Address original_dest)
      : inner_(std::move(inner)), dest_(std::move(dest)), original_dest_(std::move(original_dest)) {}

  Task<Result<>> WriteMultiBuffer(MultiBuffer data) override;
  void Close() override { inner_->Close(); }
  void Interrupt() override { inner_->Interrupt(); }

 private:
  std::shared_ptr<Writer> inner_;
  net::Address dest_, original_dest_;
};

}  // namespace duvu::buf
