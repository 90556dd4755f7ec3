/*
 * Feeds short Go programs to the script interpreter and compares what they print with the text
 * that Go's rules call for. A row holds a function body, the expected output and, where needed,
 * declarations placed after the function. The body can use nodes, which has the two entries "a"
 * and "b", count, which is 7, and stop. Logged lines are joined with "|", and an error comes last
 * after "!". Rows share no state, since each one loads its own script with its own log.
 */
#include "tests/ostrel_sdk/proxy/scripts/interpreter/run_script.h"

namespace ostrel::scripts {
namespace {

// Untyped constants are exact until they get a type, so 1<<64 - 1 is a valid uint64 although 1<<64
// alone would not fit.
TEST(Language, NumbersAndConstants) {
  // Typed integers wrap: the int8 127 plus one is -128, whose negation is -128 again, and
  // byte(300) is 300-256 = 44. The smallest int64 divided by -1 must give itself with remainder 0,
  // a division that is undefined in C++. A shift by 70 leaves 0 to the left and the sign, -1, to
  // the right. Values in an interface are equal only if their types are too, so any(1) differs
  // from any(1.0).
  ExpectOutputs({
      {"println(1+2*3, 7/2, -7/2, -7%3, 7/2.0, 1<<62>>60, 6&^3, ^5, 'a', 0x1F, 0b11, 017, 1_000, 1e3)",
       "7 3 -3 -1 3.5 4 4 -6 97 31 3 15 1000 1000"},
      {"var a int8 = 127; a++; var b uint8; b--; var c uint64 = 1<<64 - 1; println(a, b, c, c/2, ^b, c > 1, "
       "-a)",
       "-128 255 18446744073709551615 9223372036854775807 0 true -128"},
      {"m, d, n := math.MinInt64, -1, 70; println(m/d, m%d, 1<<n, m>>n, time.Second*(1<<(n-68)))",
       "-9223372036854775808 0 0 -1 4s"},
      {"f, n := -2.9, 300; println(int(f), byte(n), float32(0.1), float64(n)/8, string(rune(n)), min(n, 2, "
       "5))",
       "-2 44 0.1 37.5 Ĭ 2"},
      {"println(A, B, C, KB, MB, len([C]int{}))", "0 1 2 1024 1048576 2",
       "const (A = iota; B; C); const (_ = 1 << (10 * iota); KB; MB)"},
      {"n := math.NaN(); println(n == n, n != n, n < 1, any(1) == any(1.0), any(1) == 1)",
       "false true false false true"},
  });
}

TEST(Language, SlicesMapsAndStrings) {
  // Appending writes in place while capacity lasts: b has capacity 3, so the 9 overwrites a[3],
  // but the 5 moves to a new array and c[0] = 7 leaves a alone. Range over an array walks a copy,
  // so the last v is 6 although a[3] is already 0, and b[3] becomes 12. In i, s[i] = 2, 9 the
  // index is taken before i changes, so s[0] is set. An invalid byte in a string ranges as 65533
  // and advances by one.
  ExpectOutputs({
      {"a := []int{1, 2, 3, 4}; b := a[1:3]; b = append(b, 9); c := append(b, 5); c[0] = 7; println(a, b, c, "
       "cap(b))",
       "[1 2 3 9] [2 3 9] [7 3 9 5] 3"},
      {"a := []int{1, 2, 3}; b := append(a[:1:1], 8); copy(a[1:], a); println(a, b, append(a[:1], a[2:]...))",
       "[1 2 2] [1 8] [1 2]"},
      {"var s []int; var m map[string]int; println(s == nil, s[:0] == nil, []int{} == nil, len(m), m[\"x\"])",
       "true true false 0 0"},
      {"a := [...]int{2: 5, 6}; b := a; b[0] = 1; p := &a; p[1] = 2; for i, v := range a { a[3] = 0; b[i] += "
       "v }\n"
       "println(a, b, a == b)",
       "[0 2 5 0] [1 2 10 12] false"},
      {R"(m := map[string][]int{"b": {1}}; m["a"] = append(m["a"], len(m)); _, ok := m["c"]; println(m, ok)
          for k := range m { delete(m, k) }; println(len(m)))",
       "map[a:[1] b:[1]] false|0"},
      {R"(type K struct{ a, b string }; m := map[K]int{{"x", "y"}: 1}; m[K{"xy", ""}]++; m[K{"x", "y"}] += 2
          println(m))",
       "map[{x y}:3 {xy }:1]"},
      {R"(s := "aé\xffz"; for i, r := range s { print(i, r) }; println(len(s), s[1], s[1:3], []byte("hi"), `\n` < "a"))",
       "0 97|1 233|3 65533|4 122|5 195 é [104 105] true"},
      {"s := []int{0, 1, 2}; i := 0; i, s[i] = 2, 9; s[1], s[2] = s[2], s[1]; println(i, s)", "2 [9 2 1]"},
  });
}

TEST(Language, StructsMethodsAndInterfaces) {
  // Sum works on a copy, so its change to p.X is lost, while Move needs a pointer. Hence *Point
  // and, by embedding, *Named are Movers, but a plain Point is not and reaches the default case.
  const std::string shapes = R"(
      type Point struct{ X, Y int }
      func (p Point) Sum() int { p.X += p.Y; return p.X }
      func (p *Point) Move(d int) { p.X += d }
      type Named struct { Point; Name string; Next *Named }
      type Mover interface{ Move(int) })";
  // The method value n.Sum copies its receiver when it is taken: X is 2 then, so f() gives 2 even
  // after n.X = 9. A nil *Point stored in an interface still carries its type, so v == nil is
  // false.
  ExpectOutputs({
      {"a := Point{1, 2}; b := a; p := &a.Y; *p = 5; b.Move(3); println(a, b, a.Sum(), a == Point{1, 5}, &b)",
       "{1 5} {4 2} 6 true &{4 2}", shapes},
      {R"(n := &Named{Name: "n"}; var m Mover = n; m.Move(2); f := n.Sum; n.X = 9; fmt.Printf("%+v %d", *n, f()))",
       "{Point:{X:9 Y:0} Name:n Next:<nil>} 2", shapes},
      {"l := []Point{{1, 1}}; for _, p := range l { p.X = 5 }; l[0].Move(1); q := []*Point{{3, 4}}; "
       "println(l, q[0].Y)",
       "[{2 1}] 4", shapes},
      {R"(for _, v := range []any{1, "s", nil, Point{}, &Point{}, 2.5} {
            switch x := v.(type) {
            case int: print(x + 1)
            case string, nil: print(x)
            case Mover: print("mover")
            default: fmt.Printf("%T", x)
            }
          })",
       "2|s|<nil>|scripts.Point|mover|float64", shapes},
      {"var p *Point; var v any = p; _, ok := v.(int); println(v == nil, v.(*Point) == nil, ok)",
       "false true false", shapes},
  });
}

TEST(Language, FunctionsAndControlFlow) {
  // Both closures share n but have an i of their own, which gives 10+0, 20+1 and 30+0. A plain
  // break leaves just the switch, so the print after it still runs. Package variables are set in
  // order of dependency, not of text: c is 1, b is 2, a is 3, and init runs afterwards.
  ExpectOutputs({
      {"println(sum(), sum(two()), sum([]int{1, 2, 3}...), fib(15), count, len(nodes))", "0 7 6 610 7 2", R"(
          func sum(xs ...int) (n int) { for _, x := range xs { n += x }; return }
          func two() (a, b int) { a, b = 4, 3; return b, a }
          func fib(n int) int { if n < 2 { return n } else { return fib(n-1) + fib(n-2) } })"},
      {"var fs []func() int; n := 0\n"
       "for i := 0; i < 2; i++ { fs = append(fs, func() int { return func() int { n += 10; return n + i }() "
       "}) }\n"
       "println(fs[0](), fs[1](), fs[0]())",
       "10 21 30"},
      {"outer: for i := range 3 { for j := 0; ; j++ { switch { case j > i: continue outer; case i == 2: "
       "break outer\n"
       "default: break }; print(i, j) } }",
       "0 0|1 0|1 1"},
      {"switch x := 2; x { default: print(0); case 1, 2: print(1); fallthrough; case 3: print(3); case 4: "
       "print(4) }",
       "1|3"},
      {"x := 1; if x := x + 1; x > 5 && 1/(x-2) > 0 {} else if x == 2 || 1/(x-2) > 0 { print(x) }; print(x)",
       "2|1"},
      {"println(a, b, c)", "init|3 2 1",
       R"(var a = b + c; var b = f(); var c = 1; func f() int { return c * 2 }; func init() { print("init") })"},
  });
}

TEST(Language, DeferPanicAndRecover) {
  // Deferred arguments are evaluated at the defer, so 5 is printed although x is 6 by then, and
  // the calls run last in, first out. A deferred function can still change a named result, here 1
  // to 2. Recover works only when the deferred function calls it directly; one level deeper it
  // gives nil and the panic goes on to try. An uncaught panic in a goroutine ends the script
  // without waiting for the hour's sleep.
  ExpectOutputs({
      {"for i := range 2 { defer print(i) }; x := 5; defer print(x); x = 6; print(f())", "2|5|1|0",
       "func f() (n int) { defer func() { n *= 2 }(); return 1 }"},
      {R"(try(func() { var m map[int]int; m[1] = 1 }); try(func() { _ = nodes[count] }); try(func() { _ = nodes[:3] })
          try(func() { var p *models.ProxyServerNode; p.Id = "" }); try(func() { print(1 / (count - 7)) })
          try(func() { _ = any(1).(string) }); try(func() { print(any(nodes) == any(nodes)) })
          try(func() { defer panic("second"); panic("first") }); try(func() {})
          try(func() { defer func() { func() { print(recover()) }() }(); panic("direct only") }))",
       "runtime error: assignment to entry in nil map|runtime error: index out of range [7] with length 2|"
       "runtime error: slice bounds out of range [0:3] with capacity 2|"
       "runtime error: invalid memory address or nil pointer dereference|runtime error: integer divide by "
       "zero|"
       "runtime error: interface conversion: interface is int, not string|"
       "runtime error: comparing uncomparable type []*models.ProxyServerNode|second|<nil>|<nil>|direct only",
       "func try(f func()) { defer func() { print(recover()) }(); f() }"},
      {R"(defer print("deferred"); panic(errors.New("boom")))",
       "deferred!the script failed: panic in line 2: boom"},
      {"go func() {\nvar wg sync.WaitGroup; wg.Done() }(); time.Sleep(time.Hour)",
       "!the script failed: panic in line 3: sync: negative WaitGroup counter"},
  });
}

TEST(Language, GoroutinesAndChannels) {
  // With room for one element the select must send, receive and send again, as the nil channel is
  // never ready. Senders blocked on a full channel are served in order of arrival, hence 0 1 2,
  // and a sender still blocked when the channel closes panics. The endless loop must not keep the
  // main goroutine from running, nor the script from ending.
  ExpectOutputs({
      {"c := make(chan int); go func() { defer close(c); for i := range 3 { c <- i } }(); for v := range c { "
       "print(v) }\n"
       "v, ok := <-c; println(v, ok)",
       "0|1|2|0 false"},
      {"c := make(chan [2]int, 1); var none chan int\n"
       "for range 3 { select { case c <- [2]int{1, 2}: print(len(c)); case v, ok := <-c: print(v, ok); case "
       "<-none: } }\n"
       "select { case <-stop: print(1); default: print(0) }",
       "1|[1 2] true|1|0"},
      {"c := make(chan int, 1); for i := range 3 { go func() { c <- i }() }; time.Sleep(1e6); println(<-c, "
       "<-c, <-c)",
       "0 1 2"},
      {"c, d := make(chan int), make(chan any); go func() { defer func() { d <- recover() }(); c <- 1 }()\n"
       "time.Sleep(1e6); close(c); print(<-d)",
       "runtime error: send on closed channel"},
      {"go func() { for {} }(); <-time.After(time.Millisecond); print(1)", "1"},
  });
}

}  // namespace
}  // namespace ostrel::scripts
