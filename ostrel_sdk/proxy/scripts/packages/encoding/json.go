// Package json reads any JSON into the plain values nil, bool, float64, string, []any and map[string]any, and
// writes booleans, numbers, strings, slices, arrays, maps, pointers and structs. Struct tags cannot be read,
// so a struct is written under its exported field names and cannot be read into: read into map[string]any.
package json

import (
	"errors"
	"internal/native"
	"io"
	"sort"
	"strconv"
	"strings"
)

type Marshaler interface {
	MarshalJSON() ([]byte, error)
}

func Marshal(v any) ([]byte, error) {
	var b strings.Builder
	if err := write(&b, v); err != nil {
		return nil, err
	}
	return []byte(b.String()), nil
}

func unsupported(v any) error { return errors.New("json: unsupported type: " + native.TypeName(v)) }

func write(b *strings.Builder, v any) error {
	if v == nil {
		b.WriteString("null")
		return nil
	}
	if m, ok := v.(Marshaler); ok {
		text, err := m.MarshalJSON()
		if err == nil && !Valid(text) {
			err = errors.New("json: invalid JSON from MarshalJSON of " + native.TypeName(v))
		}
		b.Write(text)
		return err
	}
	switch kind := native.KindOf(v); kind {
	case native.Bool:
		b.WriteString(strconv.FormatBool(native.AsBool(v)))
	case native.Int:
		b.WriteString(strconv.FormatInt(native.AsInt(v), 10))
	case native.Uint:
		b.WriteString(strconv.FormatUint(uint64(native.AsInt(v)), 10))
	case native.Float:
		x := native.AsFloat(v)
		if x != x || x-x != 0 {
			return errors.New("json: unsupported value: " + strconv.FormatFloat(x, 'g', -1, 64))
		}
		format := byte('f')
		if abs := max(x, -x); abs != 0 && (abs < 1e-6 || abs >= 1e21) {
			format = 'e'
		}
		b.WriteString(strconv.FormatFloat(x, format, -1, native.Bits(v)))
	case native.String:
		quote(b, native.AsString(v))
	case native.Pointer, native.Slice, native.Map:
		if native.IsNil(v) {
			b.WriteString("null")
			return nil
		} else if kind == native.Pointer {
			return write(b, native.Part(v, 0))
		} else if kind == native.Map {
			return writeMap(b, v)
		} else if bytes, ok := v.([]byte); ok {
			quote(b, base64(bytes))
			return nil
		}
		return writeList(b, v)
	case native.Array:
		return writeList(b, v)
	case native.Struct:
		b.WriteString("{")
		first := true
		for i := range native.Len(v) {
			if name := native.FieldName(v, i); name != "" && name[0] >= 'A' && name[0] <= 'Z' {
				if !first {
					b.WriteString(",")
				}
				first = false
				quote(b, name)
				b.WriteString(":")
				if err := write(b, native.Part(v, i)); err != nil {
					return err
				}
			}
		}
		b.WriteString("}")
	default:
		return unsupported(v)
	}
	return nil
}

func writeList(b *strings.Builder, v any) error {
	b.WriteString("[")
	for i := range native.Len(v) {
		if i > 0 {
			b.WriteString(",")
		}
		if err := write(b, native.Part(v, i)); err != nil {
			return err
		}
	}
	b.WriteString("]")
	return nil
}

// writeMap sorts the keys, as the standard package does.
func writeMap(b *strings.Builder, v any) error {
	entries := native.Entries(v)
	keys := []string{}
	values := map[string]any{}
	for i := 0; i < len(entries); i += 2 {
		var key string
		switch native.KindOf(entries[i]) {
		case native.String:
			key = native.AsString(entries[i])
		case native.Int:
			key = strconv.FormatInt(native.AsInt(entries[i]), 10)
		case native.Uint:
			key = strconv.FormatUint(uint64(native.AsInt(entries[i])), 10)
		default:
			return unsupported(v)
		}
		keys, values[key] = append(keys, key), entries[i+1]
	}
	sort.Strings(keys)
	b.WriteString("{")
	for i, key := range keys {
		if i > 0 {
			b.WriteString(",")
		}
		quote(b, key)
		b.WriteString(":")
		if err := write(b, values[key]); err != nil {
			return err
		}
	}
	b.WriteString("}")
	return nil
}

// quote escapes what the standard package escapes, HTML's special characters included.
func quote(b *strings.Builder, s string) {
	b.WriteString(`"`)
	for _, r := range s {
		switch {
		case r == '"' || r == '\\':
			b.WriteString(`\` + string(r))
		case r == '\n':
			b.WriteString(`\n`)
		case r == '\r':
			b.WriteString(`\r`)
		case r == '\t':
			b.WriteString(`\t`)
		case r < 0x20 || r == '<' || r == '>' || r == '&' || r == 0x2028 || r == 0x2029:
			hex := "000" + strconv.FormatInt(int64(r), 16)
			b.WriteString(`\u` + hex[len(hex)-4:])
		default:
			b.WriteRune(r)
		}
	}
	b.WriteString(`"`)
}

func base64(data []byte) string {
	const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
	var b strings.Builder
	for i := 0; i < len(data); i += 3 {
		group := uint(data[i]) << 16
		for j := 1; j < 3 && i+j < len(data); j++ {
			group |= uint(data[i+j]) << (16 - 8*j)
		}
		for j := range 4 {
			if i+j-1 < len(data) {
				b.WriteByte(digits[group>>(18-6*j)&63])
			} else {
				b.WriteByte('=')
			}
		}
	}
	return b.String()
}

type SyntaxError struct {
	msg    string
	Offset int64
}

func (e *SyntaxError) Error() string { return e.msg }

type reader struct {
	text string
	at   int
}

func (r *reader) fail(what string) error {
	if r.at >= len(r.text) {
		return &SyntaxError{"unexpected end of JSON input", int64(r.at)}
	}
	return &SyntaxError{"invalid character '" + r.text[r.at:r.at+1] + "' " + what, int64(r.at + 1)}
}

func (r *reader) space() {
	for r.at < len(r.text) && strings.IndexByte(" \t\r\n", r.text[r.at]) >= 0 {
		r.at++
	}
}

func (r *reader) take(word string) bool {
	if strings.HasPrefix(r.text[r.at:], word) {
		r.at += len(word)
		return true
	}
	return false
}

func (r *reader) value(depth int) (any, error) {
	if depth > 1000 {
		return nil, errors.New("json: exceeded max depth")
	}
	r.space()
	switch {
	case r.take("null"):
		return nil, nil
	case r.take("true"):
		return true, nil
	case r.take("false"):
		return false, nil
	case r.take(`"`):
		return r.text1()
	case r.take("["):
		list := []any{}
		for r.space(); !r.take("]"); {
			if len(list) > 0 && !r.take(",") {
				return nil, r.fail("after array element")
			}
			element, err := r.value(depth + 1)
			if err != nil {
				return nil, err
			}
			list = append(list, element)
			r.space()
		}
		return list, nil
	case r.take("{"):
		object := map[string]any{}
		for r.space(); !r.take("}"); r.space() {
			if len(object) > 0 && !r.take(",") {
				return nil, r.fail("after object key:value pair")
			}
			if r.space(); !r.take(`"`) {
				return nil, r.fail("looking for beginning of object key string")
			}
			key, err := r.text1()
			if r.space(); err == nil && !r.take(":") {
				err = r.fail("after object key")
			}
			if err != nil {
				return nil, err
			}
			if object[key], err = r.value(depth + 1); err != nil {
				return nil, err
			}
		}
		return object, nil
	}
	return r.number()
}

func (r *reader) digits() bool {
	start := r.at
	for r.at < len(r.text) && r.text[r.at] >= '0' && r.text[r.at] <= '9' {
		r.at++
	}
	return r.at > start
}

func (r *reader) number() (any, error) {
	start := r.at
	r.take("-")
	if !r.take("0") && !r.digits() {
		return nil, r.fail("looking for beginning of value")
	}
	if r.take(".") && !r.digits() {
		return nil, r.fail("after decimal point in numeric literal")
	}
	if r.take("e") || r.take("E") {
		_ = r.take("+") || r.take("-")
		if !r.digits() {
			return nil, r.fail("in exponent of numeric literal")
		}
	}
	return strconv.ParseFloat(r.text[start:r.at], 64)
}

// text1 reads the rest of a string, after its opening quote.
func (r *reader) text1() (string, error) {
	var b strings.Builder
	for {
		if r.at >= len(r.text) {
			return "", r.fail("")
		}
		c := r.text[r.at]
		r.at++
		switch {
		case c == '"':
			return b.String(), nil
		case c < 0x20:
			r.at--
			return "", r.fail("in string literal")
		case c != '\\':
			b.WriteByte(c)
			continue
		}
		escapes := map[byte]string{'"': `"`, '\\': `\`, '/': "/", 'b': "\b", 'f': "\f", 'n': "\n", 'r': "\r", 't': "\t"}
		if r.at < len(r.text) && escapes[r.text[r.at]] != "" {
			b.WriteString(escapes[r.text[r.at]])
			r.at++
		} else if r.take("u") && r.at+4 <= len(r.text) {
			code, err := strconv.ParseUint(r.text[r.at:r.at+4], 16, 32)
			if err != nil {
				return "", r.fail("in \\u hexadecimal character escape")
			}
			r.at += 4
			if 0xD800 <= code && code < 0xDC00 && r.take(`\u`) && r.at+4 <= len(r.text) {
				low, err := strconv.ParseUint(r.text[r.at:r.at+4], 16, 32)
				if err == nil && 0xDC00 <= low && low < 0xE000 {
					code, r.at = 0x10000+(code-0xD800)<<10+(low-0xDC00), r.at+4
				} else {
					r.at -= 2
				}
			}
			b.WriteRune(rune(code))
		} else {
			return "", r.fail("in string escape code")
		}
	}
}

func Valid(data []byte) bool {
	r := &reader{text: string(data)}
	_, err := r.value(0)
	r.space()
	return err == nil && r.at == len(r.text)
}

func Unmarshal(data []byte, v any) error {
	r := &reader{text: string(data)}
	value, err := r.value(0)
	if r.space(); err == nil && r.at < len(r.text) {
		err = r.fail("after top-level value")
	}
	if err != nil {
		return err
	}
	return store(v, value)
}

// store puts a plain value where the pointer points, converting a number to the integer or float type there.
func store(v any, value any) error {
	if v == nil || native.KindOf(v) != native.Pointer || native.IsNil(v) {
		return errors.New("json: Unmarshal(non-pointer or nil " + native.TypeName(v) + ")")
	}
	if value == nil || native.TryStore(v, value) {
		return nil
	}
	if x, ok := value.(float64); ok {
		integral := x == float64(int64(x))
		for _, number := range []any{float32(x), int(x), int64(x), int32(x), uint(x), uint64(x), uint32(x)} {
			if native.KindOf(number) == native.Float || integral {
				if native.TryStore(v, number) {
					return nil
				}
			}
		}
	}
	target := native.Part(v, 0)
	if native.KindOf(target) == native.Struct {
		return errors.New("json: cannot unmarshal into the struct type " + native.TypeName(target) +
			": read into map[string]any")
	}
	return errors.New("json: cannot unmarshal " + native.TypeName(value) + " into Go value of type " +
		native.TypeName(target))
}

type Decoder struct {
	from io.Reader
	r    *reader
}

func NewDecoder(r io.Reader) *Decoder { return &Decoder{from: r} }

// Decode reads all there is the first time, then hands out one value at a time.
func (d *Decoder) Decode(v any) error {
	if d.r == nil {
		data, err := io.ReadAll(d.from)
		if err != nil {
			return err
		}
		d.r = &reader{text: string(data)}
	}
	if d.r.space(); d.r.at == len(d.r.text) {
		return io.EOF
	}
	value, err := d.r.value(0)
	if err != nil {
		return err
	}
	return store(v, value)
}

type Encoder struct{ to io.Writer }

func NewEncoder(w io.Writer) *Encoder { return &Encoder{w} }

func (e *Encoder) Encode(v any) error {
	data, err := Marshal(v)
	if err == nil {
		_, err = e.to.Write(append(data, '\n'))
	}
	return err
}
