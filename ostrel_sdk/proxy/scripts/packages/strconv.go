package strconv

import (
	"errors"
	"internal/native"
	"strings"
)

const digits = "0123456789abcdefghijklmnopqrstuvwxyz"

var (
	ErrSyntax = errors.New("invalid syntax")
	ErrRange  = errors.New("value out of range")
)

type NumError struct {
	Func, Num string
	Err       error
}

func (e *NumError) Unwrap() error { return e.Err }
func (e *NumError) Error() string {
	return "strconv." + e.Func + ": parsing " + Quote(e.Num) + ": " + e.Err.Error()
}

func failure(function, text string, err error) error {
	if err == nil {
		return nil
	}
	return &NumError{function, text, err}
}

func Itoa(n int) string { return FormatInt(int64(n), 10) }

func FormatInt(n int64, base int) string {
	if n < 0 {
		return "-" + FormatUint(-uint64(n), base)
	}
	return FormatUint(uint64(n), base)
}

func FormatUint(n uint64, base int) (text string) {
	if base < 2 || base > len(digits) {
		panic("strconv: illegal base")
	}
	for ; n > 0 || text == ""; n /= uint64(base) {
		text = string(digits[n%uint64(base)]) + text
	}
	return text
}

func FormatBool(b bool) string {
	if b {
		return "true"
	}
	return "false"
}

func FormatFloat(x float64, format byte, precision, bits int) string {
	switch {
	case x != x:
		return "NaN"
	case x-x != 0 && x > 0:
		return "+Inf"
	case x-x != 0:
		return "-Inf"
	case format == 'E' || format == 'G':
		return strings.ToUpper(FormatFloat(x, format-'A'+'a', precision, bits))
	case format == 'g':
		return formatGeneral(x, precision, bits)
	}
	return native.FormatFloat(x, format, precision, bits)
}

func formatGeneral(x float64, precision, bits int) string {
	limit := 6 // From this exponent on, it is written out.
	if precision >= 0 {
		limit = max(precision, 1)
		native.ParseFloat(native.FormatFloat(x, 'e', limit-1, bits), &x)
		bits = 64
	}
	scientific := native.FormatFloat(x, 'e', -1, bits)
	_, tail, _ := strings.Cut(scientific, "e")
	if exponent, _ := Atoi(tail); exponent < -4 || exponent >= limit {
		return scientific
	}
	return native.FormatFloat(x, 'f', -1, bits)
}

// Quote copies runs that need no escape whole, so that it takes time in step with the text.
func Quote(s string) string {
	text, plain := `"`, 0
	for i, r := range s {
		escape := ""
		if r >= ' ' && r < 0x7f && r != '\\' && r != '"' {
			continue
		} else if at := strings.IndexRune("\a\b\f\n\r\t\v\\\"", r); at >= 0 {
			escape = `\` + `abfnrtv\"`[at:at+1]
		} else if r < ' ' || r == 0x7f || r == 0xfffd && !strings.HasPrefix(s[i:], "\ufffd") {
			escape = `\x` + FormatInt(256+int64(s[i]), 16)[1:]
		} else {
			continue
		}
		// What is escaped is a single byte.
		text += s[plain:i]
		text += escape
		plain = i + 1
	}
	return text + s[plain:] + `"`
}

// Unquote reads a Go string literal, quoted or raw, or a rune literal, and gives the text that it stands for.
func Unquote(s string) (string, error) {
	if len(s) < 2 || s[0] != s[len(s)-1] {
		return "", ErrSyntax
	}
	quote, body := s[0], s[1:len(s)-1]
	switch quote {
	case '`':
		if strings.IndexByte(body, '`') >= 0 {
			return "", ErrSyntax
		}
		return strings.ReplaceAll(body, "\r", ""), nil
	case '"', '\'':
	default:
		return "", ErrSyntax
	}
	var out strings.Builder
	runes := 0
	for body != "" {
		plain := 0
		for plain < len(body) && body[plain] != '\\' && body[plain] != quote && body[plain] != '\n' {
			plain++
		}
		out.WriteString(body[:plain])
		for range body[:plain] {
			runes++
		}
		if body = body[plain:]; body == "" {
			break
		}
		if body[0] != '\\' || len(body) < 2 {
			return "", ErrSyntax
		}
		escape, rest := body[1], body[2:]
		if at := strings.IndexByte("abfnrtv\\'\"", escape); at >= 0 {
			if escape == '\'' && quote != '\'' || escape == '"' && quote != '"' {
				return "", ErrSyntax
			}
			out.WriteByte("\a\b\f\n\r\t\v\\'\""[at])
			body, runes = rest, runes+1
			continue
		}
		digits, base := map[byte]int{'x': 2, 'u': 4, 'U': 8}[escape], 16
		if digits == 0 && escape >= '0' && escape <= '7' {
			digits, base, rest = 3, 8, body[1:]
		}
		if digits == 0 || len(rest) < digits {
			return "", ErrSyntax
		}
		code, err := ParseUint(rest[:digits], base, 32)
		if err != nil || escape == 'x' && code > 0xff || base == 8 && code > 0xff ||
			digits >= 4 && (code > 0x10ffff || code >= 0xd800 && code < 0xe000) {
			return "", ErrSyntax
		}
		if digits >= 4 {
			out.WriteString(string(rune(code)))
		} else {
			out.WriteByte(byte(code))
		}
		body, runes = rest[digits:], runes+1
	}
	if quote == '\'' && runes != 1 {
		return "", ErrSyntax
	}
	return out.String(), nil
}

func parseDigits(s string, base int, limit uint64) (n uint64, err error) {
	s = strings.ToLower(s)
	if base == 0 {
		base = 10
		if len(s) > 2 && s[0] == '0' && s[1] > '9' {
			base, s = map[byte]int{'b': 2, 'o': 8, 'x': 16}[s[1]], s[2:]
		} else if len(s) > 1 && s[0] == '0' {
			base = 8
		}
	}
	if s == "" || base < 2 || base > len(digits) {
		return 0, ErrSyntax
	}
	for _, r := range s {
		digit := strings.IndexRune(digits[:base], r)
		if digit < 0 {
			return 0, ErrSyntax
		}
		if n > (limit-uint64(digit))/uint64(base) {
			return limit, ErrRange
		}
		n = n*uint64(base) + uint64(digit)
	}
	return n, nil
}

func largest(bits int) uint64 {
	if bits == 0 {
		bits = 64
	}
	return ^uint64(0) >> (64 - bits)
}

func parseSigned(s string, base, bits int) (int64, error) {
	if strings.HasPrefix(s, "-") {
		n, err := parseDigits(s[1:], base, largest(bits)/2+1)
		return -int64(n), err
	}
	n, err := parseDigits(strings.TrimPrefix(s, "+"), base, largest(bits)/2)
	return int64(n), err
}

func Atoi(s string) (int, error) {
	n, err := parseSigned(s, 10, 64)
	return int(n), failure("Atoi", s, err)
}

func ParseInt(s string, base, bits int) (int64, error) {
	n, err := parseSigned(s, base, bits)
	return n, failure("ParseInt", s, err)
}

func ParseUint(s string, base, bits int) (uint64, error) {
	n, err := parseDigits(s, base, largest(bits))
	return n, failure("ParseUint", s, err)
}

func ParseFloat(s string, bits int) (x float64, err error) {
	if !native.ParseFloat(strings.TrimPrefix(s, "+"), &x) {
		return 0, failure("ParseFloat", s, ErrSyntax)
	}
	if bits == 32 {
		x = float64(float32(x))
	}
	return x, nil
}

func ParseBool(s string) (bool, error) {
	switch s {
	case "1", "t", "T", "true", "True", "TRUE":
		return true, nil
	case "0", "f", "F", "false", "False", "FALSE":
		return false, nil
	}
	return false, failure("ParseBool", s, ErrSyntax)
}
