// Package fmt formats values. What it prints goes to the engine's log, a line for each call.
package fmt

import (
	"errors"
	"internal/native"
	"io"
	"strconv"
	"strings"
)

type Stringer interface{ String() string }

// directive is one "%...v" of a format.
type directive struct {
	verb             rune
	flags            string
	width, precision int
}

var plain = directive{verb: 'v', precision: -1}

func (d directive) has(flag string) bool { return strings.Contains(d.flags, flag) }
func (d directive) is(verbs string) bool { return strings.ContainsRune(verbs, d.verb) }

func (d directive) pad(sign, text string) string {
	if d.width == 0 {
		return sign + text
	}
	missing := max(d.width-len([]rune(sign+text)), 0)
	if d.has("-") {
		return sign + text + strings.Repeat(" ", missing)
	} else if d.has("0") {
		return sign + strings.Repeat("0", missing) + text
	}
	return strings.Repeat(" ", missing) + sign + text
}

func (d directive) number(prefix, text string) string {
	sign := ""
	if text[0] == '-' || text[0] == '+' {
		sign, text = text[:1], text[1:]
	} else if d.has("+") && d.verb != 'v' {
		sign = "+"
	} else if d.has(" ") {
		sign = " "
	}
	return d.pad(sign+prefix, text)
}

func (d directive) integer(n int64, signed bool) string {
	base, prefix := 10, ""
	switch d.verb {
	case 'c':
		return d.pad("", string(rune(n)))
	case 'q':
		return d.pad("", "'"+string(rune(n))+"'")
	case 'b':
		base, prefix = 2, "0b"
	case 'o':
		base, prefix = 8, "0"
	case 'x', 'X':
		base, prefix = 16, "0"+string(d.verb)
	}
	if !d.has("#") {
		prefix = ""
	}
	sign := ""
	if signed && n < 0 {
		sign, n = "-", -n
	}
	text := strconv.FormatUint(uint64(n), base)
	if d.verb == 'X' {
		text = strings.ToUpper(text)
	}
	return d.number(prefix, sign+strings.Repeat("0", max(d.precision-len(text), 0))+text)
}

func (d directive) float(x float64, bits int) string {
	format, precision := byte(d.verb), d.precision
	if d.verb == 'v' {
		format = 'g'
	} else if precision < 0 && !d.is("gG") {
		precision = 6
	}
	return d.number("", strconv.FormatFloat(x, format, precision, bits))
}

func (d directive) text(s string) string {
	if d.precision >= 0 {
		runes := []rune(s)
		s = string(runes[:min(len(runes), d.precision)])
	}
	if d.verb == 'q' {
		s = strconv.Quote(s)
	} else if d.is("xX") {
		digits := "0123456789abcdef"
		if d.verb == 'X' {
			digits = "0123456789ABCDEF"
		}
		var hex strings.Builder
		for i := 0; i < len(s); i++ {
			hex.WriteByte(digits[s[i]>>4])
			hex.WriteByte(digits[s[i]&15])
		}
		s = hex.String()
	}
	return d.pad("", s)
}

// described gives what the value's Error or String method says.
func described(v any) (text string, ok bool) {
	if native.KindOf(v) == native.Pointer && native.IsNil(v) {
		return "", false
	}
	switch v := v.(type) {
	case error:
		return v.Error(), true
	case Stringer:
		return v.String(), true
	}
	return "", false
}

func (d directive) format(v any, nested bool) string {
	if v == nil {
		if d.is("vT") || nested {
			return d.pad("", "<nil>")
		}
		return "%!" + string(d.verb) + "(<nil>)"
	}
	if d.verb == 'T' {
		return d.pad("", native.TypeName(v))
	}
	if d.is("vsq") {
		if text, ok := described(v); ok {
			return d.text(text)
		}
	}
	if bytes, ok := v.([]byte); ok && d.is("sqxX") {
		return d.text(string(bytes))
	}
	switch kind := native.KindOf(v); {
	case kind == native.Bool && d.is("vt"):
		return d.pad("", strconv.FormatBool(native.AsBool(v)))
	case (kind == native.Int || kind == native.Uint) && d.is("vdboxXcq"):
		return d.integer(native.AsInt(v), kind == native.Int)
	case kind == native.Float && d.is("vfeEgG"):
		return d.float(native.AsFloat(v), native.Bits(v))
	case kind == native.String && d.is("vsqxX"):
		return d.text(native.AsString(v))
	case kind > native.String:
		return d.composite(v, kind, nested)
	}
	return "%!" + string(d.verb) + "(" + typed(v) + ")"
}

func (d directive) composite(v any, kind int, nested bool) string {
	var parts []string
	switch kind {
	case native.Slice, native.Array:
		for i := range native.Len(v) {
			parts = append(parts, d.format(native.Part(v, i), true))
		}
		return "[" + strings.Join(parts, " ") + "]"
	case native.Struct:
		for i := range native.Len(v) {
			parts = append(parts, d.format(native.Part(v, i), true))
			if d.has("+") {
				parts[i] = native.FieldName(v, i) + ":" + parts[i]
			}
		}
		return "{" + strings.Join(parts, " ") + "}"
	case native.Map:
		for entries := native.Entries(v); len(entries) > 0; entries = entries[2:] {
			parts = append(parts, d.format(entries[0], true)+":"+d.format(entries[1], true))
		}
		return "map[" + strings.Join(parts, " ") + "]"
	}
	if native.IsNil(v) {
		return "<nil>"
	}
	if kind == native.Pointer && !nested {
		if target := native.Part(v, 0); target != nil && native.KindOf(target) > native.Pointer {
			return "&" + d.format(target, true)
		}
	}
	return "<" + native.TypeName(v) + ">" // Scripts are shown no addresses.
}

func typed(v any) string {
	if v == nil {
		return "<nil>"
	}
	return native.TypeName(v) + "=" + plain.format(v, false)
}

func leadingNumber(s string) (n int, rest string) {
	rest = strings.TrimLeft(s, "0123456789")
	for _, digit := range s[:len(s)-len(rest)] {
		n = min(n*10+int(digit-'0'), 1000000)
	}
	return n, rest
}

// expand also gives the error that "%w" stood for.
func expand(format string, values []any) (text string, wrapped error) {
	for {
		literal, rest, found := strings.Cut(format, "%")
		if text += literal; !found {
			break
		}
		d := plain
		format = strings.TrimLeft(rest, "+-# 0")
		d.flags = rest[:len(rest)-len(format)]
		if d.width, format = leadingNumber(format); strings.HasPrefix(format, ".") {
			d.precision, format = leadingNumber(format[1:])
		}
		if format == "" {
			text += "%!(NOVERB)"
			break
		}
		switch d.verb, format = rune(format[0]), format[1:]; {
		case d.verb == '%':
			text += "%"
		case len(values) == 0:
			text += "%!" + string(d.verb) + "(MISSING)"
		default:
			if err, ok := values[0].(error); ok && d.verb == 'w' {
				d.verb, wrapped = 'v', err
			}
			text, values = text+d.format(values[0], false), values[1:]
		}
	}
	if len(values) > 0 {
		var extra []string
		for _, v := range values {
			extra = append(extra, typed(v))
		}
		text += "%!(EXTRA " + strings.Join(extra, ", ") + ")"
	}
	return text, wrapped
}

func Sprintf(format string, values ...any) string {
	text, _ := expand(format, values)
	return text
}

func Sprint(values ...any) (text string) {
	isText := func(v any) bool { return v != nil && native.KindOf(v) == native.String }
	for i, v := range values {
		if i > 0 && !isText(v) && !isText(values[i-1]) {
			text += " "
		}
		text += plain.format(v, false)
	}
	return text
}

func Sprintln(values ...any) string {
	var parts []string
	for _, v := range values {
		parts = append(parts, plain.format(v, false))
	}
	return strings.Join(parts, " ") + "\n"
}

type wrapError struct {
	text  string
	cause error
}

func (e *wrapError) Error() string { return e.text }
func (e *wrapError) Unwrap() error { return e.cause }

func Errorf(format string, values ...any) error {
	text, cause := expand(format, values)
	if cause == nil {
		return errors.New(text)
	}
	return &wrapError{text, cause}
}

func show(text string) (int, error) {
	native.Log(text)
	return len(text), nil
}

func Print(values ...any) (int, error)                 { return show(Sprint(values...)) }
func Println(values ...any) (int, error)               { return show(Sprintln(values...)) }
func Printf(format string, values ...any) (int, error) { return show(Sprintf(format, values...)) }

func Fprint(w io.Writer, values ...any) (int, error)   { return io.WriteString(w, Sprint(values...)) }
func Fprintln(w io.Writer, values ...any) (int, error) { return io.WriteString(w, Sprintln(values...)) }
func Fprintf(w io.Writer, format string, values ...any) (int, error) {
	return io.WriteString(w, Sprintf(format, values...))
}
