// Package regexp matches the syntax of RE2 in time linear in the text. Matching goes leftmost-first, as
// Perl's does, unless Longest asks for leftmost-longest; CompilePOSIX also takes egrep's syntax only.
package regexp

import (
	"errors"
	"internal/native"
	"strconv"
	"strings"
	"unicode/utf8"
)

// The modes of native.RegexpCompile.
const (
	perl = iota
	perlLongest
	posix
)

type Regexp struct {
	expr  string
	mode  int
	names []string
}

func compile(expr string, mode int) (*Regexp, error) {
	out := native.RegexpCompile(expr, mode)
	if out[0] != "" {
		return nil, errors.New("error parsing regexp: " + out[0])
	}
	return &Regexp{expr, mode, out[1:]}, nil
}

func Compile(expr string) (*Regexp, error)      { return compile(expr, perl) }
func CompilePOSIX(expr string) (*Regexp, error) { return compile(expr, posix) }
func MustCompile(expr string) *Regexp           { return must(expr, perl) }
func MustCompilePOSIX(expr string) *Regexp      { return must(expr, posix) }
func (re *Regexp) String() string               { return re.expr }
func (re *Regexp) Longest()                     { re.mode = max(re.mode, perlLongest) }
func (re *Regexp) NumSubexp() int               { return len(re.names) - 1 }
func (re *Regexp) SubexpNames() []string        { return re.names }
func (re *Regexp) MatchString(s string) bool    { return re.at(s, 0) != nil }
func (re *Regexp) Match(b []byte) bool          { return re.MatchString(string(b)) }
func (re *Regexp) at(s string, start int) []int { return native.RegexpMatch(re.expr, re.mode, s, start) }

func must(expr string, mode int) *Regexp {
	re, err := compile(expr, mode)
	if err != nil {
		quoted := "`" + expr + "`"
		if strings.ContainsAny(expr, "`\n\r") {
			quoted = strconv.Quote(expr)
		}
		panic("regexp: Compile(" + quoted + "): " + err.Error())
	}
	return re
}

func MatchString(pattern, s string) (bool, error) {
	re, err := Compile(pattern)
	if err != nil {
		return false, err
	}
	return re.MatchString(s), nil
}

func Match(pattern string, b []byte) (bool, error) { return MatchString(pattern, string(b)) }

func (re *Regexp) SubexpIndex(name string) int {
	for i, n := range re.names {
		if name != "" && n == name {
			return i
		}
	}
	return -1
}

// QuoteMeta escapes every character that has a meaning in an expression.
func QuoteMeta(s string) string {
	var b strings.Builder
	for i := 0; i < len(s); i++ {
		if strings.IndexByte(`\.+*?()|[]{}^$`, s[i]) >= 0 {
			b.WriteByte('\\')
		}
		b.WriteByte(s[i])
	}
	return b.String()
}

// all gives the matches from left to right, at most n of them unless n is negative. An empty match right
// after another match does not count, as in the standard package.
func (re *Regexp) all(s string, n int) [][]int {
	var out [][]int
	for pos, previousEnd := 0, -1; pos <= len(s) && (n < 0 || len(out) < n); {
		match := re.at(s, pos)
		if match == nil {
			break
		}
		accept := true
		if match[1] == pos {
			accept = match[0] != previousEnd
			if pos < len(s) {
				_, width := utf8.DecodeRuneInString(s[pos:])
				pos += width
			} else {
				pos++
			}
		} else {
			pos = match[1]
		}
		previousEnd = match[1]
		if accept {
			out = append(out, match)
		}
	}
	return out
}

func (re *Regexp) FindStringSubmatchIndex(s string) []int { return re.at(s, 0) }

func (re *Regexp) FindStringIndex(s string) []int {
	if match := re.at(s, 0); match != nil {
		return match[:2]
	}
	return nil
}

func (re *Regexp) FindString(s string) string {
	if match := re.at(s, 0); match != nil {
		return s[match[0]:match[1]]
	}
	return ""
}

func texts(s string, match []int) []string {
	out := make([]string, len(match)/2)
	for i := range out {
		if match[2*i] >= 0 {
			out[i] = s[match[2*i]:match[2*i+1]]
		}
	}
	return out
}

func (re *Regexp) FindStringSubmatch(s string) []string {
	if match := re.at(s, 0); match != nil {
		return texts(s, match)
	}
	return nil
}

func (re *Regexp) FindAllString(s string, n int) []string {
	var out []string
	for _, match := range re.all(s, n) {
		out = append(out, s[match[0]:match[1]])
	}
	return out
}

func (re *Regexp) FindAllStringIndex(s string, n int) [][]int {
	var out [][]int
	for _, match := range re.all(s, n) {
		out = append(out, match[:2])
	}
	return out
}

func (re *Regexp) FindAllStringSubmatch(s string, n int) [][]string {
	var out [][]string
	for _, match := range re.all(s, n) {
		out = append(out, texts(s, match))
	}
	return out
}

func (re *Regexp) FindAllStringSubmatchIndex(s string, n int) [][]int { return re.all(s, n) }

func (re *Regexp) Find(b []byte) []byte {
	if match := re.at(string(b), 0); match != nil {
		return b[match[0]:match[1]:match[1]]
	}
	return nil
}

// parts gives the groups of a match as parts of b, nil for a group that took no part.
func parts(b []byte, match []int) [][]byte {
	out := make([][]byte, len(match)/2)
	for i := range out {
		if match[2*i] >= 0 {
			out[i] = b[match[2*i]:match[2*i+1]:match[2*i+1]]
		}
	}
	return out
}

func (re *Regexp) FindSubmatch(b []byte) [][]byte {
	if match := re.at(string(b), 0); match != nil {
		return parts(b, match)
	}
	return nil
}

func (re *Regexp) FindIndex(b []byte) []int                     { return re.FindStringIndex(string(b)) }
func (re *Regexp) FindSubmatchIndex(b []byte) []int             { return re.at(string(b), 0) }
func (re *Regexp) FindAllIndex(b []byte, n int) [][]int         { return re.FindAllStringIndex(string(b), n) }
func (re *Regexp) FindAllSubmatchIndex(b []byte, n int) [][]int { return re.all(string(b), n) }

func (re *Regexp) FindAllSubmatch(b []byte, n int) [][][]byte {
	var out [][][]byte
	for _, match := range re.all(string(b), n) {
		out = append(out, parts(b, match))
	}
	return out
}

func (re *Regexp) FindAll(b []byte, n int) [][]byte {
	var out [][]byte
	for _, match := range re.all(string(b), n) {
		out = append(out, b[match[0]:match[1]:match[1]])
	}
	return out
}

// replace puts what with gives for each match in place of the match. It builds text, which takes a byte a
// byte, where a byte slice would take a slot.
func (re *Regexp) replace(s string, with func(match []int) string) string {
	var b strings.Builder
	last := 0
	for _, match := range re.all(s, -1) {
		b.WriteString(s[last:match[0]])
		b.WriteString(with(match))
		last = match[1]
	}
	b.WriteString(s[last:])
	return b.String()
}

func (re *Regexp) ReplaceAllString(src, repl string) string {
	return re.replace(src, func(match []int) string { return string(re.ExpandString(nil, repl, src, match)) })
}

func (re *Regexp) ReplaceAllLiteralString(src, repl string) string {
	return re.replace(src, func([]int) string { return repl })
}

func (re *Regexp) ReplaceAllStringFunc(src string, repl func(string) string) string {
	return re.replace(src, func(match []int) string { return repl(src[match[0]:match[1]]) })
}

func (re *Regexp) ReplaceAll(src, repl []byte) []byte {
	return []byte(re.ReplaceAllString(string(src), string(repl)))
}

func (re *Regexp) ReplaceAllLiteral(src, repl []byte) []byte {
	return []byte(re.ReplaceAllLiteralString(string(src), string(repl)))
}

func (re *Regexp) ReplaceAllFunc(src []byte, repl func([]byte) []byte) []byte {
	return []byte(re.replace(string(src), func(match []int) string {
		return string(repl(src[match[0]:match[1]:match[1]]))
	}))
}

// ExpandString appends the template with $1, ${1}, $name and ${name} replaced by the groups of the match,
// and $$ by $. A name takes as many letters, digits and underscores as follow; an unknown one gives "".
func (re *Regexp) ExpandString(dst []byte, template, src string, match []int) []byte {
	for {
		dollar := strings.IndexByte(template, '$')
		if dollar < 0 {
			break
		}
		dst = append(dst, template[:dollar]...)
		template = template[dollar+1:]
		if strings.HasPrefix(template, "$") {
			dst, template = append(dst, '$'), template[1:]
			continue
		}
		name, rest, ok := groupName(template)
		if !ok {
			dst = append(dst, '$')
			continue
		}
		template = rest
		index, err := strconv.Atoi(name)
		if err != nil {
			index = re.SubexpIndex(name)
		}
		if index >= 0 && 2*index < len(match) && match[2*index] >= 0 {
			dst = append(dst, src[match[2*index]:match[2*index+1]]...)
		}
	}
	return append(dst, template...)
}

func groupName(template string) (name, rest string, ok bool) {
	braced := strings.HasPrefix(template, "{")
	if braced {
		template = template[1:]
	}
	i := 0
	for i < len(template) && (template[i] == '_' || template[i] >= '0' && template[i] <= '9' ||
		template[i]|0x20 >= 'a' && template[i]|0x20 <= 'z') {
		i++
	}
	if i == 0 || braced && (i == len(template) || template[i] != '}') {
		return "", "", false
	}
	if braced {
		return template[:i], template[i+1:], true
	}
	return template[:i], template[i:], true
}

// Split cuts s around the matches, into at most n pieces unless n is negative.
func (re *Regexp) Split(s string, n int) []string {
	if n == 0 {
		return nil
	}
	if len(re.expr) > 0 && len(s) == 0 {
		return []string{""}
	}
	matches := re.all(s, n)
	var out []string
	begin, end := 0, 0
	for _, match := range matches {
		if n > 0 && len(out) == n-1 {
			break
		}
		end = match[0]
		if match[1] != 0 {
			out = append(out, s[begin:end])
		}
		begin = match[1]
	}
	if end != len(s) {
		out = append(out, s[begin:])
	}
	return out
}
