// Package xmltree reads XML into a tree of elements for encoding/xml. It expands the five predefined
// entities and character references only: a document type is skipped, so no entity of its own can grow.
package xmltree

import (
	"fmt"
	"strconv"
	"strings"
)

const maxDepth = 1000

type Attr struct{ Prefix, Local, Value string }

// Element has its text and its children in the order of the document.
type Element struct {
	Prefix, Local string
	Attrs         []Attr
	Children      []*Element
	Text          string // All character data right inside it, joined.
	Inner         string // The raw text between its tags.
}

type SyntaxError struct {
	Msg  string
	Line int
}

func (e *SyntaxError) Error() string { return fmt.Sprintf("XML syntax error on line %d: %s", e.Line, e.Msg) }

type parser struct {
	text string
	at   int
	err  error
}

func (p *parser) fail(format string, values ...any) error {
	return &SyntaxError{fmt.Sprintf(format, values...), 1 + strings.Count(p.text[:p.at], "\n")}
}

func (p *parser) take(s string) bool {
	if strings.HasPrefix(p.text[p.at:], s) {
		p.at += len(s)
		return true
	}
	return false
}

func (p *parser) skipSpace() {
	for p.at < len(p.text) && strings.IndexByte(" \t\r\n", p.text[p.at]) >= 0 {
		p.at++
	}
}

// skipMarkup moves over a comment or a processing instruction, if one comes next, and keeps the error of
// one that does not end.
func (p *parser) skipMarkup() bool {
	if p.take("<!--") {
		p.err = p.skipTo("-->", "comment")
	} else if p.take("<?") {
		p.err = p.skipTo("?>", "processing instruction")
	} else {
		return false
	}
	return true
}

// skipTo moves past the end marker.
func (p *parser) skipTo(end, what string) error {
	i := strings.Index(p.text[p.at:], end)
	if i < 0 {
		p.at = len(p.text)
		return p.fail("unexpected EOF in %s", what)
	}
	p.at += i + len(end)
	return nil
}

func isNameByte(c byte) bool {
	return c >= 'a' && c <= 'z' || c >= 'A' && c <= 'Z' || c >= '0' && c <= '9' || c == '_' || c == '-' || c == '.' ||
		c == ':' || c >= 0x80
}

func (p *parser) name() (prefix, local string, err error) {
	start := p.at
	for p.at < len(p.text) && isNameByte(p.text[p.at]) {
		p.at++
	}
	if p.at == start {
		return "", "", p.fail("expected element name after <")
	}
	prefix, local, found := strings.Cut(p.text[start:p.at], ":")
	if !found {
		prefix, local = "", prefix
	}
	return prefix, local, nil
}

// unescape expands references in character data and attribute values.
func (p *parser) unescape(s string) (string, error) {
	if !strings.Contains(s, "&") {
		return s, nil
	}
	var b strings.Builder
	for {
		amp := strings.IndexByte(s, '&')
		if amp < 0 {
			break
		}
		b.WriteString(s[:amp])
		semi := strings.IndexByte(s[amp:], ';')
		if semi < 0 {
			return "", p.fail("invalid character entity %s (no semicolon)", s[amp:])
		}
		entity := s[amp+1 : amp+semi]
		switch entity {
		case "lt":
			b.WriteByte('<')
		case "gt":
			b.WriteByte('>')
		case "amp":
			b.WriteByte('&')
		case "quot":
			b.WriteByte('"')
		case "apos":
			b.WriteByte('\'')
		default:
			var code uint64
			var err error
			if strings.HasPrefix(entity, "#x") {
				code, err = strconv.ParseUint(entity[2:], 16, 32)
			} else if strings.HasPrefix(entity, "#") {
				code, err = strconv.ParseUint(entity[1:], 10, 32)
			} else {
				err = strconv.ErrSyntax
			}
			if err != nil || code > 0x10FFFF {
				return "", p.fail("invalid character entity &%s;", entity)
			}
			b.WriteRune(rune(code))
		}
		s = s[amp+semi+1:]
	}
	b.WriteString(s)
	return b.String(), nil
}

// Parse gives the root element of a document.
func Parse(text string) (*Element, error) {
	p := &parser{text: text}
	for {
		p.skipSpace()
		switch {
		case p.at == len(p.text):
			return nil, p.fail("unexpected EOF")
		case p.skipMarkup():
			if p.err != nil {
				return nil, p.err
			}
		case p.take("<!"):
			if err := p.skipDeclaration(); err != nil {
				return nil, err
			}
		case p.take("<"):
			return p.element(0)
		default:
			return nil, p.fail("expected element")
		}
	}
}

// skipDeclaration moves over a document type, with its bracketed part.
func (p *parser) skipDeclaration() error {
	for depth := 0; p.at < len(p.text); p.at++ {
		switch p.text[p.at] {
		case '[':
			depth++
		case ']':
			depth--
		case '>':
			if depth <= 0 {
				p.at++
				return nil
			}
		}
	}
	return p.fail("unexpected EOF in declaration")
}

// element reads an element after its "<".
func (p *parser) element(depth int) (*Element, error) {
	if depth > maxDepth {
		return nil, p.fail("exceeded max depth")
	}
	prefix, local, err := p.name()
	if err != nil {
		return nil, err
	}
	e := &Element{Prefix: prefix, Local: local}
	for {
		p.skipSpace()
		if p.take("/>") {
			return e, nil
		}
		if p.take(">") {
			break
		}
		attrPrefix, attrLocal, err := p.name()
		if err != nil {
			return nil, p.fail("expected attribute name in element")
		}
		if p.skipSpace(); !p.take("=") {
			return nil, p.fail("attribute name without = in element")
		}
		p.skipSpace()
		if p.at == len(p.text) || p.text[p.at] != '"' && p.text[p.at] != '\'' {
			return nil, p.fail("unquoted or missing attribute value in element")
		}
		quote := p.text[p.at : p.at+1]
		p.at++
		end := strings.Index(p.text[p.at:], quote)
		if end < 0 {
			return nil, p.fail("unexpected EOF")
		}
		value, err := p.unescape(p.text[p.at : p.at+end])
		if err != nil {
			return nil, err
		}
		p.at += end + 1
		e.Attrs = append(e.Attrs, Attr{attrPrefix, attrLocal, value})
	}
	innerStart := p.at
	var text strings.Builder
	for {
		next := strings.IndexByte(p.text[p.at:], '<')
		if next < 0 {
			p.at = len(p.text)
			return nil, p.fail("unexpected EOF")
		}
		data, err := p.unescape(p.text[p.at : p.at+next])
		if err != nil {
			return nil, err
		}
		text.WriteString(data)
		p.at += next
		innerEnd := p.at
		switch {
		case p.take("</"):
			endPrefix, endLocal, err := p.name()
			if err != nil {
				return nil, err
			}
			if endPrefix != prefix || endLocal != local {
				return nil, p.fail("element <%s> closed by </%s>", local, endLocal)
			}
			if p.skipSpace(); !p.take(">") {
				return nil, p.fail("invalid characters between </%s and >", local)
			}
			e.Text, e.Inner = text.String(), p.text[innerStart:innerEnd]
			return e, nil
		case p.take("<![CDATA["):
			start := p.at
			if err := p.skipTo("]]>", "CDATA section"); err != nil {
				return nil, err
			}
			text.WriteString(p.text[start : p.at-3])
		case p.skipMarkup():
			if p.err != nil {
				return nil, p.err
			}
		default:
			p.at++
			child, err := p.element(depth + 1)
			if err != nil {
				return nil, err
			}
			e.Children = append(e.Children, child)
		}
	}
}
