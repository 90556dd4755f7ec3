// Package net makes TCP connections, and reads and writes IP addresses and networks.
package net

import (
	"context"
	"errors"
	"internal/native"
	"internal/stream"
	"io"
	"strconv"
	"strings"
	"time"
)

var ErrClosed = stream.ErrClosed

type Error interface {
	error
	Timeout() bool
	Temporary() bool
}

type OpError struct {
	Op, Net string
	Err     error
}

func (e *OpError) Error() string   { return e.Op + " " + e.Net + ": " + e.Err.Error() }
func (e *OpError) Unwrap() error   { return e.Err }
func (e *OpError) Timeout() bool   { return stream.IsTimeout(e.Err) }
func (e *OpError) Temporary() bool { return e.Timeout() }

func failure(op string, err error) error {
	if err == nil || err == io.EOF {
		return err
	}
	return &OpError{op, "tcp", err}
}

// A deadline of a Conn holds for the calls that start after it was set.
type Conn interface {
	io.ReadCloser
	io.Writer
	SetDeadline(t time.Time) error
	SetReadDeadline(t time.Time) error
	SetWriteDeadline(t time.Time) error
}

type conn struct {
	*stream.Stream
	readBy, writeBy time.Time
}

func until(ctx context.Context, deadline time.Time) (context.Context, context.CancelFunc) {
	if deadline.IsZero() {
		return ctx, func() {}
	}
	return context.WithDeadline(ctx, deadline)
}

func (c *conn) Read(p []byte) (int, error) {
	ctx, cancel := until(context.Background(), c.readBy)
	defer cancel()
	n, err := c.Stream.Read(ctx, p)
	return n, failure("read", err)
}

func (c *conn) Write(p []byte) (int, error) {
	ctx, cancel := until(context.Background(), c.writeBy)
	defer cancel()
	n, err := c.Stream.Write(ctx, p)
	return n, failure("write", err)
}

func (c *conn) SetDeadline(t time.Time) error      { c.readBy, c.writeBy = t, t; return nil }
func (c *conn) SetReadDeadline(t time.Time) error  { c.readBy = t; return nil }
func (c *conn) SetWriteDeadline(t time.Time) error { c.writeBy = t; return nil }

type Dialer struct {
	Timeout   time.Duration
	Deadline  time.Time
	KeepAlive time.Duration // Without effect.
}

func (d *Dialer) DialContext(ctx context.Context, network, address string) (Conn, error) {
	if network != "tcp" && network != "tcp4" && network != "tcp6" {
		return nil, &OpError{"dial", network, errors.New("scripts can only dial TCP")}
	}
	ctx, cancel := stream.Limit(ctx, d.Timeout)
	defer cancel()
	ctx, cancel = until(ctx, d.Deadline)
	defer cancel()
	s, _, err := stream.Open(ctx, native.Request{Action: native.Dial, Target: address})
	if err != nil {
		return nil, failure("dial", err)
	}
	return &conn{Stream: s}, nil
}

func (d *Dialer) Dial(network, address string) (Conn, error) {
	return d.DialContext(context.Background(), network, address)
}

func DialTimeout(network, address string, timeout time.Duration) (Conn, error) {
	return (&Dialer{Timeout: timeout}).Dial(network, address)
}

func Dial(network, address string) (Conn, error) { return DialTimeout(network, address, 0) }

func JoinHostPort(host, port string) string {
	if strings.Contains(host, ":") {
		host = "[" + host + "]"
	}
	return host + ":" + port
}

func SplitHostPort(address string) (host, port string, err error) {
	colon := strings.LastIndex(address, ":")
	if colon < 0 || strings.HasSuffix(address, "]") {
		return "", "", errors.New("address " + address + ": missing port in address")
	}
	host, port = address[:colon], address[colon+1:]
	if strings.HasPrefix(host, "[") && strings.HasSuffix(host, "]") {
		return host[1 : len(host)-1], port, nil
	} else if strings.Contains(host, ":") {
		return "", "", errors.New("address " + address + ": too many colons in address")
	}
	return host, port, nil
}

const (
	IPv4len = 4
	IPv6len = 16
)

// IP holds 4 or 16 bytes; ParseIP and IPv4 give 16, with IPv4 addresses in their IPv6 form.
type IP []byte

type IPMask []byte

type IPNet struct {
	IP   IP
	Mask IPMask
}

type ParseError struct{ Type, Text string }

func (e *ParseError) Error() string { return "invalid " + e.Type + ": " + e.Text }

var v4InV6Prefix = []byte{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff}

func IPv4(a, b, c, d byte) IP { return append(append(IP{}, v4InV6Prefix...), a, b, c, d) }

func ParseIP(s string) IP {
	if strings.Contains(s, ":") {
		return parseIPv6(s)
	}
	if four := parseIPv4(s); four != nil {
		return IPv4(four[0], four[1], four[2], four[3])
	}
	return nil
}

// parseIPv4 takes four decimal numbers up to 255, without leading zeros.
func parseIPv4(s string) []byte {
	fields := strings.Split(s, ".")
	if len(fields) != 4 {
		return nil
	}
	out := make([]byte, 4)
	for i, field := range fields {
		n, err := strconv.Atoi(field)
		if err != nil || n < 0 || n > 255 || len(field) > 1 && field[0] == '0' || field[0] == '+' {
			return nil
		}
		out[i] = byte(n)
	}
	return out
}

func hexDigit(c byte) int {
	switch {
	case '0' <= c && c <= '9':
		return int(c - '0')
	case 'a' <= c|0x20 && c|0x20 <= 'f':
		return int(c|0x20-'a') + 10
	}
	return -1
}

// parseIPv6 takes groups of up to four hexadecimal digits, at most one "::" for a run of zero groups, and an
// IPv4 address in place of the last two groups.
func parseIPv6(s string) IP {
	ip, gap, i := make(IP, IPv6len), -1, 0
	if strings.HasPrefix(s, "::") {
		gap, s = 0, s[2:]
	}
	for s != "" && i < IPv6len {
		n, length := 0, 0
		for length < len(s) && length <= 4 && hexDigit(s[length]) >= 0 {
			n, length = n*16+hexDigit(s[length]), length+1
		}
		if length < len(s) && s[length] == '.' {
			four := parseIPv4(s)
			if four == nil || i > IPv6len-4 {
				return nil
			}
			copy(ip[i:], four)
			i, s = i+4, ""
			break
		}
		if length == 0 || length > 4 {
			return nil
		}
		ip[i], ip[i+1], i, s = byte(n>>8), byte(n), i+2, s[length:]
		if s == "" {
			break
		}
		if s[0] != ':' || len(s) == 1 {
			return nil
		}
		if s = s[1:]; s[0] == ':' {
			if gap >= 0 {
				return nil
			}
			gap, s = i, s[1:]
		}
	}
	if s != "" || i < IPv6len && gap < 0 || i == IPv6len && gap >= 0 {
		return nil
	}
	if gap >= 0 {
		shift := IPv6len - i
		copy(ip[gap+shift:], ip[gap:i])
		for j := gap; j < gap+shift; j++ {
			ip[j] = 0
		}
	}
	return ip
}

func (ip IP) To4() IP {
	if len(ip) == IPv4len {
		return ip
	}
	if len(ip) == IPv6len && string(ip[:12]) == string(v4InV6Prefix) {
		return ip[12:16]
	}
	return nil
}

func (ip IP) To16() IP {
	if len(ip) == IPv4len {
		return IPv4(ip[0], ip[1], ip[2], ip[3])
	}
	if len(ip) == IPv6len {
		return ip
	}
	return nil
}

func (ip IP) Equal(x IP) bool {
	a, b := ip.To16(), x.To16()
	return a != nil && b != nil && string(a) == string(b)
}

func (ip IP) IsLoopback() bool {
	if four := ip.To4(); four != nil {
		return four[0] == 127
	}
	return ip.Equal(ParseIP("::1"))
}

func (ip IP) IsUnspecified() bool { return ip.Equal(IPv4(0, 0, 0, 0)) || ip.Equal(make(IP, IPv6len)) }

// String writes dotted decimals for an IPv4 address, and otherwise groups in hexadecimal with the first
// longest run of two or more zero groups as "::".
func (ip IP) String() string {
	if len(ip) == 0 {
		return "<nil>"
	}
	if four := ip.To4(); four != nil {
		return strconv.Itoa(int(four[0])) + "." + strconv.Itoa(int(four[1])) + "." + strconv.Itoa(int(four[2])) +
			"." + strconv.Itoa(int(four[3]))
	}
	if len(ip) != IPv6len {
		return "?" + hexText(ip)
	}
	runStart, runLength := -1, 1
	for i := 0; i < IPv6len; i += 2 {
		j := i
		for j < IPv6len && ip[j] == 0 && ip[j+1] == 0 {
			j += 2
		}
		if (j-i)/2 > runLength {
			runStart, runLength = i, (j-i)/2
		}
		i = max(i, j-2)
	}
	var b strings.Builder
	for i := 0; i < IPv6len; i += 2 {
		if i == runStart {
			b.WriteString("::")
			i += 2*runLength - 2
			continue
		}
		if b.Len() > 0 && !strings.HasSuffix(b.String(), ":") {
			b.WriteByte(':')
		}
		b.WriteString(strconv.FormatInt(int64(ip[i])<<8|int64(ip[i+1]), 16))
	}
	return b.String()
}

func hexText(b []byte) string {
	var out strings.Builder
	for _, c := range b {
		out.WriteString(strconv.FormatInt(int64(c)+256, 16)[1:])
	}
	return out.String()
}

// Mask gives ip with the mask applied, or nil where their lengths do not fit.
func (ip IP) Mask(mask IPMask) IP {
	if len(mask) == IPv6len && len(ip) == IPv4len && string(mask[:12]) == string(make([]byte, 12)) {
		mask = mask[12:]
	}
	if len(mask) == IPv4len && len(ip) == IPv6len {
		ip = ip.To4()
	}
	if ip == nil || len(ip) != len(mask) {
		return nil
	}
	out := make(IP, len(ip))
	for i := range ip {
		out[i] = ip[i] & mask[i]
	}
	return out
}

func CIDRMask(ones, bits int) IPMask {
	if bits != 8*IPv4len && bits != 8*IPv6len || ones < 0 || ones > bits {
		return nil
	}
	mask := make(IPMask, bits/8)
	for i := range mask {
		taken := min(max(ones-8*i, 0), 8)
		mask[i] = byte(0xff << (8 - taken))
	}
	return mask
}

// Size gives the leading ones of a canonical mask and its bits; 0, 0 for any other.
func (m IPMask) Size() (ones, bits int) {
	for _, c := range m {
		for c&0x80 != 0 {
			ones, c = ones+1, c<<1
		}
		if c != 0 {
			return 0, 0
		}
	}
	if string(CIDRMask(ones, 8*len(m))) != string(m) {
		return 0, 0
	}
	return ones, 8 * len(m)
}

func (m IPMask) String() string {
	if len(m) == 0 {
		return "<nil>"
	}
	return hexText(m)
}

func (n *IPNet) Contains(ip IP) bool {
	network, mask := n.IP, n.Mask
	if four := network.To4(); four != nil {
		network = four
	}
	if four := ip.To4(); four != nil {
		ip = four
	}
	if len(mask) == IPv6len && len(network) == IPv4len {
		mask = mask[12:]
	}
	if len(ip) != len(network) || len(mask) != len(network) {
		return false
	}
	for i := range ip {
		if network[i]&mask[i] != ip[i]&mask[i] {
			return false
		}
	}
	return true
}

func (n *IPNet) Network() string { return "ip+net" }

func (n *IPNet) String() string {
	if n == nil {
		return "<nil>"
	}
	if ones, bits := n.Mask.Size(); bits != 0 {
		return n.IP.String() + "/" + strconv.Itoa(ones)
	}
	return n.IP.String() + "/" + n.Mask.String()
}

// ParseCIDR reads "address/length", and gives the address and the network that it lies in.
func ParseCIDR(s string) (IP, *IPNet, error) {
	address, length, found := strings.Cut(s, "/")
	ip, bits := ParseIP(address), 8*IPv6len
	if four := parseIPv4(address); four != nil {
		bits = 8 * IPv4len
	}
	ones, err := strconv.Atoi(length)
	if !found || ip == nil || err != nil || ones < 0 || ones > bits || length[0] == '+' ||
		len(length) > 1 && length[0] == '0' {
		return nil, nil, &ParseError{"CIDR address", s}
	}
	mask := CIDRMask(ones, bits)
	return ip, &IPNet{IP: ip.Mask(mask), Mask: mask}, nil
}
