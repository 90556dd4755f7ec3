// Package rand repeats its numbers for a seed, but they are not those of Go's own generator.
package rand

import "internal/native"

type Source interface {
	Int63() int64
	Seed(seed int64)
}

// splitMix is the generator SplitMix64.
type splitMix struct{ state uint64 }

func (s *splitMix) Seed(seed int64) { s.state = uint64(seed) }

func (s *splitMix) Int63() int64 {
	s.state += 0x9e3779b97f4a7c15
	z := (s.state ^ s.state>>30) * 0xbf58476d1ce4e5b9
	z = (z ^ z>>27) * 0x94d049bb133111eb
	return int64((z ^ z>>31) >> 1)
}

func NewSource(seed int64) Source { return &splitMix{uint64(seed)} }

type Rand struct{ Source }

func New(source Source) *Rand { return &Rand{source} }

func (r *Rand) Int63n(n int64) int64 {
	if n <= 0 {
		panic("invalid argument to Intn")
	}
	for {
		// The last, incomplete run of n numbers would favour the small results.
		if x := r.Int63(); x-x%n+(n-1) >= 0 {
			return x % n
		}
	}
}

func (r *Rand) Int() int             { return int(r.Int63()) }
func (r *Rand) Intn(n int) int       { return int(r.Int63n(int64(n))) }
func (r *Rand) Int31() int32         { return int32(r.Int63() >> 32) }
func (r *Rand) Int31n(n int32) int32 { return int32(r.Int63n(int64(n))) }
func (r *Rand) Uint32() uint32       { return uint32(r.Int63() >> 31) }
func (r *Rand) Float64() float64     { return float64(r.Int63()>>10) / (1 << 53) }
func (r *Rand) Float32() float32     { return float32(r.Int63()>>39) / (1 << 24) }

func (r *Rand) Shuffle(n int, swap func(i, j int)) {
	for i := n - 1; i > 0; i-- {
		swap(i, r.Intn(i+1))
	}
}

func (r *Rand) Perm(n int) []int {
	order := make([]int, n)
	for i := range order {
		order[i] = i
	}
	r.Shuffle(n, func(i, j int) { order[i], order[j] = order[j], order[i] })
	return order
}

var shared = New(NewSource(int64(native.Random())))

func Seed(seed int64)                    { shared.Seed(seed) }
func Int() int                           { return shared.Int() }
func Intn(n int) int                     { return shared.Intn(n) }
func Int31() int32                       { return shared.Int31() }
func Int31n(n int32) int32               { return shared.Int31n(n) }
func Int63() int64                       { return shared.Int63() }
func Int63n(n int64) int64               { return shared.Int63n(n) }
func Uint32() uint32                     { return shared.Uint32() }
func Float32() float32                   { return shared.Float32() }
func Float64() float64                   { return shared.Float64() }
func Perm(n int) []int                   { return shared.Perm(n) }
func Shuffle(n int, swap func(i, j int)) { shared.Shuffle(n, swap) }
