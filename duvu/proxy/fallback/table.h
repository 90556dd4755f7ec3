// Chooses where a connection goes that does not speak an inbound's protocol: by its TLS server name, then by
// its ALPN protocol, then by the path of its HTTP request. The empty key is the default of each.
#pragma once

#include <map>

#include "duvu/common/bytes/bytes.h"
#include "duvu/common/log/log.h"

namespace duvu::proxy::fallback {

struct Fallback {
  std::string Name, Alpn, Path;
  // The network of Dest: "tcp" or "unix".
  std::string Type, Dest;
  // The version of the PROXY header to send first; 0 for none.
  uint64_t Xver = 0;
};

class Table {
 public:
  // How many of a connection's first bytes Find looks at.
  static constexpr size_t kBytesExamined = 64;

  Table() = default;
  // Of several with the same keys, the last counts.
  explicit Table(const std::vector<Fallback>& fallbacks);

  // From the Fallback records of either protocol.
  template <class Records>
  static Table FromRecords(const Records& records) {
    std::vector<Fallback> fallbacks;
    for (const auto& record : records) {
      fallbacks.push_back(
          {record.name(), record.alpn(), record.path(), record.type(), record.dest(), record.xver()});
    }
    return Table(fallbacks);
  }

  bool IsEmpty() const { return names_.empty(); }
  Result<const Fallback*> Find(std::string_view server_name, std::string_view alpn, ByteView first,
                               log::SessionID session = {}) const;

 private:
  using Paths = std::map<std::string, Fallback, std::less<>>;
  using Protocols = std::map<std::string, Paths, std::less<>>;

  const Protocols* FindName(std::string_view server_name) const;

  // With all that each entry inherits from the defaults filled in.
  std::map<std::string, Protocols, std::less<>> names_;
};

}  // namespace duvu::proxy::fallback
