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

// Find gives the first index for which cmp is not positive, and whether cmp is 0 there.
func Find(n int, cmp func(int) int) (i int, found bool) {
	i = Search(n, func(i int) bool { return cmp(i) <= 0 })
	return i, i < n && cmp(i) == 0
}

func SearchInts(a []int, x int) int { return Search(len(a), func(i int) bool { return a[i] >= x }) }
func SearchFloat64s(a []float64, x float64) int {
	return Search(len(a), func(i int) bool { return a[i] >= x })
}
func SearchStrings(a []string, x string) int { return Search(len(a), func(i int) bool { return a[i] >= x }) }

func sorted(n int, less func(i, j int) bool) bool {
	for i := n - 1; i > 0; i-- {
		if less(i, i-1) {
			return false
		}
	}
	return true
}

func IsSorted(data Interface) bool { return sorted(data.Len(), data.Less) }
func SliceIsSorted(slice any, less func(i, j int) bool) bool {
	if slice == nil || native.KindOf(slice) != native.Slice {
		panic("sort: not a slice")
	}
	return sorted(native.Len(slice), less)
}
func IntsAreSorted(x []int) bool         { return IsSorted(IntSlice(x)) }
func Float64sAreSorted(x []float64) bool { return IsSorted(Float64Slice(x)) }
func StringsAreSorted(x []string) bool   { return IsSorted(StringSlice(x)) }

func (x IntSlice) Sort()                    { Sort(x) }
func (x Float64Slice) Sort()                { Sort(x) }
func (x StringSlice) Sort()                 { Sort(x) }
func (x IntSlice) Search(v int) int         { return SearchInts(x, v) }
func (x Float64Slice) Search(v float64) int { return SearchFloat64s(x, v) }
func (x StringSlice) Search(v string) int   { return SearchStrings(x, v) }
