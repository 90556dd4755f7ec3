// Package json writes booleans, numbers, strings, slices, arrays, maps, pointers and structs, and reads JSON
// into them or into the plain values nil, bool, float64, string, []any and map[string]any. Struct fields
// follow their tags: `json:"name,omitempty"`, or `json:"-"` to leave a field out.
package json

import (
	"bytes"
	"encoding/base64"
	"errors"
	"internal/fields"
	"internal/jsonread"
	"internal/jsonscan"
	"internal/native"
	"io"
	"sort"
	"strconv"
	"strings"
)

type (
	Unmarshaler           = jsonread.Unmarshaler
	UnmarshalTypeError    = jsonread.UnmarshalTypeError
	InvalidUnmarshalError = jsonread.InvalidUnmarshalError
	SyntaxError           = jsonscan.SyntaxError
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

// MarshalIndent puts each element of an array and each member of an object on a line of its own.
func MarshalIndent(v any, prefix, indent string) ([]byte, error) {
	b, err := Marshal(v)
	if err != nil {
		return nil, err
	}
	var out bytes.Buffer
	Indent(&out, b, prefix, indent)
	return out.Bytes(), nil
}

// Indent writes valid JSON again with line breaks; an empty object or array stays on its line. White space
// before the value is dropped.
func Indent(dst *bytes.Buffer, src []byte, prefix, indent string) error {
	return layout(dst, string(src), prefix, indent, true)
}

// Compact drops the white space between the tokens of valid JSON.
func Compact(dst *bytes.Buffer, src []byte) error { return layout(dst, string(src), "", "", false) }

func layout(dst *bytes.Buffer, text, prefix, indent string, pretty bool) error {
	if err := jsonread.New(text).Complete(); err != nil {
		return err
	}
	text = strings.TrimLeft(text, " \t\r\n")
	depth := 0
	newline := func() {
		if pretty {
			dst.WriteString("\n" + prefix + strings.Repeat(indent, depth))
		}
	}
	for i := 0; i < len(text); i++ {
		c := text[i]
		switch {
		case c == '"':
			end := i + 1
			for ; text[end] != '"'; end++ {
				if text[end] == '\\' {
					end++
				}
			}
			dst.WriteString(text[i : end+1])
			i = end
		case c == '{' || c == '[':
			dst.WriteByte(c)
			rest := strings.TrimLeft(text[i+1:], " \t\r\n")
			if rest != "" && (rest[0] == '}' || rest[0] == ']') {
				dst.WriteByte(rest[0])
				i = len(text) - len(rest)
				continue
			}
			depth++
			newline()
		case c == '}' || c == ']':
			depth--
			newline()
			dst.WriteByte(c)
		case c == ',':
			dst.WriteByte(c)
			newline()
		case c == ':' && pretty:
			dst.WriteString(": ")
		case c == ' ' || c == '\t' || c == '\r' || c == '\n':
		default:
			dst.WriteByte(c)
		}
	}
	return nil
}

// RawMessage is JSON text that is written as it is and read without being looked into.
type RawMessage []byte

func (m RawMessage) MarshalJSON() ([]byte, error) {
	if m == nil {
		return []byte("null"), nil
	}
	return m, nil
}

func (m *RawMessage) UnmarshalJSON(data []byte) error {
	*m = append((*m)[0:0], data...)
	return nil
}

func unsupported(v any) error { return errors.New("json: unsupported type: " + native.TypeName(v)) }

func write(b *strings.Builder, v any) error {
	if v == nil {
		b.WriteString("null")
		return nil
	}
	if m, ok := v.(Marshaler); ok {
		text, err := m.MarshalJSON()
		var compact bytes.Buffer
		if err == nil && Compact(&compact, text) != nil {
			err = errors.New("json: invalid JSON from MarshalJSON of " + native.TypeName(v))
		}
		b.Write(compact.Bytes())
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
			quote(b, base64.StdEncoding.EncodeToString(bytes))
			return nil
		}
		return writeList(b, v)
	case native.Array:
		return writeList(b, v)
	case native.Struct:
		return writeStruct(b, v)
	default:
		return unsupported(v)
	}
	return nil
}

func writeStruct(b *strings.Builder, v any) error {
	b.WriteString("{")
	first := true
	for _, f := range fields.Of(v, "json") {
		value, ok := fields.Follow(v, f.Index)
		if !ok || f.Has("omitempty") && fields.IsEmpty(value) {
			continue
		}
		if !first {
			b.WriteString(",")
		}
		first = false
		quote(b, f.Name)
		b.WriteString(":")
		if err := write(b, value); err != nil {
			return err
		}
	}
	b.WriteString("}")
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

// quote escapes what the standard package escapes, HTML's special characters included. Runs that need no
// escape go out whole.
func quote(b *strings.Builder, s string) {
	b.WriteString(`"`)
	plain := 0
	for i, r := range s {
		escape := ""
		switch {
		case r == '"' || r == '\\':
			escape = `\` + string(r)
		case r == '\n':
			escape = `\n`
		case r == '\r':
			escape = `\r`
		case r == '\t':
			escape = `\t`
		case r < 0x20 || r == '<' || r == '>' || r == '&' || r == 0x2028 || r == 0x2029:
			hex := "000" + strconv.FormatInt(int64(r), 16)
			escape = `\u` + hex[len(hex)-4:]
		default:
			continue
		}
		b.WriteString(s[plain:i])
		b.WriteString(escape)
		plain = i + len(string(r))
	}
	b.WriteString(s[plain:])
	b.WriteString(`"`)
}

func Valid(data []byte) bool { return jsonread.New(string(data)).Complete() == nil }

// Unmarshal leaves v as it is when the data is not valid JSON.
func Unmarshal(data []byte, v any) error {
	text := string(data)
	if err := jsonread.New(text).Complete(); err != nil {
		return err
	}
	return jsonread.New(text).Into(v)
}

type Decoder struct {
	from   io.Reader
	unread string // Read from the stream and not yet decoded.
	atEOF  bool
	strict bool
}

// DisallowUnknownFields makes a member that no field of a struct takes an error.
func (d *Decoder) DisallowUnknownFields() { d.strict = true }

func NewDecoder(r io.Reader) *Decoder { return &Decoder{from: r} }

// Decode reads from the stream until the next value is whole, and decodes it. A value is whole once it
// scans to its end, except for a number that ends the text read so far, which may go on.
func (d *Decoder) Decode(v any) error {
	for {
		scan := jsonscan.Scanner{Text: d.unread}
		scan.Space()
		if scan.At == len(d.unread) {
			if d.atEOF {
				return io.EOF
			}
		} else if _, err := scan.Value(0); d.atEOF || err == nil && !openNumber(d.unread, scan.At) ||
			err != nil && !cutShort(err, len(d.unread)) {
			if err != nil {
				return err
			}
			r := jsonread.New(d.unread[:scan.At])
			if d.strict {
				r.DisallowUnknownFields()
			}
			err = r.Into(v)
			d.unread = d.unread[scan.At:]
			if scan.At > len(d.unread) {
				// A copy lets the text that has been decoded go.
				d.unread = strings.Clone(d.unread)
			}
			return err
		}
		if err := d.readMore(); err != nil {
			return err
		}
	}
}

func openNumber(text string, end int) bool {
	return end == len(text) && text[end-1] >= '0' && text[end-1] <= '9'
}

// cutShort tells whether a scan failed for want of text: at its end, or in a word that it may yet complete.
func cutShort(err error, length int) bool {
	syntax, ok := err.(*jsonscan.SyntaxError)
	return ok && syntax.Offset > int64(length)-5
}

// readMore reads as much again as there is, so that scanning from the start again costs little in all.
func (d *Decoder) readMore() error {
	chunk := make([]byte, max(512, len(d.unread)))
	n, err := d.from.Read(chunk)
	d.unread += string(chunk[:n])
	if err == io.EOF {
		d.atEOF = true
	} else if err != nil {
		return err
	}
	return nil
}

type Encoder struct {
	to             io.Writer
	prefix, indent string
}

func NewEncoder(w io.Writer) *Encoder { return &Encoder{to: w} }

func (e *Encoder) SetIndent(prefix, indent string) { e.prefix, e.indent = prefix, indent }

func (e *Encoder) Encode(v any) error {
	data, err := Marshal(v)
	if err == nil && (e.prefix != "" || e.indent != "") {
		data, err = MarshalIndent(v, e.prefix, e.indent)
	}
	if err == nil {
		_, err = e.to.Write(append(data, '\n'))
	}
	return err
}
