// Package native declares what evaluator/natives.cpp provides.
package native

// Fatal ends the script; no deferred call runs.
func Fatal(message string)
func Log(line string)

// Now gives nanoseconds since 1970, and never goes back.
func Now() int64
func Random() uint64

// AfterFunc and Start run their function in a new goroutine, unless their id is cancelled first.
func AfterFunc(nanoseconds int64, f func()) (id int)
func Start(request Request, done func(Reply)) (id int)

// Cancel also closes the stream of this id. Every request has to be cancelled in the end.
func Cancel(id int) (wasPending bool)

// See evaluator/host.h.
const (
	Dial = iota
	HTTP
	Read
	Write
)

type Request struct {
	Action, Stream       int
	Method, Target, Data string
	Header               []string
}

type Reply struct {
	Error          string
	Status         int
	Data, Location string
	Header         []string
}

// FormatFloat knows 'f' and 'e'. A negative precision asks for the fewest digits that are exact.
func FormatFloat(x float64, format byte, precision, bits int) string
func ParseFloat(text string, x *float64) bool
func Floor(x float64) float64
func Round(x float64) float64
func Sqrt(x float64) float64
func Ln(x float64) float64
func Log2(x float64) float64
func Log10(x float64) float64
func Exp(x float64) float64
func Pow(x, y float64) float64
func Mod(x, y float64) float64
func Sin(x float64) float64
func Cos(x float64) float64
func Tan(x float64) float64
func Asin(x float64) float64
func Acos(x float64) float64
func Atan(x float64) float64
func Atan2(y, x float64) float64
func Hypot(p, q float64) float64

// The same bits as the other type.
func Float64bits(f float64) uint64
func Float64frombits(b uint64) float64

// The kinds of program/types.h.
const (
	Bool = iota
	Int
	Uint
	Float
	String
	Pointer
	Slice
	Array
	Map
	Chan
	Func
	Struct
	Interface
)

// The rest takes values that are not nil and are of a fitting kind; the caller sees to both.

func KindOf(v any) int
func TypeName(v any) string
func Bits(v any) int
func AsBool(v any) bool
func AsInt(v any) int64
func AsFloat(v any) float64
func AsString(v any) string
func IsNil(v any) bool
func Comparable(v any) bool

// Len counts elements or fields. Part gives one of them, or what a pointer points to.
func Len(v any) int
func Part(v any, index int) any
func FieldName(v any, index int) string
func FieldTag(v any, index int) string
func Embedded(v any, index int) bool

// Entries gives a map's keys and values in turn.
func Entries(v any) []any
func Swap(slice any, i, j int)

// TryStore sets what the pointer points to, if the value's type allows it.
func TryStore(pointer, v any) bool

// The rest takes a pointer, which may be nil only for ZeroOf. These describe what it points to.
func ElementKind(pointer any) int
func ElementName(pointer any) string
func KeyName(pointerToMap any) string

// ZeroOf gives a new zero value of the type that the pointer points to; nil for an interface.
func ZeroOf(pointer any) any

// PartPointer points to a field of a struct or an element of an array that the pointer points to, or to an
// element of a slice that is given instead.
func PartPointer(pointerOrSlice any, index int) any

// Make gives a slice the length, keeping the elements that it had, and a nil map or pointer something to
// refer to.
func Make(pointer any, length int)
func Zero(pointer any)

// MapValue points to the value of the key in the map, made if absent. The key is converted from its text to
// the map's key type; nil if it does not convert.
func MapValue(pointer any, key string) any

// Both convert, and tell whether the target's type could take the value: SetNumber a JSON number,
// SetPlain a bool or string of the target's kind.
func SetNumber(pointer any, literal string) bool
func SetPlain(pointer, v any) bool

// RegexpCompile gives the error, "" if there is none, then the names of the groups, the whole match first.
// Mode 0 is Perl's syntax matching leftmost-first, 1 the same leftmost-longest, 2 egrep's leftmost-longest.
func RegexpCompile(expression string, mode int) []string

// RegexpMatch gives the bounds of the first match at or after start and of its groups, -1 for a group that
// took no part; nil if there is no match. The expression has to compile.
func RegexpMatch(expression string, mode int, text string, start int) []int

// Digest takes "md5", "sha1", "sha224", "sha256", "sha384" or "sha512".
func Digest(algorithm, data string) string
func Crc32(data string, previous uint32) uint32
func RandomBytes(count int) string

// AesBlock takes a key of 16, 24 or 32 bytes and one block of 16. AesGcm takes a nonce of 12 bytes, and gives
// the sealed or opened data, or nothing when the data does not open.
func AesBlock(key, block string, decrypt bool) string
func AesGcm(key, nonce, data, additional string, seal bool) []string
