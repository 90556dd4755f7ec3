#include "tests/ostrel_sdk/proxy/scripts/interpreter/run_script.h"

namespace ostrel::scripts {
namespace {

constexpr char kByPing[] = R"(
type byPing []*models.ProxyServerNode
func (h byPing) Len() int { return len(h) }
func (h byPing) Less(i, j int) bool { return h[i].PingTimeout < h[j].PingTimeout }
func (h byPing) Swap(i, j int) { h[i], h[j] = h[j], h[i] }
func (h *byPing) Push(x any) { *h = append(*h, x.(*models.ProxyServerNode)) }
func (h *byPing) Pop() any { old := *h; n := old[len(old)-1]; *h = old[:len(old)-1]; return n })";

TEST(Containers, HeapListRingAndSearches) {
  ExpectOutputs({
      {R"(h := &byPing{}
          for i, ms := range []int{30, 10, 20, 5, 40} {
            heap.Push(h, &models.ProxyServerNode{Id: strconv.Itoa(i), PingTimeout: time.Duration(ms) * time.Millisecond})
          }
          (*h)[2].PingTimeout = time.Millisecond; heap.Fix(h, 2); removed := heap.Remove(h, 1).(*models.ProxyServerNode).Id
          order := ""; for h.Len() > 0 { order += heap.Pop(h).(*models.ProxyServerNode).Id }
          more := byPing{nodes[1], nodes[0]}; more[0].PingTimeout = 2; heap.Init(&more); println(removed, order, more[0].Id))",
       "1 2304 a", kByPing},
      {R"(l := list.New(); e4 := l.PushBack(4); e1 := l.PushFront(1); l.InsertBefore(3, e4); l.InsertAfter(2, e1)
          l.MoveToBack(e1); l.MoveBefore(e4, l.Front()); var other list.List; other.PushBack(9); l.PushBackList(&other)
          l.Remove(e4); s := ""; for e := l.Front(); e != nil; e = e.Next() { s += fmt.Sprint(e.Value) }
          println(s, l.Len(), l.Remove(e4), e4.Next() == nil, l.Back().Prev().Value, l.InsertAfter(0, e4) == nil)
          l.PushFrontList(l); s = ""; for e := l.Back(); e != nil; e = e.Prev() { s += fmt.Sprint(e.Value) }; println(s))",
       "2319 4 4 true 1 true|91329132"},
      {R"(r := ring.New(4); for i := range 4 { r.Value = i; r = r.Next() }
          sum := 0; r.Do(func(v any) { sum += v.(int) }); removed := r.Unlink(2); var lone ring.Ring
          println(sum, r.Len(), removed.Len(), removed.Value, r.Move(-1).Value, lone.Len(), lone.Next() == &lone, ring.New(0) == nil))",
       "6 2 2 1 3 1 true true"},
      {R"(i, found := sort.Find(3, func(i int) int { return 5 - []int{1, 5, 9}[i] })
          println(sort.SearchInts([]int{1, 3, 5}, 4), sort.IntsAreSorted([]int{1, 2, 2}), sort.StringsAreSorted([]string{"b", "a"}),
            sort.SliceIsSorted(nodes, func(i, j int) bool { return nodes[i].Id < nodes[j].Id }), i, found))",
       "2 true false true 1 true"},
  });
}

}  // namespace
}  // namespace ostrel::scripts
