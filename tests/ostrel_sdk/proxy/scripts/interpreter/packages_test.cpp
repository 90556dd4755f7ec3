/*
 * Runs scripts that call the interpreter's versions of Go's standard packages and compares the
 * printed values and error texts with the expected ones. The rows go through ExpectOutputs as
 * body, output and optional declarations, and lean on formatted printing to show results, so a
 * fault in the formatting of values can make rows of other tests fail too. Several results of one
 * call can be passed straight to print, which shows a value and its error side by side. The clock
 * rows use delays of a millisecond or less, written as nanosecond counts such as 1e6.
 */
#include "tests/ostrel_sdk/proxy/scripts/interpreter/run_script.h"

namespace ostrel::scripts {
namespace {

TEST(Packages, Formatting) {
  // The sign counts towards the width, so %05d of -42 is -0042. Wrong, missing and surplus
  // arguments are reported inside the text and do not stop the script. Sprint puts a space only
  // between two operands that are both not strings, hence "a1 2b". A number out of range still
  // yields the nearest limit beside its error: 128 in 8 bits gives 127. Base 0 takes the base from
  // the prefix, so 0x1f is 31. The text of log.Fatalf becomes the script's error and not a logged
  // line.
  ExpectOutputs({
      {R"(log.Printf("%5d|%-4s|%05d|%+d|%x|%#x|%q|%c|%t|%%|%.2s", 42, "ab", -42, 1, "hi", 255, "a\n", 'é', true, "abc"))",
       R"(   42|ab  |-0042|+1|6869|0xff|"a\n"|é|true|%|ab)"},
      {R"(fmt.Printf("%.2f %6.1f %e %v %v %.3g %v", 3.14159, 2.0, 1234.5, 1e6, 1e-5, 1234.5, math.Inf(-1)))",
       "3.14    2.0 1.234500e+03 1e+06 1e-05 1.23e+03 -Inf"},
      {R"(fmt.Printf("%d %s", "x"); fmt.Printf("", 1); print(fmt.Sprint("a", 1, 2, "b"), []time.Duration{1500}))",
       "%!d(string=x) %!s(MISSING)|%!(EXTRA int=1)|a1 2b [1.5µs]"},
      {R"(_, err := strconv.Atoi("1x"); err = fmt.Errorf("bad: %w", err); var n *strconv.NumError
          println(err, errors.Is(err, strconv.ErrSyntax), errors.Is(err, io.EOF), errors.As(err, &n), n.Num))",
       R"(bad: strconv.Atoi: parsing "1x": invalid syntax true false true 1x)"},
      {R"(print(strconv.ParseInt("-128", 10, 8)); print(strconv.ParseUint("0x1f", 0, 0))
          n, err := strconv.ParseInt("128", 10, 8); print(n, errors.Unwrap(err)); print(strconv.ParseFloat("1.5", 64)))",
       "-128 <nil>|31 <nil>|127 value out of range|1.5 <nil>"},
      {R"(log.Fatalf("no %s", "way"))", "!the script failed: no way"},
  });
}

TEST(Packages, TextAndUrls) {
  // Splitting an empty string gives one empty part, not none, and an empty separator splits by
  // character, which keeps the two bytes of é together. Query returns values apart from the URL,
  // so q.Set does not show when u is printed. Encode sorts by key, writes a space as "+" and gives
  // the bare y an "=". SplitHostPort returns two empty strings with its error, which explains the
  // two spaces before "address".
  ExpectOutputs({
      {R"(fmt.Printf("%q", [][]string{strings.Split("a,,b", ","), strings.SplitN("a:b:c", ":", 2),
            strings.Split("aé", ""), strings.Fields(" a \t b"), strings.Split("", ",")}))",
       R"([["a" "" "b"] ["a" "b:c"] ["a" "é"] ["a" "b"] [""]])"},
      {R"(println(strings.Replace("aaa", "a", "b", 2), strings.ToUpper("a-z"), strings.TrimSpace(" a\n"),
            strings.Count("cheese", "e"), strings.Repeat("ab", 3), strings.LastIndex("abab", "ab")))",
       "bba A-Z a 3 ababab 2"},
      {R"(var b strings.Builder; fmt.Fprintf(&b, "%d", 1); io.Copy(&b, io.LimitReader(strings.NewReader("234"), 2))
          print(b.String()))",
       "123"},
      {R"(u, _ := url.Parse("https://me@[::1]:8443/a%20b?x=1+2&y#f"); q := u.Query(); q.Set("a", "&"); print(u)
          println(u.Hostname(), u.Port(), u.Path, q.Get("x"), q.Encode()); print(net.SplitHostPort("host")))",
       "https://me@[::1]:8443/a%20b?x=1+2&y#f|::1 8443 /a b 1 2 a=%26&x=1+2&y=|  address host: missing port "
       "in address"},
  });
}

TEST(Packages, ReplacersBytesAndJoinedErrors) {
  // At one position the replacer takes the first pair that matches, in argument order, so "aa"
  // wins over "a" only when it is listed first: "aab" gives "11b" or "2b". Parts made by
  // bytes.Split share memory with their source, so writing 'z' through parts[0] changes s.
  // ReadString hands over what is left, "42", together with EOF. Join skips nil errors and gives
  // nil if no other is left, while Is and As look into each joined error.
  ExpectOutputs({
      {R"(fmt.Printf("%q %q %q %q %q", strings.NewReplacer("a", "1", "aa", "2").Replace("aab"),
            strings.NewReplacer("aa", "2", "a", "1").Replace("aab"), strings.NewReplacer("", "-").Replace("aé"),
            strings.SplitAfter("a,b,", ","), strings.Map(func(r rune) rune { if r == 'x' { return -1 }; return r + 1 }, "axb")))",
       R"("11b" "2b" "-a-é-" ["a," "b," ""] "bc")"},
      {R"(var b bytes.Buffer; b.WriteString("GET / HTTP/1.1\r\n"); fmt.Fprintf(&b, "%d", 42); line, _ := b.ReadString('\n')
          s := []byte("x,y"); parts := bytes.Split(s, []byte(",")); parts[0][0] = 'z'; rest, err := b.ReadString('\n')
          fmt.Printf("%q %q %v %s %s %v %v", line, rest, err, s, bytes.TrimSpace([]byte(" q ")),
            bytes.Equal(nil, []byte{}), len(bytes.Fields([]byte(" a  b ")))))",
       R"("GET / HTTP/1.1\r\n" "42" EOF z,y q true 2)"},
      {R"(_, bad := strconv.Atoi("x"); joined := errors.Join(io.EOF, nil, bad); var n *strconv.NumError
          println(strings.ReplaceAll(joined.Error(), "\n", "/"), errors.Is(joined, io.EOF), errors.As(joined, &n), errors.Join(nil) == nil)
          println(http.MethodPut, http.MethodDelete, http.StatusGatewayTimeout))",
       "EOF/strconv.Atoi: parsing \"x\": invalid syntax true true true|PUT DELETE 504"},
  });
}

// The variables printed after a Decode or Unmarshal call show their new values, so these calls
// must finish before the arguments to their right are read.
TEST(Packages, Json) {
  // Map keys come out sorted and struct fields in order of declaration, without the unexported
  // ones; a nil map becomes null and bytes become base64. The characters < and > and U+2028 are
  // escaped, but é is not. Numbers read into an any are floats, so -2.5e1 prints as -25, and a
  // surrogate pair joins into one character. The drip reader counts its reads: "12" at the end of
  // the fourth part may go on, so a fifth read is needed to get 123, while "x" is then already
  // buffered and the count stays at 5.
  ExpectOutputs({
      {R"(type P struct{ Name string; Ms []int; hidden bool; Next *P }; var none map[string]int
          out, err := json.Marshal(map[string]any{"b": []byte("hi!?"), "a": &P{"<x>", []int{1, 2}, true, nil},
            "f": []float64{0.5, 1e21, -0}, "n": none, "s": "q\"\n\u2028é"}); println(string(out), err)
          _, err = json.Marshal(make(chan int)); print(err))",
       R"({"a":{"Name":"\u003cx\u003e","Ms":[1,2],"Next":null},"b":"aGkhPw==","f":[0.5,1e+21,0],"n":null,)"
       R"("s":"q\"\n\u2028é"} <nil>|json: unsupported type: chan int)"},
      {R"(var v map[string]any; err := json.Unmarshal([]byte(` {"a": [1, -2.5e1, "\u00e9\ud83d\ude00\n", null, true], "b": {}} `), &v)
          fmt.Printf("%v %v %q %v|", v["a"], v["b"], v["a"].([]any)[2], err)
          var n int; var f float32; var s string; print(json.Unmarshal([]byte("42"), &n), n, json.Unmarshal([]byte("0.5"), &f), f)
          print(json.Unmarshal([]byte("4.5"), &n), json.Unmarshal([]byte(`"x"`), &s), s, json.Valid([]byte("[1,]")))
          print(json.Unmarshal([]byte("{\"a\" 1}"), &v), json.Unmarshal([]byte("[1"), &v), json.Unmarshal([]byte("{}"), v))
          var p struct{ A int }; print(json.Unmarshal([]byte("{}"), &p)))",
       R"([1 -25 é😀  <nil> true] map[] "é😀\n" <nil>||<nil> 42 <nil> 0.5|)"
       R"(json: cannot unmarshal number 4.5 into Go value of type int <nil> x false|)"
       R"(invalid character '1' after object key unexpected end of JSON input )"
       R"(json: Unmarshal(non-pointer map[string]interface {})|<nil>)"},
      {R"(d := json.NewDecoder(strings.NewReader(`{"k": 1} [2]`)); var a, b, c any
          var out bytes.Buffer; json.NewEncoder(&out).Encode([]string{"x"})
          print(d.Decode(&a), a, d.Decode(&b), b, d.Decode(&c), out.String()))",
       R"(<nil> map[k:1] <nil> [2] EOF ["x"] )"},
      // A stream is read only as far as the next value needs, also where a value spans the reads.
      {R"(r := &drip{parts: []string{`{"k":`, ` 1} [2`, `, 3] tr`, `ue 12`, `3 "x" `, `{"a"`}}; d := json.NewDecoder(r)
          for range 6 { var v any; err := d.Decode(&v); print(v, err, r.reads) })",
       "map[k:1] <nil> 2|[2 3] <nil> 3|true <nil> 4|123 <nil> 5|x <nil> 5|<nil> unexpected end of JSON input "
       "7",
       R"(type drip struct{ parts []string; reads int }
          func (d *drip) Read(p []byte) (int, error) {
            d.reads++; if len(d.parts) == 0 { return 0, io.EOF }; n := copy(p, d.parts[0]); d.parts = d.parts[1:]; return n, nil })"},
  });
}

TEST(Packages, Dates) {
  // Parsed times are shown in UTC: 23:59:58.25 at +01:30 becomes 22:29:58, and the day of the year
  // is 31+29 = 60. The loop calls t.Date() before it looks at err, so a failed parse must still
  // return a usable time. A date that does not exist, such as 30 February, is refused and not
  // moved into March. Other errors quote the layout element that failed and the text left at that
  // point, or the extra text after a full match.
  ExpectOutputs({
      {R"(for _, text := range []string{"2024-02-29T23:59:58.25+01:30", "1969-12-31T23:59:59Z", "2024-02-30T00:00:00Z",
            "2024-01-02T03:04:05", "2024-1-02T03:04:05Z", "2024-01-02T03:04:05Zoo"} {
            t, err := time.Parse(time.RFC3339, text); y, m, d := t.Date()
            if err != nil { println(err); continue }
            println(t.Format(time.RFC1123), y, m, d, t.Weekday(), t.YearDay(), t.Nanosecond()) })",
       "Thu, 29 Feb 2024 22:29:58 UTC 2024 February 29 Thursday 60 250000000|"
       "Wed, 31 Dec 1969 23:59:59 UTC 1969 December 31 Wednesday 365 0|"
       R"(parsing time "2024-02-30T00:00:00Z": day out of range|)"
       R"(parsing time "2024-01-02T03:04:05" as "2006-01-02T15:04:05Z07:00": cannot parse "" as "Z07:00"|)"
       R"(parsing time "2024-1-02T03:04:05Z" as "2006-01-02T15:04:05Z07:00": cannot parse "1-02T03:04:05Z" as "01"|)"
       R"(parsing time "2024-01-02T03:04:05Zoo": extra text: "oo")"},
      {R"(t, err := time.Parse(time.RFC1123, "Sun, 06 Nov 1994 08:49:37 GMT"); out, _ := json.Marshal(t)
          println(t.Unix(), err, string(out), time.Date(2000, time.March, 1, 0, 0, 0, 5, time.UTC).Format(time.RFC3339Nano)))",
       R"(784111777 <nil> "1994-11-06T08:49:37Z" 2000-03-01T00:00:00.000000005Z)"},
  });
}

// The zero time is 1 January of year 1, a Monday, and must survive a round trip through JSON. The
// span from there to the end of 9999 does not fit in 64 bits of nanoseconds, so Sub stops at the
// largest or smallest duration, while Add still carries into year 10000.
TEST(Packages, DatesOfEveryYearAndLayout) {
  // Zeros in a layout's fraction keep their digits and nines drop trailing zeros: 0.12 s is
  // .120000 or ,12. Parsing ignores the case of names and takes a fraction after the seconds even
  // if the layout has none, but .000000 demands six digits. The two-digit year 69 means 1969.
  // AddDate normalises: 31 January plus a month is 31 February, which is 2 March in 2024. Round
  // counts from the zero time, so whole weeks land on a Monday, and day 0 of month 13 is 31
  // December.
  ExpectOutputs({
      {R"(z, err := time.Parse(time.RFC3339, "0001-01-01T00:00:00Z"); out, _ := json.Marshal(time.Time{}); var back time.Time
          println(z.IsZero(), err, z == time.Time{}, time.Time{}.Year(), time.Time{}.Weekday(), string(out), json.Unmarshal(out, &back), back.IsZero())
          print(time.Time{})
          t, err := time.Parse(time.RFC3339Nano, "9999-12-31T23:59:59.999999999Z")
          println(t.Year(), t.Format(time.RFC3339Nano), t.Add(time.Nanosecond).Year(), err, t.Sub(time.Time{}), time.Time{}.Sub(t)))",
       "true <nil> true 1 Monday \"0001-01-01T00:00:00Z\" <nil> true|0001-01-01 00:00:00 +0000 UTC|"
       "9999 9999-12-31T23:59:59.999999999Z 10000 <nil> 2562047h47m16.854775807s -2562047h47m16.854775808s"},
      {R"(t := time.Date(2024, 2, 29, 15, 4, 5, 120000000, time.UTC)
          print(t.Format("Monday January 2 _2 1 3 03 PM pm 06 .000000 ,999 .9 -07:00 Z0700 -07 -070000 Z07:00:00 002 __2|"))
          t = time.Date(2024, 1, 5, 9, 7, 3, 0, time.UTC)
          print(t.Format(time.ANSIC), t.Format(time.Kitchen), t.Format(time.RFC822Z), t.Format(time.RFC850), t.Format(time.StampMilli), t, t.Add(1500))
          fmt.Println(t.Format(time.Layout), t.Format("_2006 2006-01-02T15:04:05.000Z07:00")))",
       "Thursday February 29 29 2 3 03 PM pm 24 .120000 ,12 .1 +00:00 Z +00 +000000 Z 060  60|"
       "|Fri Jan  5 09:07:03 2024 9:07AM 05 Jan 24 09:07 +0000 Friday, 05-Jan-24 09:07:03 UTC Jan  5 "
       "09:07:03.000 "
       "2024-01-05 09:07:03 +0000 UTC 2024-01-05 09:07:03.0000015 +0000 UTC|"
       "01/05 09:07:03AM '24 +0000 _2024 2024-01-05T09:07:03.000Z"},
      {R"(for _, c := range [][2]string{{"Monday, January 2 2006 3:04pm -07:00", "thursday, FEBRUARY 29 2024 3:04pm -07:30"},
            {time.Kitchen, "3:04AM"}, {time.Kitchen, "13:04PM"}, {"002 2006", "060 2024"}, {"2006 002 Jan", "2024 060 Jan"},
            {time.ANSIC, "Fri Jan  5 09:07:03 2024"}, {time.StampMicro, "Jan 15 09:07:03.25"}, {time.RFC822, "05 Jan 69 09:07 MST"},
            {"2006-01-02 15:04:05 -0700", "2024-01-05 09:07:03.5 +0100"}, {"-07", "+0x"}} {
            t, err := time.Parse(c[0], c[1]); if err != nil { print(err); continue }; print(t) })",
       "2024-02-29 22:34:00 +0000 UTC|0000-01-01 03:04:00 +0000 UTC|parsing time \"13:04PM\": hour out of "
       "range|"
       "2024-02-29 00:00:00 +0000 UTC|parsing time \"2024 060 Jan\": day-of-year does not match month|"
       "2024-01-05 09:07:03 +0000 UTC|"
       "parsing time \"Jan 15 09:07:03.25\" as \"Jan _2 15:04:05.000000\": cannot parse \".25\" as "
       "\".000000\"|"
       "1969-01-05 09:07:00 +0000 UTC|2024-01-05 08:07:03.5 +0000 UTC|"
       "parsing time \"+0x\" as \"-07\": cannot parse \"+0x\" as \"-07\""},
      {R"(t := time.Date(2024, 1, 31, 12, 30, 45, 500, time.UTC)
          println(t.AddDate(0, 1, 0).Format(time.DateOnly), t.AddDate(-2024, 0, 0).Year(), t.Truncate(time.Hour).Format(time.TimeOnly),
            t.Round(time.Minute).Format(time.TimeOnly), t.Round(7*24*time.Hour).Weekday(), t.Truncate(time.Microsecond).Nanosecond(),
            t.Compare(t.Add(1)), t.Compare(t), time.UnixMicro(-1).UnixMicro(), time.Date(2024, 13, 0, 0, 0, 0, 0, time.UTC).Format(time.DateOnly)))",
       "2024-03-02 0 12:00:00 12:31:00 Monday 0 -1 0 -1 2024-12-31"},
  });
}

// Rejected input shows as an empty string with an error for Unquote and as nil for ParseIP, so a
// row can mix good and bad input and still print one line for each.
TEST(Packages, AnglesCutsUnquotingAndAddresses) {
  ExpectOutputs({
      {R"(fmt.Printf("%.4f %.4f %.4f %.4f %.4f %.4f %.4f %v", math.Sin(math.Pi/2), math.Cos(0), math.Tan(math.Pi/4), math.Asin(1),
            math.Acos(1), math.Atan(1), math.Atan2(-1, -1), math.Hypot(3, 4))
          i, f := math.Modf(-3.25); i2, f2 := math.Modf(math.Inf(1))
          println(i, f, i2, f2, math.Copysign(2, -1), math.Signbit(math.Copysign(0, -1)), math.Float64bits(1), math.Float64frombits(1<<62)))",
       "1.0000 1.0000 1.0000 1.5708 0.0000 0.7854 -2.3562 5|-3 -0.25 +Inf NaN -2 true 4607182418800017408 2"},
      {R"(a, ok := strings.CutPrefix("v1.2", "v"); b, ok2 := strings.CutSuffix("a.go", ".txt"); var sb strings.Builder; sb.Grow(10)
          println(a, ok, b, ok2, strings.LastIndexByte("a/b/c", '/'), strings.LastIndexAny("golang", "gn"),
            strings.ContainsFunc("ab1", unicode.IsDigit), strings.IndexFunc("ab1", unicode.IsDigit), sb.Len())
          x, _ := bytes.CutPrefix([]byte("key=v"), []byte("key=")); y, found := bytes.CutSuffix(x, []byte("w"))
          fmt.Printf("%s %s %v %q %d %s %q %v %d", x, y, found, bytes.SplitAfter([]byte("a,b"), []byte(",")), bytes.LastIndexByte([]byte("abca"), 'a'),
            bytes.TrimFunc([]byte("12ab34"), unicode.IsDigit), bytes.FieldsFunc([]byte("a1b2"), unicode.IsDigit),
            bytes.ContainsFunc([]byte("x"), unicode.IsDigit), bytes.IndexFunc([]byte("x1"), unicode.IsDigit)))",
       "1.2 true a.go false 3 5 true 2 0|v v false [\"a,\" \"b\"] 3 ab [\"a\" \"b\"] false 1"},
      {R"(for _, q := range []string{`"a\tb\x41\u00e9\101"`, "`raw\\n`", `'é'`, `'ab'`, `"a"b"`, `"\'"`, `"\q"`, `"x`} {
            s, err := strconv.Unquote(q); fmt.Printf("%q %v", s, err) })",
       R"("a\tbAéA" <nil>|"raw\\n" <nil>|"é" <nil>|"" invalid syntax|"" invalid syntax|"" invalid syntax|)"
       R"("" invalid syntax|"" invalid syntax)"},
      {R"(for _, s := range []string{"192.168.1.10", "::ffff:10.0.0.1", "2001:db8:0:0:1:0:0:1", "::", "fe80::1:2", "1::",
            "01.2.3.4", "1:2:3:4:5:6:7:8:9", "::1::", "1.2.3", "1:2:3:4:5:6:1.2.3.4"} { ip := net.ParseIP(s); print(ip, ip.To4() != nil) }
          ip, n, err := net.ParseCIDR("10.1.2.3/8")
          println(ip, n, err, n.Contains(net.ParseIP("10.200.0.1")), n.Contains(net.IPv4(11, 0, 0, 1)), n.Mask.String())
          _, n6, _ := net.ParseCIDR("2001:db8::/32"); _, _, bad := net.ParseCIDR("10.0.0.0/33")
          println(n6, n6.Contains(net.ParseIP("2001:db8:1::")), n6.Contains(net.ParseIP("10.0.0.1")), bad,
            net.IP{127, 0, 0, 1}.IsLoopback(), net.ParseIP("::1").Equal(net.ParseIP("0::1"))))",
       "192.168.1.10 true|10.0.0.1 true|2001:db8::1:0:0:1 false|:: false|fe80::1:2 false|1:: false|<nil> "
       "false|"
       "<nil> false|<nil> false|<nil> false|1:2:3:4:5:6:102:304 false|"
       "10.1.2.3 10.0.0.0/8 <nil> true false ff000000|"
       "2001:db8::/32 true false invalid CIDR address: 10.0.0.0/33 true true"},
  });
}

TEST(Packages, SortingAndNumbers) {
  // The first row expects equal keys in their input order, b before e and a before c. Go promises
  // no such order for sort.Slice, so a change of the sorting method can break this row. The
  // permutation row prints only misplaced values, so empty output means that all 500 numbers came
  // out in descending order. Round takes halves away from zero, so 2.5 gives 3.
  ExpectOutputs({
      {R"(type P struct{ k int; s string }; l := []P{{2, "a"}, {1, "b"}, {2, "c"}, {0, "d"}, {1, "e"}}
          sort.Slice(l, func(i, j int) bool { return l[i].k < l[j].k }); print(l))",
       "[{0 d} {1 b} {1 e} {2 a} {2 c}]"},
      {"p := rand.Perm(500); sort.Sort(sort.Reverse(sort.IntSlice(p))); for i, v := range p { if v != 499-i "
       "{ print(i) } }",
       ""},
      {"a, b := rand.New(rand.NewSource(1)), rand.New(rand.NewSource(1)); println(a.Int() == b.Int(), "
       "a.Float64() < 1)",
       "true true"},
      {"println(math.Floor(-1.5), math.Ceil(1.2), math.Round(2.5), math.Abs(-3), math.Pow(2, 10), "
       "math.Sqrt(9))",
       "-2 2 3 3 1024 3"},
  });
}

TEST(Packages, TimeAndSynchronisation) {
  // Two ticks of 1 ms must take at least 2 ms. Stop reports true only for a timer that was still
  // running, and waiting on the stopped timer is a deadlock, since nothing is left that could wake
  // the script. The sleep between reading and writing total gives other goroutines a chance to run
  // there: without the lock they would read the same value and total would stay below 20. A child
  // context ends with its parent's deadline, and the later cancel does not replace that error.
  ExpectOutputs({
      {R"(d, _ := time.ParseDuration("1h2m3.5s"); println(d, d.Round(time.Minute), d.Milliseconds(), 90*time.Second)
          t := time.Unix(1709210096, 0); println(t.Format(time.RFC3339), t.Add(d).Sub(t), time.Time{}.Before(t)))",
       "1h2m3.5s 1h2m0s 3723500 1m30s|2024-02-29T12:34:56Z 1h2m3.5s true"},
      {"start := time.Now(); t := time.NewTicker(1e6); <-t.C; <-t.C; t.Stop(); timer := "
       "time.NewTimer(time.Hour)\n"
       "println(time.Since(start) >= 2e6, timer.Stop(), timer.Stop()); <-timer.C",
       "true true false!the script failed: all goroutines are asleep - deadlock!"},
      {R"(var wg sync.WaitGroup; var mu sync.RWMutex; var once sync.Once; var hits atomic.Int32; total := 0
          for range 20 {
            wg.Add(1)
            go func() {
              defer wg.Done()
              once.Do(func() { print("once") }); hits.Add(1)
              mu.Lock(); seen := total; time.Sleep(1e5); total = seen + 1; mu.Unlock()
            }()
          }
          wg.Wait(); println(total, hits.Load()))",
       "once|20 20"},
      {"parent, cancel := context.WithTimeout(context.Background(), 1e6); child, _ := "
       "context.WithCancel(parent)\n"
       "<-child.Done(); cancel(); println(child.Err(), parent.Err() == context.DeadlineExceeded)",
       "context deadline exceeded true"},
      {R"(_, err := (&http.Client{Timeout: 1e6}).Get("http://a/"); println(err, err.(net.Error).Timeout())
          _, err = net.DialTimeout("tcp", "a:1", 1e6); println(errors.Is(err, context.DeadlineExceeded)))",
       R"(Get "http://a/": context deadline exceeded true|true)"},
  });
}

}  // namespace
}  // namespace ostrel::scripts
