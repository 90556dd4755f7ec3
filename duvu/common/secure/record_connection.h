// TLS by OpenSSL, which never touches the network: it takes from one list of buffers exactly the record that
// it is asked to decrypt, and adds what it sends to another. For this folder only.
//
// A large write is sealed on the compute thread, record after record, while the loop sends those that are
// done. The thread holds the SSL object meanwhile, so reads, and anything else that would touch it, wait
// until the job is over; the handshake and small writes stay on the loop.
#pragma once

#include "duvu/common/async/mutex.h"
#include "duvu/common/secure/connection.h"
#include "duvu/common/secure/context.h"

namespace duvu::secure {

class RecordConnection final : public Connection {
 public:
  static RecordConnection& Of(const SSL* ssl) {
    return *static_cast<RecordConnection*>(SSL_get_app_data(ssl));
  }

  RecordConnection(net::ConnectionPtr inner, std::shared_ptr<Context> context, SslPtr ssl,
                   std::string expected_name = {});
  ~RecordConnection() override { Close(); }

  Task<Result<>> Handshake() override;
  ConnectionState State() const override;
  std::vector<Bytes> PeerCertificates() const override;

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override;
  Task<Result<>> CloseWrite() override;
  void Close() override;
  void CloseAfter(ByteView last_bytes) override;
  void Interrupt() override;
  // Its large writes do. Reads do not, but a copy from it that writes behind measured no slower.
  bool WorksBesideLoop() const override { return !direct_writes_; }

  void PrepareDirectCopy() override { record_by_record_ = true; }
  void AbandonDirectCopy() override { record_by_record_ = false; }
  void SwitchReadsToDirect() override;
  void SwitchWritesToDirect() override { direct_writes_ = true; }

  // For OpenSSL's callbacks: the name that a client verifies, and why the handshake is about to fail.
  const std::string& ExpectedName() const { return expected_name_; }
  void Refuse(Error reason) { failure_ = std::move(reason); }

 private:
  struct Sealing;

  static const BIO_METHOD* BufferMethod();

  Task<Result<>> Receive();
  Task<Result<>> Flush();
  buf::MultiBuffer Decrypt();
  Result<> Encrypt(buf::MultiBuffer data);
  bool WorthSealingApart(const buf::MultiBuffer& data) const;
  Task<Result<>> WriteSealedApart(buf::MultiBuffer data);
  Task<Result<>> SealedApart();
  bool InsideRecord() const;
  Error Break(std::string_view activity, Error reported = openssl::LastError());

  std::shared_ptr<Context> context_;
  SslPtr ssl_;
  std::string expected_name_;
  buf::MultiBuffer incoming_;
  buf::MultiBuffer outgoing_;
  Mutex handshaking_;
  Mutex writing_;
  // From the start of a write sealed on the compute thread until the loop has seen that job end.
  std::shared_ptr<Sealing> sealing_;

  // Ends both directions for good.
  std::optional<Error> failure_;
  bool established_ = false;
  bool peer_finished_ = false;
  // Whether all that was sent so far has left whole.
  bool flushed_ = true;
  bool record_by_record_ = false;
  bool direct_reads_ = false;
  bool direct_writes_ = false;
};

}  // namespace duvu::secure
