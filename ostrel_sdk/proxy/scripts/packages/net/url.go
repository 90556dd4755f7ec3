package url

import (
	"errors"
	"fmt"
	"internal/stream"
	"net"
	"strconv"
	"strings"
)

type Error struct {
	Op, URL string
	Err     error
}

func (e *Error) Error() string   { return fmt.Sprintf("%s %q: %v", e.Op, e.URL, e.Err) }
func (e *Error) Unwrap() error   { return e.Err }
func (e *Error) Timeout() bool   { return stream.IsTimeout(e.Err) }
func (e *Error) Temporary() bool { return e.Timeout() }

func isLetter(c byte) bool { return (c|0x20)-'a' < 26 }

// escape copies runs that need no escape whole.
func escape(s, kept string) string {
	const digits = "0123456789ABCDEF"
	kept += "-_.~"
	var b strings.Builder
	plain := 0
	for i := 0; i < len(s); i++ {
		if c := s[i]; !isLetter(c) && c-'0' >= 10 && strings.IndexByte(kept, c) < 0 {
			b.WriteString(s[plain:i])
			b.WriteByte('%')
			b.WriteByte(digits[c>>4])
			b.WriteByte(digits[c&15])
			plain = i + 1
		}
	}
	b.WriteString(s[plain:])
	return b.String()
}

func PathEscape(s string) string  { return escape(s, "$&+=:@") }
func QueryEscape(s string) string { return strings.ReplaceAll(escape(s, " "), " ", "+") }

func PathUnescape(s string) (string, error) {
	pieces := strings.Split(s, "%")
	for i, piece := range pieces[1:] {
		digits := piece[:min(len(piece), 2)]
		c, err := strconv.ParseUint(digits, 16, 8)
		if err != nil || len(digits) < 2 {
			return "", fmt.Errorf("invalid URL escape %q", "%"+digits)
		}
		pieces[i+1] = string([]byte{byte(c)}) + piece[2:]
	}
	return strings.Join(pieces, ""), nil
}

func QueryUnescape(s string) (string, error) { return PathUnescape(strings.ReplaceAll(s, "+", " ")) }

type URL struct {
	Scheme, Opaque, Host, Path, RawPath, RawQuery, Fragment string

	user string // With its "@".
}

func Parse(text string) (*URL, error) {
	u := &URL{}
	if err := u.parse(text); err != nil {
		return nil, &Error{"parse", text, err}
	}
	return u, nil
}

func (u *URL) parse(rest string) (err error) {
	if strings.IndexFunc(rest, func(r rune) bool { return r < ' ' }) >= 0 {
		return errors.New("invalid control character in URL")
	}
	rest, u.Fragment, _ = strings.Cut(rest, "#")
	rest, u.RawQuery, _ = strings.Cut(rest, "?")
	if scheme, after, found := strings.Cut(rest, ":"); found && !strings.Contains(scheme, "/") {
		if scheme == "" || !isLetter(scheme[0]) {
			return errors.New("first path segment in URL cannot contain colon")
		}
		if u.Scheme, rest = strings.ToLower(scheme), after; !strings.HasPrefix(rest, "/") {
			u.Opaque = rest
			return nil
		}
	}
	if strings.HasPrefix(rest, "//") {
		authority, _, _ := strings.Cut(rest[2:], "/")
		at := strings.LastIndex(authority, "@") + 1
		u.user, u.Host, rest = authority[:at], authority[at:], rest[2+len(authority):]
		if strings.Trim(u.Port(), "0123456789") != "" {
			return fmt.Errorf("invalid port %q after host", ":"+u.Port())
		}
	}
	if u.Path, err = PathUnescape(rest); u.EscapedPath() != rest {
		u.RawPath = rest
	}
	return err
}

func (u *URL) Hostname() string {
	if host, _, err := net.SplitHostPort(u.Host); err == nil {
		return host
	}
	return strings.Trim(u.Host, "[]")
}

func (u *URL) Port() string {
	_, port, _ := net.SplitHostPort(u.Host)
	return port
}

func (u *URL) EscapedPath() string {
	if path, _ := PathUnescape(u.RawPath); path == u.Path {
		return u.RawPath
	}
	return escape(u.Path, "/$&+,;=:@")
}

func (u *URL) String() (text string) {
	add := func(before, part, after string) {
		if part != "" {
			text += before + part + after
		}
	}
	add("", u.Scheme, ":"+u.Opaque)
	add("//", u.user+u.Host, "")
	if u.Host != "" && !strings.HasPrefix(u.Path, "/") {
		add("/", u.EscapedPath(), "")
	} else {
		text += u.EscapedPath()
	}
	add("?", u.RawQuery, "")
	add("#", u.Fragment, "")
	return text
}

func (u *URL) Query() Values {
	values, _ := ParseQuery(u.RawQuery)
	return values
}

type Values map[string][]string

func (v Values) Set(key, value string) { v[key] = []string{value} }
func (v Values) Add(key, value string) { v[key] = append(v[key], value) }
func (v Values) Del(key string)        { delete(v, key) }
func (v Values) Has(key string) bool   { return v[key] != nil }

func (v Values) Get(key string) string {
	if len(v[key]) == 0 {
		return ""
	}
	return v[key][0]
}

// Encode counts on maps being ranged over in the order of their keys.
func (v Values) Encode() string {
	var pairs []string
	for key, values := range v {
		for _, value := range values {
			pairs = append(pairs, QueryEscape(key)+"="+QueryEscape(value))
		}
	}
	return strings.Join(pairs, "&")
}

func ParseQuery(query string) (values Values, err error) {
	values = Values{}
	for _, pair := range strings.Split(query, "&") {
		if _, invalid := QueryUnescape(pair); invalid != nil {
			err = invalid
		} else if pair != "" {
			key, value, _ := strings.Cut(pair, "=")
			key, _ = QueryUnescape(key)
			value, _ = QueryUnescape(value)
			values.Add(key, value)
		}
	}
	return values, err
}
