#include "tests/ostrel_sdk/proxy/scripts/interpreter/run_script.h"

namespace ostrel::scripts {
namespace {

// A reader that gives one byte at a time, as a slow connection may.
constexpr char kTrickle[] = R"(
type trickle struct{ s string }
func (t *trickle) Read(p []byte) (int, error) {
  if t.s == "" { return 0, io.EOF }
  n := copy(p[:1], t.s); t.s = t.s[n:]; return n, nil
})";

TEST(Bufio, ReadsScansAndWritesThroughABuffer) {
  ExpectOutputs({
      {R"(r := bufio.NewReader(&trickle{"HTTP/1.1 200 OK\r\nHost: é\r\ntail"})
          status, err := r.ReadString('\n'); peek, _ := r.Peek(4); c, _ := r.ReadByte(); r.UnreadByte()
          host, _ := r.ReadString('\n'); e, size, _ := r.ReadRune(); rest, end := r.ReadString('\n'); _, again := r.ReadByte()
          fmt.Printf("%q %v %q %c %q %q %d %q %v %v", status, err, peek, c, host, e, size, rest, end, again))",
       R"("HTTP/1.1 200 OK\r\n" <nil> "Host" H "Host: é\r\n" 't' 1 "ail" EOF EOF)", kTrickle},
      {R"(s := bufio.NewScanner(&trickle{"one\r\ntwo\n\nthree"}); var lines []string
          for s.Scan() { lines = append(lines, s.Text()) }
          w := bufio.NewScanner(strings.NewReader("  a b\t\u00a0c  ")); w.Split(bufio.ScanWords); var words []string
          for w.Scan() { words = append(words, w.Text()) }
          long := bufio.NewScanner(strings.NewReader(strings.Repeat("x", 100))); long.Buffer(nil, 10)
          fmt.Printf("%q %v %q %v %v", lines, s.Err(), words, long.Scan(), long.Err()))",
       R"(["one" "two" "" "three"] <nil> ["a" "b" "c"] false bufio.Scanner: token too long)", kTrickle},
      {R"(var out strings.Builder; w := bufio.NewWriterSize(&out, 8); w.WriteString("abc"); w.WriteByte('d')
          before := out.Len(); w.WriteString("efghij"); middle := out.Len(); w.WriteRune('é'); w.Flush()
          w.Write([]byte(strings.Repeat("z", 20)))
          println(before, middle, out.String()[:12], w.Buffered(), w.Available(), out.Len()))",
       "0 8 abcdefghijé 0 8 32"},
  });
}

}  // namespace
}  // namespace ostrel::scripts
