// Package sort always sorts stably.
package sort

import "internal/native"

type Interface interface {
	Len() int
	Less(i, j int) bool
	Swap(i, j int)
}

// ranked merge-sorts indexes, leaving the elements where they are.
func ranked(from, to int, less func(i, j int) bool) []int {
	if to-from == 1 {
		return []int{from}
	}
	left, right := ranked(from, (from+to)/2, less), ranked((from+to)/2, to, less)
	merged := make([]int, 0, to-from)
	for len(left) > 0 && len(right) > 0 {
		if less(right[0], left[0]) {
			merged, right = append(merged, right[0]), right[1:]
		} else {
			merged, left = append(merged, left[0]), left[1:]
		}
	}
	return append(append(merged, left...), right...)
}

func arrange(n int, less func(i, j int) bool, swap func(i, j int)) {
	if n < 2 {
		return
	}
	source := ranked(0, n, less)
	for start := range source {
		at := start
		for source[at] != start {
			swap(at, source[at])
			source[at], at = at, source[at]
		}
		source[at] = at
	}
}

func Slice(slice any, less func(i, j int) bool) {
	if slice == nil || native.KindOf(slice) != native.Slice {
		panic("sort: not a slice")
	}
	arrange(native.Len(slice), less, func(i, j int) { native.Swap(slice, i, j) })
}

func SliceStable(slice any, less func(i, j int) bool) { Slice(slice, less) }

func Sort(data Interface)   { arrange(data.Len(), data.Less, data.Swap) }
func Stable(data Interface) { Sort(data) }
func Ints(x []int)          { Sort(IntSlice(x)) }
func Float64s(x []float64)  { Sort(Float64Slice(x)) }
func Strings(x []string)    { Sort(StringSlice(x)) }

type (
	IntSlice     []int
	Float64Slice []float64
	StringSlice  []string
)

func (x IntSlice) Len() int               { return len(x) }
func (x IntSlice) Less(i, j int) bool     { return x[i] < x[j] }
func (x IntSlice) Swap(i, j int)          { native.Swap(x, i, j) }
func (x Float64Slice) Len() int           { return len(x) }
func (x Float64Slice) Less(i, j int) bool { return x[i] < x[j] }
func (x Float64Slice) Swap(i, j int)      { native.Swap(x, i, j) }
func (x StringSlice) Len() int            { return len(x) }
func (x StringSlice) Less(i, j int) bool  { return x[i] < x[j] }
func (x StringSlice) Swap(i, j int)       { native.Swap(x, i, j) }

type reversed struct{ Interface }

func (r reversed) Less(i, j int) bool { return r.Interface.Less(j, i) }

func Reverse(data Interface) Interface { return reversed{data} }

func Search(n int, holds func(int) bool) (low int) {
	for low < n {
		if middle := low + (n-low)/2; holds(middle) {
			n = middle
		} else {
			low = middle + 1
		}
	}
	return low
}
