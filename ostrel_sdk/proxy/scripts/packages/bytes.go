// Package bytes does for byte slices what strings does for text, and has Buffer. What it cuts out of a slice
// shares the slice's memory, as in the standard package; what it makes anew does not.
package bytes

import (
	"io"
	"strings"
)

func Equal(a, b []byte) bool                { return string(a) == string(b) }
func EqualFold(a, b []byte) bool            { return strings.EqualFold(string(a), string(b)) }
func Compare(a, b []byte) int               { return strings.Compare(string(a), string(b)) }
func Contains(b, part []byte) bool          { return strings.Contains(string(b), string(part)) }
func ContainsAny(b []byte, set string) bool { return strings.ContainsAny(string(b), set) }
func ContainsRune(b []byte, r rune) bool    { return strings.ContainsRune(string(b), r) }
func Count(b, part []byte) int              { return strings.Count(string(b), string(part)) }
func HasPrefix(b, prefix []byte) bool       { return strings.HasPrefix(string(b), string(prefix)) }
func HasSuffix(b, suffix []byte) bool       { return strings.HasSuffix(string(b), string(suffix)) }
func Index(b, part []byte) int              { return strings.Index(string(b), string(part)) }
func IndexRune(b []byte, r rune) int        { return strings.IndexRune(string(b), r) }
func IndexAny(b []byte, set string) int     { return strings.IndexAny(string(b), set) }
func LastIndex(b, part []byte) int          { return strings.LastIndex(string(b), string(part)) }
func LastIndexByte(b []byte, c byte) int    { return strings.LastIndexByte(string(b), c) }
func LastIndexAny(b []byte, set string) int { return strings.LastIndexAny(string(b), set) }

func IndexFunc(b []byte, f func(rune) bool) int     { return strings.IndexFunc(string(b), f) }
func LastIndexFunc(b []byte, f func(rune) bool) int { return strings.LastIndexFunc(string(b), f) }
func ContainsFunc(b []byte, f func(rune) bool) bool { return IndexFunc(b, f) >= 0 }
func Map(mapping func(rune) rune, b []byte) []byte  { return []byte(strings.Map(mapping, string(b))) }
func Runes(b []byte) []rune                         { return []rune(string(b)) }

func Clone(b []byte) []byte {
	if b == nil {
		return nil
	}
	return append([]byte{}, b...)
}
func ToLower(b []byte) []byte               { return []byte(strings.ToLower(string(b))) }
func ToUpper(b []byte) []byte               { return []byte(strings.ToUpper(string(b))) }
func Repeat(b []byte, count int) []byte     { return []byte(strings.Repeat(string(b), count)) }

func Replace(b, old, new []byte, n int) []byte {
	return []byte(strings.Replace(string(b), string(old), string(new), n))
}

func ReplaceAll(b, old, new []byte) []byte { return Replace(b, old, new, -1) }

func Join(parts [][]byte, separator []byte) []byte {
	texts := make([]string, len(parts))
	for i, part := range parts {
		texts[i] = string(part)
	}
	return []byte(strings.Join(texts, string(separator)))
}

// IndexByte looks at no more of b than it has to, so that reading line by line stays linear.
func IndexByte(b []byte, c byte) int {
	for i, x := range b {
		if x == c {
			return i
		}
	}
	return -1
}

// within gives the part of b that trimmed, a text cut out of string(b), stands for.
func within(b []byte, trimmed string, cutFromStart int) []byte {
	return b[cutFromStart : cutFromStart+len(trimmed)]
}

func TrimLeft(b []byte, set string) []byte {
	rest := strings.TrimLeft(string(b), set)
	return within(b, rest, len(b)-len(rest))
}

func TrimRight(b []byte, set string) []byte { return within(b, strings.TrimRight(string(b), set), 0) }

func TrimLeftFunc(b []byte, f func(rune) bool) []byte {
	rest := strings.TrimLeftFunc(string(b), f)
	return within(b, rest, len(b)-len(rest))
}

func TrimRightFunc(b []byte, f func(rune) bool) []byte {
	return within(b, strings.TrimRightFunc(string(b), f), 0)
}

func TrimFunc(b []byte, f func(rune) bool) []byte { return TrimRightFunc(TrimLeftFunc(b, f), f) }
func Trim(b []byte, set string) []byte      { return TrimRight(TrimLeft(b, set), set) }
func TrimSpace(b []byte) []byte             { return Trim(b, " \t\n\v\f\r\u0085\u00a0") }

func TrimPrefix(b, prefix []byte) []byte {
	if HasPrefix(b, prefix) {
		return b[len(prefix):]
	}
	return b
}

func TrimSuffix(b, suffix []byte) []byte {
	if HasSuffix(b, suffix) {
		return b[:len(b)-len(suffix)]
	}
	return b
}

func CutPrefix(b, prefix []byte) (after []byte, found bool) {
	if HasPrefix(b, prefix) {
		return b[len(prefix):], true
	}
	return b, false
}

func CutSuffix(b, suffix []byte) (before []byte, found bool) {
	if HasSuffix(b, suffix) {
		return b[:len(b)-len(suffix)], true
	}
	return b, false
}

func Cut(b, separator []byte) (before, after []byte, found bool) {
	if i := Index(b, separator); i >= 0 {
		return b[:i], b[i+len(separator):], true
	}
	return b, nil, false
}

// sliced gives the pieces of a split of string(b) as parts of b, `gap` bytes apart.
func sliced(b []byte, pieces []string, gap int) [][]byte {
	if pieces == nil {
		return nil
	}
	parts := make([][]byte, len(pieces))
	at := 0
	for i, piece := range pieces {
		parts[i] = b[at : at+len(piece) : at+len(piece)]
		at += len(piece) + gap
	}
	return parts
}

func SplitN(b, separator []byte, n int) [][]byte {
	return sliced(b, strings.SplitN(string(b), string(separator), n), len(separator))
}

func SplitAfterN(b, separator []byte, n int) [][]byte {
	return sliced(b, strings.SplitAfterN(string(b), string(separator), n), 0)
}

func SplitAfter(b, separator []byte) [][]byte { return SplitAfterN(b, separator, -1) }

func Split(b, separator []byte) [][]byte { return SplitN(b, separator, -1) }

func Fields(b []byte) [][]byte { return copies(strings.Fields(string(b))) }

func FieldsFunc(b []byte, f func(rune) bool) [][]byte { return copies(strings.FieldsFunc(string(b), f)) }

func copies(texts []string) [][]byte {
	out := [][]byte{}
	for _, text := range texts {
		out = append(out, []byte(text))
	}
	return out
}

// Buffer is read from its front and written at its end. The zero value is an empty buffer.
type Buffer struct {
	data []byte
	read int
}

func NewBuffer(b []byte) *Buffer       { return &Buffer{data: b} }
func NewBufferString(s string) *Buffer { return &Buffer{data: []byte(s)} }

func (b *Buffer) Bytes() []byte { return b.data[b.read:] }
func (b *Buffer) Len() int      { return len(b.data) - b.read }
func (b *Buffer) Reset()        { b.data, b.read = b.data[:0], 0 }

func (b *Buffer) String() string {
	if b == nil {
		return "<nil>"
	}
	return string(b.data[b.read:])
}

func (b *Buffer) Truncate(n int) {
	if n < 0 || n > b.Len() {
		panic("bytes.Buffer: truncation out of range")
	}
	b.data = b.data[:b.read+n]
}

func (b *Buffer) Write(p []byte) (int, error) {
	b.data = append(b.data, p...)
	return len(p), nil
}

func (b *Buffer) WriteString(s string) (int, error) { return b.Write([]byte(s)) }
func (b *Buffer) WriteRune(r rune) (int, error)     { return b.WriteString(string(r)) }

func (b *Buffer) WriteByte(c byte) error {
	b.data = append(b.data, c)
	return nil
}

func (b *Buffer) Read(p []byte) (int, error) {
	if b.Len() == 0 {
		b.Reset()
		if len(p) == 0 {
			return 0, nil
		}
		return 0, io.EOF
	}
	n := copy(p, b.data[b.read:])
	b.read += n
	return n, nil
}

func (b *Buffer) Next(n int) []byte {
	n = min(max(n, 0), b.Len())
	b.read += n
	return b.data[b.read-n : b.read]
}

func (b *Buffer) ReadByte() (byte, error) {
	if b.Len() == 0 {
		return 0, io.EOF
	}
	return b.Next(1)[0], nil
}

// ReadString gives the text up to and with the delimiter, or all that is left and io.EOF.
func (b *Buffer) ReadString(delimiter byte) (string, error) {
	if i := IndexByte(b.Bytes(), delimiter); i >= 0 {
		return string(b.Next(i + 1)), nil
	}
	return string(b.Next(b.Len())), io.EOF
}

func (b *Buffer) ReadFrom(r io.Reader) (int64, error) {
	data, err := io.ReadAll(r)
	b.Write(data)
	return int64(len(data)), err
}

func (b *Buffer) WriteTo(w io.Writer) (int64, error) {
	n, err := w.Write(b.Bytes())
	b.read += n
	return int64(n), err
}

type Reader struct{ *strings.Reader }

func NewReader(b []byte) *Reader { return &Reader{strings.NewReader(string(b))} }
