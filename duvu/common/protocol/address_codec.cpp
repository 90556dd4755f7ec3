#include "duvu/common/protocol/address_codec.h"

#include <algorithm>

#include "duvu/common/text/strings.h"

namespace duvu::protocol {
namespace {

constexpr size_t kPortSize = 2;

size_t TypeOffset(const AddressCodec& codec) { return codec.PortFirst ? kPortSize : 0; }

// The size of the whole field, or a lower bound while `start` is too short to tell.
Result<size_t> FieldSize(const AddressCodec& codec, ByteView start) {
  const size_t at = TypeOffset(codec);
  if (start.size() <= at) return at + 1;
  const uint8_t type = start[at] & codec.TypeMask;
  if (type == codec.IPv4) return 1 + 4 + kPortSize;
  if (type == codec.IPv6) return 1 + 16 + kPortSize;
  if (type != codec.Domain) return Fail("unknown address type: ", type);
  return start.size() <= at + 1 ? at + 2 : 2 + start[at + 1] + kPortSize;
}

}  // namespace

Result<net::Address> AddressFromWire(std::string_view text) {
  if (!text.empty() && (text.front() == '[' || IsDigit(text.front()))) {
    if (net::Address address = net::ParseAddress(text); address.IsIP()) return address;
  }
  const auto allowed = [](char c) { return IsLetterOrDigit(c) || c == '-' || c == '.' || c == '_'; };
  if (text.empty() || !std::ranges::all_of(text, allowed)) return Fail("invalid domain name: ", text);
  return net::DomainAddress(text);
}

Task<Result<net::Destination>> AddressCodec::Read(buf::BufferedReader& in, net::Network network,
                                                  Bytes* raw) const {
  std::array<uint8_t, kMaxSize> storage;
  ByteSpan field;
  for (;;) {
    const size_t size = CO_TRY(FieldSize(*this, field));
    if (size == field.size()) break;
    CO_TRY(co_await in.Fill(size));
    field = ByteSpan(storage).first(size);
    in.Held().Copy(field);
  }
  in.Held().Advance(field.size());
  if (raw) Append(*raw, field);
  ByteView bytes = field;
  co_return Parse(bytes, network);
}

Result<net::Destination> AddressCodec::Parse(ByteView& bytes, net::Network network) const {
  const size_t size = TRY(FieldSize(*this, bytes));
  if (size > bytes.size()) return bytes.empty() ? ErrEOF : ErrUnexpectedEOF;

  const ByteView typed = bytes.subspan(TypeOffset(*this), size - kPortSize);
  net::Destination destination{.Network = network};
  destination.Port = LoadBigEndian<uint16_t>(PortFirst ? bytes : bytes.subspan(typed.size()));
  if ((typed[0] & TypeMask) == Domain) {
    destination.Address = TRY(AddressFromWire(AsText(typed.subspan(2))));
  } else {
    destination.Address = *net::IPAddress(typed.subspan(1));
  }
  bytes = bytes.subspan(size);
  return destination;
}

Result<net::Destination> AddressCodec::Parse(buf::Buffer& buffer, net::Network network) const {
  ByteView rest = buffer.Bytes();
  auto destination = Parse(rest, network);
  buffer.Advance(buffer.Len() - rest.size());
  return destination;
}

Result<> AddressCodec::Write(Bytes& out, const net::Destination& destination) const {
  const net::Address& address = destination.Address;
  if (address.IsDomain() && address.Domain().size() > 255) {
    return Fail("Super long domain is not supported: ", address);
  }
  if (PortFirst) Append(out, BigEndian(destination.Port));
  if (address.IsDomain()) {
    out.insert(out.end(), {Domain, static_cast<uint8_t>(address.Domain().size())});
    Append(out, AsBytes(address.Domain()));
  } else {
    out.push_back(address.IsIPv4() ? IPv4 : IPv6);
    Append(out, address.IP());
  }
  if (!PortFirst) Append(out, BigEndian(destination.Port));
  return {};
}

Result<> AddressCodec::Write(buf::Buffer& out, const net::Destination& destination) const {
  Bytes field;
  field.reserve(kMaxSize);
  TRY(Write(field, destination));
  if (field.size() > out.Room().size()) return Fail("buffer full");
  out.Write(field);
  return {};
}

}  // namespace duvu::protocol
