// Package fields lists the fields of a struct as encoders see them, with the options of their tags.
package fields

import (
	"internal/native"
	"strings"
)

type Field struct {
	Name    string
	Index   []int // Into embedded structs, one index for each.
	Tagged  bool
	Options string // What follows the name in the tag.
	Go      string // The field's own name.
}

func (f Field) Has(option string) bool {
	for _, o := range strings.Split(f.Options, ",") {
		if o == option {
			return true
		}
	}
	return false
}

// Get gives the value of the key in a tag of the conventional form `key:"value" other:"value"`.
func Get(tag, key string) string {
	for tag != "" {
		tag = strings.TrimLeft(tag, " ")
		colon := strings.Index(tag, `:"`)
		if colon <= 0 || strings.ContainsAny(tag[:colon], " \"") {
			return ""
		}
		name := tag[:colon]
		tag = tag[colon+2:]
		var value strings.Builder
		i := 0
		for ; i < len(tag) && tag[i] != '"'; i++ {
			if tag[i] == '\\' && i+1 < len(tag) {
				i++
			}
			value.WriteByte(tag[i])
		}
		if i == len(tag) {
			return ""
		}
		if tag = tag[i+1:]; name == key {
			return value.String()
		}
	}
	return ""
}

// Of lists the fields of the struct value that an encoder writes under the tag key: exported fields, and
// those of embedded structs as if they were the outer struct's own. Where names clash, the shallower field
// wins, then the only tagged one; a clash that neither settles hides them all.
func Of(v any, key string) []Field {
	var all []Field
	collect(v, key, nil, &all)
	var kept []Field
	for i, f := range all {
		if dominant(all, i) {
			kept = append(kept, f)
		}
	}
	return kept
}

func collect(v any, key string, path []int, out *[]Field) {
	if len(path) > 16 {
		return
	}
	for i := range native.Len(v) {
		tag := Get(native.FieldTag(v, i), key)
		if tag == "-" {
			continue
		}
		name, options, _ := strings.Cut(tag, ",")
		index := append(append([]int{}, path...), i)
		field := native.FieldName(v, i)
		if native.Embedded(v, i) && name == "" {
			inner := native.Part(v, i)
			if native.KindOf(inner) == native.Pointer {
				inner = native.ZeroOf(inner)
			}
			if inner != nil && native.KindOf(inner) == native.Struct {
				collect(inner, key, index, out)
				continue
			}
		}
		if field == "" || field[0] < 'A' || field[0] > 'Z' {
			continue
		}
		tagged := name != ""
		if !tagged {
			name = field
		}
		*out = append(*out, Field{name, index, tagged, options, field})
	}
}

func dominant(all []Field, i int) bool {
	f := all[i]
	rivals, tagged := 0, 0
	for _, other := range all {
		if other.Name != f.Name {
			continue
		}
		if len(other.Index) < len(f.Index) {
			return false
		}
		if len(other.Index) == len(f.Index) {
			rivals++
			if other.Tagged {
				tagged++
			}
		}
	}
	return rivals == 1 || (f.Tagged && tagged == 1)
}

// Follow takes a field out of a struct value, through embedded structs; a nil embedded pointer has no fields
// to give.
func Follow(v any, index []int) (any, bool) {
	for i, at := range index {
		if i > 0 && native.KindOf(v) == native.Pointer {
			if native.IsNil(v) {
				return nil, false
			}
			v = native.Part(v, 0)
		}
		v = native.Part(v, at)
	}
	return v, true
}

// Reach points to a field of the struct that p points to, through embedded structs, making those that are
// pointers and nil.
func Reach(p any, index []int) any {
	for i, at := range index {
		if i > 0 && native.ElementKind(p) == native.Pointer {
			if native.IsNil(native.Part(p, 0)) {
				native.Make(p, 0)
			}
			p = native.Part(p, 0)
		}
		p = native.PartPointer(p, at)
	}
	return p
}

// IsEmpty tells whether an encoder leaves the value out for omitempty: false, 0, nil, or nothing in it.
func IsEmpty(v any) bool {
	if v == nil {
		return true
	}
	switch native.KindOf(v) {
	case native.Bool:
		return !native.AsBool(v)
	case native.Int, native.Uint:
		return native.AsInt(v) == 0
	case native.Float:
		return native.AsFloat(v) == 0
	case native.String, native.Slice, native.Map, native.Array:
		return native.Len(v) == 0
	case native.Pointer:
		return native.IsNil(v)
	}
	return false
}
