// Package strings changes the case of ASCII letters only.
package strings

import (
	"io"
	"unicode/utf8"
)

const spaces = " \t\n\v\f\r\u0085\u00a0"

func HasPrefix(s, prefix string) bool { return len(s) >= len(prefix) && s[:len(prefix)] == prefix }
func HasSuffix(s, suffix string) bool { return len(s) >= len(suffix) && s[len(s)-len(suffix):] == suffix }

func Index(s, part string) int {
	for i := 0; i+len(part) <= len(s); i++ {
		if s[i:i+len(part)] == part {
			return i
		}
	}
	return -1
}

func LastIndex(s, part string) int {
	for i := len(s) - len(part); i >= 0; i-- {
		if s[i:i+len(part)] == part {
			return i
		}
	}
	return -1
}

func IndexFunc(s string, f func(rune) bool) int {
	for i, r := range s {
		if f(r) {
			return i
		}
	}
	return -1
}

func among(set string) func(rune) bool { return func(r rune) bool { return ContainsRune(set, r) } }

func IndexRune(s string, r rune) int     { return Index(s, string(r)) }

func IndexByte(s string, c byte) int {
	for i := 0; i < len(s); i++ {
		if s[i] == c {
			return i
		}
	}
	return -1
}
func IndexAny(s, set string) int         { return IndexFunc(s, among(set)) }
func Contains(s, part string) bool       { return Index(s, part) >= 0 }
func ContainsRune(s string, r rune) bool { return IndexRune(s, r) >= 0 }
func ContainsAny(s, set string) bool     { return IndexAny(s, set) >= 0 }
func EqualFold(a, b string) bool         { return ToLower(a) == ToLower(b) }
func Count(s, part string) int           { return len(around(s, part, -1)) - 1 }

func Compare(a, b string) int {
	if a < b {
		return -1
	} else if a > b {
		return 1
	}
	return 0
}

func Cut(s, separator string) (before, after string, found bool) {
	if i := Index(s, separator); i >= 0 {
		return s[:i], s[i+len(separator):], true
	}
	return s, "", false
}

// around gives the pieces around at most n separators. The empty one stands between characters and at both ends.
func around(s, separator string, n int) (pieces []string) {
	if separator == "" {
		start := 0
		for i := range s + " " {
			if len(pieces) == n {
				break
			}
			pieces, start = append(pieces, s[start:i]), i
		}
		return append(pieces, s[start:])
	}
	for len(pieces) != n {
		before, after, found := Cut(s, separator)
		if !found {
			break
		}
		pieces, s = append(pieces, before), after
	}
	return append(pieces, s)
}

func Split(s, separator string) []string { return SplitN(s, separator, -1) }

func SplitN(s, separator string, n int) []string {
	if n == 0 {
		return nil
	}
	if separator != "" {
		return around(s, separator, n-1)
	}
	pieces := around(s, "", n)[1:]
	if last := len(pieces) - 1; pieces[last] == "" {
		return pieces[:last]
	}
	return pieces
}

func SplitAfter(s, separator string) []string { return SplitAfterN(s, separator, -1) }

func SplitAfterN(s, separator string, n int) []string {
	pieces := SplitN(s, separator, n)
	for i := range len(pieces) - 1 {
		pieces[i] += separator
	}
	return pieces
}

func Fields(s string) []string { return FieldsFunc(s, among(spaces)) }

func FieldsFunc(s string, separates func(rune) bool) []string {
	fields := []string{}
	start := -1
	for i, r := range s {
		if gap := separates(r); gap && start >= 0 {
			fields, start = append(fields, s[start:i]), -1
		} else if !gap && start < 0 {
			start = i
		}
	}
	if start >= 0 {
		fields = append(fields, s[start:])
	}
	return fields
}

// Join works by halves, so that no text is copied once for every part.
func Join(parts []string, separator string) string {
	switch len(parts) {
	case 0:
		return ""
	case 1:
		return parts[0]
	}
	half := len(parts) / 2
	return Join(parts[:half], separator) + separator + Join(parts[half:], separator)
}

func Repeat(s string, count int) string {
	if count < 0 {
		panic("strings: negative Repeat count")
	} else if count == 0 {
		return ""
	}
	half := Repeat(s, count/2)
	return half + half + s[:len(s)*(count%2)]
}

func Replace(s, old, new string, n int) string { return Join(around(s, old, n), new) }
func ReplaceAll(s, old, new string) string     { return Replace(s, old, new, -1) }

func shift(s string, first, to byte) string {
	text := []byte(s)
	for i, c := range text {
		if c-first < 26 {
			text[i] = c - first + to
		}
	}
	return string(text)
}

func ToLower(s string) string { return shift(s, 'A', 'a') }
func ToUpper(s string) string { return shift(s, 'a', 'A') }

func TrimLeft(s, set string) string  { return TrimLeftFunc(s, among(set)) }
func TrimRight(s, set string) string { return TrimRightFunc(s, among(set)) }

func TrimLeftFunc(s string, f func(rune) bool) string {
	if i := IndexFunc(s, func(r rune) bool { return !f(r) }); i >= 0 {
		return s[i:]
	}
	return ""
}

func TrimRightFunc(s string, f func(rune) bool) string {
	for s != "" {
		r, width := utf8.DecodeLastRuneInString(s)
		if !f(r) {
			break
		}
		s = s[:len(s)-width]
	}
	return s
}

func TrimFunc(s string, f func(rune) bool) string { return TrimRightFunc(TrimLeftFunc(s, f), f) }
func Trim(s, set string) string                   { return TrimRight(TrimLeft(s, set), set) }
func TrimSpace(s string) string                   { return Trim(s, spaces) }

func TrimPrefix(s, prefix string) string {
	if HasPrefix(s, prefix) {
		return s[len(prefix):]
	}
	return s
}

func TrimSuffix(s, suffix string) string {
	if HasSuffix(s, suffix) {
		return s[:len(s)-len(suffix)]
	}
	return s
}

// Map leaves out the characters for which mapping gives a negative value.
func Map(mapping func(rune) rune, s string) string {
	var b Builder
	for _, r := range s {
		if r = mapping(r); r >= 0 {
			b.WriteRune(r)
		}
	}
	return b.String()
}

// Replacer tries its pairs in their order at each position of the text, and goes on after what it replaced.
type Replacer struct{ pairs []string }

func NewReplacer(oldnew ...string) *Replacer {
	if len(oldnew)%2 == 1 {
		panic("strings.NewReplacer: odd argument count")
	}
	return &Replacer{oldnew}
}

func (r *Replacer) Replace(s string) string {
	var b Builder
	written := 0
	for i := 0; i <= len(s); {
		pair := 0
		for pair < len(r.pairs) && !HasPrefix(s[i:], r.pairs[pair]) {
			pair += 2
		}
		if pair == len(r.pairs) {
			i++
			continue
		}
		b.WriteString(s[written:i])
		b.WriteString(r.pairs[pair+1])
		if written = i; r.pairs[pair] != "" {
			i += len(r.pairs[pair])
			written = i
			continue
		}
		// An empty text stands before every character: the one here is kept.
		for i++; i < len(s) && s[i]&0xC0 == 0x80; i++ {
		}
	}
	return b.String() + s[min(written, len(s)):]
}

func CutPrefix(s, prefix string) (after string, found bool) {
	if HasPrefix(s, prefix) {
		return s[len(prefix):], true
	}
	return s, false
}

func CutSuffix(s, suffix string) (before string, found bool) {
	if HasSuffix(s, suffix) {
		return s[:len(s)-len(suffix)], true
	}
	return s, false
}

func LastIndexByte(s string, c byte) int {
	for i := len(s) - 1; i >= 0; i-- {
		if s[i] == c {
			return i
		}
	}
	return -1
}

// LastIndexFunc gives the start of the last rune for which f holds.
func LastIndexFunc(s string, f func(rune) bool) int {
	last := -1
	for i, r := range s {
		if f(r) {
			last = i
		}
	}
	return last
}

func LastIndexAny(s, set string) int                { return LastIndexFunc(s, among(set)) }
func ContainsFunc(s string, f func(rune) bool) bool { return IndexFunc(s, f) >= 0 }

// Clone gives a copy of s that shares no memory with it.
func Clone(s string) string {
	if s == "" {
		return ""
	}
	return string([]byte(s))
}

// Builder keeps one text and adds to its end, which grows that text in place as long as nothing else has.
type Builder struct{ text string }

// allBytes gives each byte as a text without making one.
var allBytes = func() string {
	all := make([]byte, 256)
	for i := range all {
		all[i] = byte(i)
	}
	return string(all)
}()

func (b *Builder) WriteString(s string) (int, error) {
	b.text += s
	return len(s), nil
}

func (b *Builder) WriteByte(c byte) error {
	b.text += allBytes[c : int(c)+1]
	return nil
}

func (b *Builder) Write(p []byte) (int, error)   { return b.WriteString(string(p)) }
func (b *Builder) WriteRune(r rune) (int, error) { return b.WriteString(string(r)) }
func (b *Builder) String() string                { return b.text }
func (b *Builder) Len() int                      { return len(b.text) }
func (b *Builder) Cap() int                      { return len(b.text) }
func (b *Builder) Reset()                        { *b = Builder{} }

// Grow has nothing to do: the text grows by doubling.
func (b *Builder) Grow(n int) {
	if n < 0 {
		panic("strings.Builder.Grow: negative count")
	}
}

type Reader struct{ rest string }

func NewReader(s string) *Reader { return &Reader{s} }
func (r *Reader) Len() int       { return len(r.rest) }

func (r *Reader) Read(p []byte) (int, error) {
	if r.rest == "" {
		return 0, io.EOF
	}
	n := copy(p, r.rest[:min(len(p), len(r.rest))])
	r.rest = r.rest[n:]
	return n, nil
}
