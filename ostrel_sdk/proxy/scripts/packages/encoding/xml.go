// Package xml writes structs, slices and plain values as XML and reads XML into them, by field tags:
// `xml:"name"`, `xml:"a>b"` for nested elements, and the options attr, chardata, innerxml, comment and
// omitempty; `xml:"-"` leaves a field out. A struct's element is named by its XMLName field, or its type.
// Values that are encoding.TextMarshaler or TextUnmarshaler give and take their text.
package xml

import (
	"encoding"
	"errors"
	"internal/fields"
	"internal/native"
	"internal/xmlread"
	"internal/xmltree"
	"io"
	"strconv"
	"strings"
)

const Header = `<?xml version="1.0" encoding="UTF-8"?>` + "\n"

type Name = xmlread.Name

type Attr struct {
	Name  Name
	Value string
}

type SyntaxError = xmltree.SyntaxError

type UnsupportedTypeError struct{ Type string }

func (e *UnsupportedTypeError) Error() string { return "xml: unsupported type: " + e.Type }

type UnmarshalError = xmlread.UnmarshalError

func escape(s string, b *strings.Builder) {
	for _, r := range s {
		switch r {
		case '"':
			b.WriteString("&#34;")
		case '\'':
			b.WriteString("&#39;")
		case '&':
			b.WriteString("&amp;")
		case '<':
			b.WriteString("&lt;")
		case '>':
			b.WriteString("&gt;")
		case '\t':
			b.WriteString("&#x9;")
		case '\n':
			b.WriteString("&#xA;")
		case '\r':
			b.WriteString("&#xD;")
		default:
			b.WriteRune(r)
		}
	}
}

func EscapeText(w io.Writer, s []byte) error {
	var b strings.Builder
	escape(string(s), &b)
	_, err := io.WriteString(w, b.String())
	return err
}

type printer struct {
	b              strings.Builder
	prefix, indent string
	depth          int
	indentedIn     bool
	putNewline     bool
}

// writeIndent puts a line break and indentation before a start tag, and before an end tag that follows
// elements.
func (p *printer) writeIndent(delta int) {
	if p.prefix == "" && p.indent == "" {
		return
	}
	if delta < 0 {
		p.depth--
		if p.indentedIn {
			p.indentedIn = false
			return
		}
	}
	if p.putNewline {
		p.b.WriteByte('\n')
	}
	p.putNewline = true
	p.b.WriteString(p.prefix + strings.Repeat(p.indent, p.depth))
	if delta > 0 {
		p.depth++
		p.indentedIn = true
	}
}

func (p *printer) open(name string, attrs []Attr) {
	p.writeIndent(1)
	p.b.WriteString("<" + name)
	for _, a := range attrs {
		p.b.WriteString(" " + a.Name.Local + `="`)
		escape(a.Value, &p.b)
		p.b.WriteString(`"`)
	}
	p.b.WriteString(">")
}

func (p *printer) close(name string) {
	p.writeIndent(-1)
	p.b.WriteString("</" + name + ">")
}

// text gives the text of a plain value, or false for a value that has none.
func text(v any) (string, bool, error) {
	if m, ok := v.(encoding.TextMarshaler); ok {
		t, err := m.MarshalText()
		return string(t), true, err
	}
	switch native.KindOf(v) {
	case native.Bool:
		return strconv.FormatBool(native.AsBool(v)), true, nil
	case native.Int:
		return strconv.FormatInt(native.AsInt(v), 10), true, nil
	case native.Uint:
		return strconv.FormatUint(uint64(native.AsInt(v)), 10), true, nil
	case native.Float:
		return strconv.FormatFloat(native.AsFloat(v), 'g', -1, native.Bits(v)), true, nil
	case native.String:
		return native.AsString(v), true, nil
	}
	if b, ok := v.([]byte); ok {
		return string(b), true, nil
	}
	return "", false, nil
}

// typeName gives the name of a named type without its package, and "" for a type that has no name.
func typeName(v any) string {
	name := native.TypeName(v)
	name = name[strings.LastIndex(name, ".")+1:]
	if strings.ContainsAny(name, " []*(){}") {
		return ""
	}
	return name
}


// element writes v as elements called name, or after v's own name when name is empty.
func (p *printer) element(v any, name string) error {
	for v != nil && native.KindOf(v) == native.Pointer && !native.IsNil(v) {
		v = native.Part(v, 0)
	}
	if v == nil || native.KindOf(v) == native.Pointer {
		return nil
	}
	kind := native.KindOf(v)
	if _, isBytes := v.([]byte); (kind == native.Slice || kind == native.Array) && !isBytes {
		for i := range native.Len(v) {
			if err := p.element(native.Part(v, i), name); err != nil {
				return err
			}
		}
		return nil
	}
	if kind == native.Struct {
		if _, ok := v.(encoding.TextMarshaler); !ok {
			return p.structElement(v, name)
		}
	}
	t, ok, err := text(v)
	if err != nil {
		return err
	} else if !ok {
		return &UnsupportedTypeError{native.TypeName(v)}
	}
	if name == "" {
		if name = typeName(v); name == "" {
			return &UnsupportedTypeError{native.TypeName(v)}
		}
	}
	p.open(name, nil)
	escape(t, &p.b)
	p.close(name)
	return nil
}

func (p *printer) structElement(v any, name string) error {
	all := fields.Of(v, "xml")
	var attrs []Attr
	var children []fields.Field
	for _, f := range all {
		value, ok := fields.Follow(v, f.Index)
		switch {
		case f.Go == "XMLName":
			if name != "" {
			} else if f.Tagged {
				name = xmlread.LastWord(f.Name)
			} else if n, isName := value.(Name); isName && n.Local != "" {
				name = n.Local
			}
		case !ok || f.Has("omitempty") && fields.IsEmpty(value):
		case f.Has("attr"):
			t, _, err := text(value)
			if err != nil {
				return err
			}
			attrs = append(attrs, Attr{Name{"", f.Name}, t})
		default:
			children = append(children, f)
		}
	}
	if name == "" {
		if name = typeName(v); name == "" {
			return &UnsupportedTypeError{native.TypeName(v)}
		}
	}
	p.open(name, attrs)
	var parents []string
	for _, f := range children {
		value, _ := fields.Follow(v, f.Index)
		if f.Has("chardata") || f.Has("innerxml") || f.Has("comment") {
			t, _, err := text(value)
			if err != nil {
				return err
			}
			if f.Has("chardata") {
				escape(t, &p.b)
			} else if f.Has("innerxml") {
				p.b.WriteString(t)
			} else if t != "" {
				p.writeIndent(0)
				p.b.WriteString("<!--" + t + "-->")
			}
			continue
		}
		path := strings.Split(xmlread.LastWord(f.Name), ">")
		kept := 0
		for kept < len(parents) && kept < len(path)-1 && parents[kept] == path[kept] {
			kept++
		}
		for len(parents) > kept {
			p.close(parents[len(parents)-1])
			parents = parents[:len(parents)-1]
		}
		for _, parent := range path[kept : len(path)-1] {
			p.open(parent, nil)
			parents = append(parents, parent)
		}
		if err := p.element(value, path[len(path)-1]); err != nil {
			return err
		}
	}
	for len(parents) > 0 {
		p.close(parents[len(parents)-1])
		parents = parents[:len(parents)-1]
	}
	p.close(name)
	return nil
}

func Marshal(v any) ([]byte, error) { return MarshalIndent(v, "", "") }

func MarshalIndent(v any, prefix, indent string) ([]byte, error) {
	p := &printer{prefix: prefix, indent: indent}
	if err := p.element(v, ""); err != nil {
		return nil, err
	}
	return []byte(p.b.String()), nil
}

type Encoder struct {
	to             io.Writer
	prefix, indent string
}

func NewEncoder(w io.Writer) *Encoder { return &Encoder{to: w} }

func (e *Encoder) Indent(prefix, indent string) { e.prefix, e.indent = prefix, indent }

func (e *Encoder) Encode(v any) error {
	out, err := MarshalIndent(v, e.prefix, e.indent)
	if err == nil {
		_, err = e.to.Write(out)
	}
	return err
}

func Unmarshal(data []byte, v any) error {
	root, err := xmltree.Parse(string(data))
	if err != nil {
		return err
	}
	if v == nil || native.KindOf(v) != native.Pointer || native.IsNil(v) {
		return errors.New("non-pointer passed to Unmarshal")
	}
	return xmlread.Into(root, v)
}

type Decoder struct {
	from io.Reader
	done bool
}

func NewDecoder(r io.Reader) *Decoder { return &Decoder{from: r} }

// Decode reads the whole input as one document; the next call gives io.EOF.
func (d *Decoder) Decode(v any) error {
	if d.done {
		return io.EOF
	}
	d.done = true
	data, err := io.ReadAll(d.from)
	if err != nil {
		return err
	}
	return Unmarshal(data, v)
}

