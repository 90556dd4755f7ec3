// Package xmlread reads a tree of XML elements into values for encoding/xml.
package xmlread

import (
	"encoding"
	"errors"
	"internal/fields"
	"internal/native"
	"internal/xmltree"
	"strconv"
	"strings"
)

type Name struct{ Space, Local string }

type UnmarshalError string

func (e UnmarshalError) Error() string { return string(e) }

// LastWord drops the namespace that a tag may give before a name.
func LastWord(s string) string { return s[strings.LastIndex(s, " ")+1:] }

// Into reads the element into what p, a pointer that is not nil, points to.
func Into(e *xmltree.Element, p any) error { return into(e, p, nil) }

// space adds the namespaces that the element declares to those declared around it, by their prefixes.
func space(e *xmltree.Element, outer map[string]string) map[string]string {
	scope := outer
	for _, a := range e.Attrs {
		if a.Prefix != "xmlns" && (a.Prefix != "" || a.Local != "xmlns") {
			continue
		}
		if len(scope) == len(outer) {
			scope = map[string]string{}
			for k, v := range outer {
				scope[k] = v
			}
		}
		if a.Prefix == "" {
			scope[""] = a.Value
		} else {
			scope[a.Local] = a.Value
		}
	}
	return scope
}

// into reads an element into what p points to.
func into(e *xmltree.Element, p any, outer map[string]string) error {
	scope := space(e, outer)
	if u, ok := p.(encoding.TextUnmarshaler); ok {
		return u.UnmarshalText([]byte(e.Text))
	}
	switch kind := native.ElementKind(p); {
	case kind == native.Pointer:
		if native.IsNil(native.Part(p, 0)) {
			native.Make(p, 0)
		}
		return into(e, native.Part(p, 0), scope)
	case kind == native.Struct:
		return intoStruct(e, p, scope)
	case kind == native.Slice:
		if _, isBytes := p.(*[]byte); !isBytes {
			n := native.Len(native.Part(p, 0))
			native.Make(p, n+1)
			element := native.PartPointer(native.Part(p, 0), n)
			native.Zero(element)
			return into(e, element, scope)
		}
	case kind == native.Interface:
		return nil
	}
	return setText(p, e.Text)
}

func setText(p any, t string) error {
	if u, ok := p.(encoding.TextUnmarshaler); ok {
		return u.UnmarshalText([]byte(t))
	}
	switch native.ElementKind(p) {
	case native.String:
		native.SetPlain(p, t)
		return nil
	case native.Bool:
		b, err := strconv.ParseBool(strings.TrimSpace(t))
		if err == nil {
			native.SetPlain(p, b)
		}
		return err
	case native.Int, native.Uint, native.Float:
		if t = strings.TrimSpace(t); t == "" {
			native.Zero(p)
			return nil
		}
		if !native.SetNumber(p, t) {
			return errors.New("xml: cannot read " + strconv.Quote(t) + " as " + native.ElementName(p))
		}
		return nil
	}
	if target, ok := p.(*[]byte); ok {
		*target = []byte(t)
		return nil
	}
	return errors.New("cannot unmarshal into " + native.ElementName(p))
}

func intoStruct(e *xmltree.Element, p any, scope map[string]string) error {
	all := fields.Of(native.ZeroOf(p), "xml")
	for _, f := range all {
		target := func() any { return fields.Reach(p, f.Index) }
		switch {
		case f.Go == "XMLName":
			if want := LastWord(f.Name); f.Tagged && want != e.Local {
				return UnmarshalError("expected element type <" + want + "> but have <" + e.Local + ">")
			}
			native.TryStore(target(), Name{scope[e.Prefix], e.Local})
		case f.Has("attr"):
			for _, a := range e.Attrs {
				if a.Local == f.Name && a.Prefix != "xmlns" {
					if err := setText(target(), a.Value); err != nil {
						return err
					}
				}
			}
		case f.Has("chardata"):
			if err := setText(target(), e.Text); err != nil {
				return err
			}
		case f.Has("innerxml"):
			if err := setText(target(), e.Inner); err != nil {
				return err
			}
		case f.Has("comment"):
		default:
			if err := intoPath(e, strings.Split(LastWord(f.Name), ">"), target, scope); err != nil {
				return err
			}
		}
	}
	return nil
}

// intoPath reads the children along the path into the field, which is made only if one is there.
func intoPath(e *xmltree.Element, path []string, target func() any, scope map[string]string) error {
	for _, child := range e.Children {
		if child.Local != path[0] {
			continue
		}
		var err error
		if len(path) == 1 {
			err = into(child, target(), scope)
		} else {
			err = intoPath(child, path[1:], target, space(child, scope))
		}
		if err != nil {
			return err
		}
	}
	return nil
}
