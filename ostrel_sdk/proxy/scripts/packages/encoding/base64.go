// Package base64 encodes bytes in 64 printable characters, with or without padding.
package base64

import "strconv"

const (
	StdPadding rune = '='
	NoPadding  rune = -1
)

type Encoding struct {
	digits  string
	values  [256]int16 // -1 for a byte that is no digit
	padding rune
}

func NewEncoding(encoder string) *Encoding {
	if len(encoder) != 64 {
		panic("encoding alphabet is not 64-bytes long")
	}
	e := &Encoding{digits: encoder, padding: StdPadding}
	for i := range e.values {
		e.values[i] = -1
	}
	for i := 0; i < 64; i++ {
		e.values[encoder[i]] = int16(i)
	}
	return e
}

func (e Encoding) WithPadding(padding rune) *Encoding {
	e.padding = padding
	return &e
}

var (
	StdEncoding    = NewEncoding("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
	URLEncoding    = NewEncoding("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_")
	RawStdEncoding = StdEncoding.WithPadding(NoPadding)
	RawURLEncoding = URLEncoding.WithPadding(NoPadding)
)

type CorruptInputError int64

func (e CorruptInputError) Error() string {
	return "illegal base64 data at input byte " + strconv.FormatInt(int64(e), 10)
}

func (e *Encoding) EncodedLen(n int) int {
	if e.padding == NoPadding {
		return n/3*4 + (n%3*8+5)/6
	}
	return (n + 2) / 3 * 4
}

func (e *Encoding) DecodedLen(n int) int {
	if e.padding == NoPadding {
		return n/4*3 + n%4*6/8
	}
	return n / 4 * 3
}

func (e *Encoding) Encode(dst, src []byte) { copy(dst, e.AppendEncode(nil, src)) }

func (e *Encoding) EncodeToString(src []byte) string { return string(e.AppendEncode(nil, src)) }

func (e *Encoding) AppendEncode(dst, src []byte) []byte {
	for i := 0; i < len(src); i += 3 {
		n := min(3, len(src)-i)
		group := uint(src[i]) << 16
		if n > 1 {
			group |= uint(src[i+1]) << 8
		}
		if n > 2 {
			group |= uint(src[i+2])
		}
		for j := 0; j < 4; j++ {
			if j <= n {
				dst = append(dst, e.digits[group>>(18-6*j)&63])
			} else if e.padding != NoPadding {
				dst = append(dst, byte(e.padding))
			}
		}
	}
	return dst
}

func (e *Encoding) DecodeString(s string) ([]byte, error) { return e.AppendDecode(nil, []byte(s)) }

func (e *Encoding) Decode(dst, src []byte) (int, error) {
	out, err := e.AppendDecode(nil, src)
	return copy(dst, out), err
}

func isNewline(c byte) bool { return c == '\n' || c == '\r' }

// AppendDecode skips line breaks anywhere, as the standard package does, and gives what it decoded before
// an error along with the error.
func (e *Encoding) AppendDecode(dst, src []byte) ([]byte, error) {
	var quantum [4]byte
	j := 0
	for i := 0; i < len(src); i++ {
		c := src[i]
		if isNewline(c) {
			continue
		}
		if e.padding != NoPadding && rune(c) == e.padding {
			if j < 2 {
				return dst, CorruptInputError(i)
			}
			if j == 2 {
				for i++; i < len(src) && isNewline(src[i]); i++ {
				}
				if i == len(src) {
					return dst, CorruptInputError(len(src))
				}
				if rune(src[i]) != e.padding {
					return dst, CorruptInputError(i - 1)
				}
			}
			for i++; i < len(src) && isNewline(src[i]); i++ {
			}
			if i < len(src) {
				return dst, CorruptInputError(i)
			}
			return flush(dst, quantum, j), nil
		}
		value := e.values[c]
		if value < 0 {
			return dst, CorruptInputError(i)
		}
		quantum[j], j = byte(value), j+1
		if j == 4 {
			dst, j = flush(dst, quantum, 4), 0
		}
	}
	if j == 1 || (j > 0 && e.padding != NoPadding) {
		return dst, CorruptInputError(len(src) - j)
	}
	return flush(dst, quantum, j), nil
}

// flush appends the bytes of the first j digits of a quantum.
func flush(dst []byte, q [4]byte, j int) []byte {
	if j >= 2 {
		dst = append(dst, q[0]<<2|q[1]>>4)
	}
	if j >= 3 {
		dst = append(dst, q[1]<<4|q[2]>>2)
	}
	if j == 4 {
		dst = append(dst, q[2]<<6|q[3])
	}
	return dst
}
