// Package jsonread reads JSON for encoding/json into a value of any type that a pointer points to.
package jsonread

import (
	"encoding/base64"
	"errors"
	"internal/fields"
	"internal/jsonscan"
	"internal/native"
	"strconv"
	"strings"
)

type Unmarshaler interface {
	UnmarshalJSON([]byte) error
}

// UnmarshalTypeError is a JSON value that the target's type cannot take; Type is the type's name.
type UnmarshalTypeError struct {
	Value  string
	Type   string
	Offset int64
	Struct string
	Field  string
}

func (e *UnmarshalTypeError) Error() string {
	if e.Struct != "" || e.Field != "" {
		return "json: cannot unmarshal " + e.Value + " into Go struct field " + e.Struct + "." + e.Field +
			" of type " + e.Type
	}
	return "json: cannot unmarshal " + e.Value + " into Go value of type " + e.Type
}

type InvalidUnmarshalError struct{ Type string }

func (e *InvalidUnmarshalError) Error() string {
	if e.Type == "" {
		return "json: Unmarshal(nil)"
	} else if e.Type[0] != '*' {
		return "json: Unmarshal(non-pointer " + e.Type + ")"
	}
	return "json: Unmarshal(nil " + e.Type + ")"
}


type reader struct {
	jsonscan.Scanner
	// For the first type error, which does not stop the reading.
	mismatch   error
	structName string
	fieldPath  []string
	strict     bool // A member that no field takes is an error.
}

// Reader reads JSON values one after another from a text.
type Reader struct{ r reader }

func New(text string) *Reader { return &Reader{reader{Scanner: jsonscan.Scanner{Text: text}}} }

func (d *Reader) DisallowUnknownFields() { d.r.strict = true }

// AtEnd skips white space and tells whether nothing else is left.
func (d *Reader) AtEnd() bool {
	d.r.Space()
	return d.r.At == len(d.r.Text)
}

// Plain reads the next value as a plain value.
func (d *Reader) Plain() (any, error) { return d.r.Value(0) }

// Complete checks that the text holds one value and nothing else.
func (d *Reader) Complete() error {
	if _, err := d.r.Value(0); err != nil {
		return err
	}
	if !d.AtEnd() {
		return d.r.Fail("after top-level value")
	}
	return nil
}

// Into reads the next value into what v points to. A value that does not fit the type there is skipped, and
// the first of these is the error once the value has been read.
func (d *Reader) Into(v any) error {
	if v == nil || native.KindOf(v) != native.Pointer || native.IsNil(v) {
		name := ""
		if v != nil {
			name = native.TypeName(v)
		}
		return &InvalidUnmarshalError{name}
	}
	d.r.mismatch = nil
	if err := d.r.into(v, 0); err != nil {
		return err
	}
	return d.r.mismatch
}

func (r *reader) into(p any, depth int) error {
	if depth > jsonscan.MaxDepth {
		return jsonscan.ErrDepth
	}
	r.Space()
	if u, ok := p.(Unmarshaler); ok {
		start := r.At
		if _, err := r.Value(depth); err != nil {
			return err
		}
		return u.UnmarshalJSON([]byte(r.Text[start:r.At]))
	}
	kind := native.ElementKind(p)
	if r.Take("null") {
		if kind == native.Pointer || kind == native.Slice || kind == native.Map || kind == native.Interface {
			native.Zero(p)
		}
		return nil
	}
	switch {
	case kind == native.Pointer:
		if native.IsNil(native.Part(p, 0)) {
			native.Make(p, 0)
		}
		return r.into(native.Part(p, 0), depth+1)
	case kind == native.Struct && r.Take("{"):
		return r.object(p, depth, true)
	case kind == native.Map && r.Take("{"):
		if native.IsNil(native.Part(p, 0)) {
			native.Make(p, 0)
		}
		return r.object(p, depth, false)
	case (kind == native.Slice || kind == native.Array) && r.Take("["):
		return r.array(p, depth, kind == native.Slice)
	case kind == native.Slice && strings.HasPrefix(r.Text[r.At:], `"`):
		if target, ok := p.(*[]byte); ok {
			r.At++
			text, err := r.Quoted()
			if err == nil {
				var bad error
				if *target, bad = base64.StdEncoding.DecodeString(text); bad != nil && r.mismatch == nil {
					r.mismatch = bad
				}
			}
			return err
		}
	case kind == native.Bool && (r.Take("true") || r.Take("false")):
		native.SetPlain(p, strings.HasSuffix(r.Text[:r.At], "true"))
		return nil
	case kind == native.String && r.Take(`"`):
		text, err := r.Quoted()
		if err == nil {
			native.SetPlain(p, text)
		}
		return err
	case kind == native.Int || kind == native.Uint || kind == native.Float:
		start := r.At
		if r.Literal() == nil {
			if literal := r.Text[start:r.At]; !native.SetNumber(p, literal) {
				r.note(native.ElementName(p), "number "+literal)
			}
			return nil
		}
		r.At = start
	case kind == native.Interface:
		value, err := r.Value(depth)
		if err == nil && !native.TryStore(p, value) {
			r.note(native.ElementName(p), describe(value))
		}
		return err
	}
	value, err := r.Value(depth)
	if err == nil {
		r.note(native.ElementName(p), describe(value))
	}
	return err
}

// note keeps the first type error, with the offset just past the value, as the standard package does.
func (r *reader) note(typeName, what string) {
	if r.mismatch == nil {
		r.mismatch = &UnmarshalTypeError{what, typeName, int64(r.At), r.structName,
			strings.Join(r.fieldPath, ".")}
	}
}

func describe(value any) string {
	switch value.(type) {
	case nil:
		return "null"
	case bool:
		return "bool"
	case float64:
		return "number"
	case string:
		return "string"
	case []any:
		return "array"
	}
	return "object"
}

// object reads the members of an object, after its brace, into a struct or a map.
func (r *reader) object(p any, depth int, isStruct bool) error {
	var known []fields.Field
	if isStruct {
		known = fields.Of(native.ZeroOf(p), "json")
	}
	outerStruct, outerPath := r.structName, r.fieldPath
	defer func() { r.structName, r.fieldPath = outerStruct, outerPath }()
	for first := true; ; first = false {
		if r.Space(); r.Take("}") {
			return nil
		}
		if !first && !r.Take(",") {
			return r.Fail("after object key:value pair")
		}
		if r.Space(); !r.Take(`"`) {
			return r.Fail("looking for beginning of object key string")
		}
		key, err := r.Quoted()
		if r.Space(); err == nil && !r.Take(":") {
			err = r.Fail("after object key")
		}
		if err != nil {
			return err
		}
		var target any
		if !isStruct {
			if target = native.MapValue(p, key); target == nil {
				r.note(native.KeyName(p), "number "+key)
			} else {
				native.Zero(target)
			}
		} else if f, ok := match(known, key); !ok && r.strict {
			return errors.New("json: unknown field " + strconv.Quote(key))
		} else if ok {
			target = fields.Reach(p, f.Index)
			name := native.ElementName(p)
			r.structName = name[strings.LastIndex(name, ".")+1:]
			r.fieldPath = append(outerPath[:len(outerPath):len(outerPath)], f.Name)
		}
		if target == nil {
			_, err = r.Value(depth + 1)
		} else {
			err = r.into(target, depth+1)
		}
		if r.structName, r.fieldPath = outerStruct, outerPath; err != nil {
			return err
		}
	}
}

// match prefers a field of the key's exact name, as the standard package does, then one that differs only in case.
func match(known []fields.Field, key string) (fields.Field, bool) {
	for _, f := range known {
		if f.Name == key {
			return f, true
		}
	}
	for _, f := range known {
		if strings.EqualFold(f.Name, key) {
			return f, true
		}
	}
	return fields.Field{}, false
}

// array reads the elements of an array, after its bracket, into a slice or an array.
func (r *reader) array(p any, depth int, isSlice bool) error {
	length := -1
	if !isSlice {
		length = native.Len(native.ZeroOf(p))
	} else {
		native.Make(p, 0)
	}
	i := 0
	for ; ; i++ {
		if r.Space(); r.Take("]") {
			break
		}
		if i > 0 && !r.Take(",") {
			return r.Fail("after array element")
		}
		var element any
		if isSlice {
			native.Make(p, i+1)
			element = native.PartPointer(native.Part(p, 0), i)
		} else if i < length {
			element = native.PartPointer(p, i)
		}
		var err error
		if element == nil {
			_, err = r.Value(depth + 1)
		} else {
			native.Zero(element)
			err = r.into(element, depth+1)
		}
		if err != nil {
			return err
		}
	}
	for ; i < length; i++ {
		native.Zero(native.PartPointer(p, i))
	}
	return nil
}
