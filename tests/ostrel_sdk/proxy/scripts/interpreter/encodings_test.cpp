#include "tests/ostrel_sdk/proxy/scripts/interpreter/run_script.h"

namespace ostrel::scripts {
namespace {

constexpr char kRecords[] = R"(
type Load struct {
  ID     string         `json:"id"`
  Score  float64        `json:"score,omitempty"`
  Tags   []string       `json:"tags"`
  Extra  map[string]int `json:"extra,omitempty"`
  Next   *Load          `json:"next,omitempty"`
  Skip   int            `json:"-"`
  When   time.Time      `json:"when"`
  Window [2]int8        `json:"window"`
}
type Base struct{ Kind string `json:"kind"` }
type Bare struct{ Kind string }
type Meta struct{ Region string }
type Item struct {
  Base
  *Meta
  Name   string `json:"name"`
  Empty  []int  `json:"empty,omitempty"`
  Zero   int    `json:",omitempty"`
  Hidden bool   `json:"-"`
  Dash   int    `json:"-,"`
  Raw    []byte
  Any    any    `json:"any"`
})";

TEST(Encodings, JsonReadsAndWritesStructsByTheirTags) {
  ExpectOutputs({
      // A service reply decoded into records puts the nodes into the order of its scores.
      {R"(var loads []Load
          err := json.Unmarshal([]byte(`[{"id": "b", "score": 0.5, "next": {"id": "x"}, "window": [1, 2, 3]},
            {"ID": "a", "score": 0.25, "tags": ["t"], "extra": {"k": 3}, "skip": 9, "when": "2024-02-29T12:00:00Z"}]`), &loads)
          score := map[string]float64{}
          for _, l := range loads { score[l.ID] = l.Score }
          sort.Slice(nodes, func(i, j int) bool { return score[nodes[i].Id] < score[nodes[j].Id] })
          println(err, len(loads), loads[0].Next.ID, loads[0].Window, loads[1].Tags, loads[1].Extra["k"], loads[1].Skip,
            loads[1].When.Unix(), loads[0].Tags == nil, nodes[0].Id)
          out, err := json.Marshal(loads[1]); println(string(out), err))",
       "<nil> 2 x [1 2] [t] 3 0 1709208000 true a|"
       R"({"id":"a","score":0.25,"tags":["t"],"extra":{"k":3},"when":"2024-02-29T12:00:00Z","window":[0,0]} <nil>)",
       kRecords},
      {R"(out, _ := json.Marshal(Item{Base: Base{"k"}, Name: "n", Dash: 1, Hidden: true}); println(string(out))
          out, _ = json.Marshal(&Item{Meta: &Meta{"eu"}, Zero: 2, Raw: []byte{1}, Any: Base{"b"}}); println(string(out))
          var item Item
          err := json.Unmarshal([]byte(`{"kind": "z", "region": "r", "NAME": "m", "Raw": "AQI=", "any": {"a": [1]}}`), &item)
          fmt.Printf("%v %q %q %q %v %v", err, item.Kind, item.Region, item.Name, item.Raw, item.Any)
          // Tags are no part of what a conversion compares.
          bare, _ := json.Marshal(Bare(item.Base)); tagged, _ := json.Marshal(&[]*Base{(*Base)(&Bare{"y"})}); println(string(bare), string(tagged)))",
       R"({"kind":"k","name":"n","-":1,"Raw":null,"any":null}|)"
       R"({"kind":"","Region":"eu","name":"","Zero":2,"-":0,"Raw":"AQ==","any":{"kind":"b"}}|)"
       R"(<nil> "z" "r" "m" [1 2] map[a:[1]]|{"Kind":"z"} [{"kind":"y"}])",
       kRecords},
      // A value of the wrong type is skipped; the rest is read, and the first such value is the error.
      {R"(var l Load; err := json.Unmarshal([]byte(`{"id": 5, "score": "x", "tags": ["a"], "window": [1, 300]}`), &l)
          var typeError *json.UnmarshalTypeError; println(err, errors.As(err, &typeError), l.Tags, l.Window)
          println(json.Unmarshal([]byte(`{"window": [1, 2.5]}`), &l))
          m := map[int]bool{7: true}; println(json.Unmarshal([]byte(`{"1": true, "x": false}`), &m), m)
          var p *Load; println(json.Unmarshal([]byte(`{"id": "q"}`), &p), p.ID, json.Unmarshal([]byte(`null`), &p), p == nil)
          println(json.Unmarshal([]byte(`{"id": "q"`), &l), json.Unmarshal([]byte(`{}`), l), json.Unmarshal([]byte(`1`), nil))
          strict := json.NewDecoder(strings.NewReader(`{"id": "s", "nope": 1}`)); strict.DisallowUnknownFields()
          var raw struct{ A json.RawMessage; B []any }; json.Unmarshal([]byte(`{"A": {"x": [1, 2]}, "B": []}`), &raw)
          pretty, _ := json.MarshalIndent(raw, "", " "); flat, _ := json.Marshal(raw)
          println(strict.Decode(&l), string(raw.A), string(flat), strings.ReplaceAll(string(pretty), "\n", "/")))",
       "json: cannot unmarshal number into Go struct field Load.id of type string true [a] [1 0]|"
       "json: cannot unmarshal number 2.5 into Go struct field Load.window of type int8|"
       "json: cannot unmarshal number x into Go value of type int map[1:true 7:true]|"
       "<nil> q <nil> true|"
       "unexpected end of JSON input json: Unmarshal(non-pointer scripts.Load) json: Unmarshal(nil)|"
       R"(json: unknown field "nope" {"x": [1, 2]} {"A":{"x":[1,2]},"B":[]} {/ "A": {/  "x": [/   1,/   2/  ]/ },/ "B": []/})",
       kRecords},
  });
}

TEST(Encodings, BaseSixtyFourHexAndRunes) {
  ExpectOutputs({
      {R"(e := []byte("hi?>"); println(base64.StdEncoding.EncodeToString(e), base64.URLEncoding.EncodeToString(e),
            base64.RawStdEncoding.EncodeToString(e), base64.RawURLEncoding.EncodeToString(e))
          b, err := base64.StdEncoding.DecodeString("aGk/\r\nPg=="); print(string(b), err)
          for _, bad := range []string{"aGk", "aG=x", "aG==x", "a==="} { _, err = base64.StdEncoding.DecodeString(bad); print(err) }
          b, err = base64.RawURLEncoding.DecodeString("aGk_Pg"); _, bad := base64.RawStdEncoding.DecodeString("aGk=")
          println(string(b), err, bad, base64.StdEncoding.EncodedLen(4), base64.RawStdEncoding.EncodedLen(4)))",
       "aGk/Pg== aGk_Pg== aGk/Pg aGk_Pg|hi?> <nil>|illegal base64 data at input byte 0|"
       "illegal base64 data at input byte 2|illegal base64 data at input byte 4|"
       "illegal base64 data at input byte 1|hi?> <nil> illegal base64 data at input byte 3 8 6"},
      {R"(b, err := hex.DecodeString("DEADbe"); println(hex.EncodeToString([]byte{0, 0xab, 255}), b, err)
          _, odd := hex.DecodeString("abc"); _, bad := hex.DecodeString("0g"); println(odd, bad))",
       "00abff [222 173 190] <nil>|encoding/hex: odd length hex string encoding/hex: invalid byte: U+0067 "
       "'g'"},
      {R"(r, n := utf8.DecodeRuneInString("é!"); bad, width := utf8.DecodeRuneInString("\xffa")
          last, size := utf8.DecodeLastRuneInString("aé"); p := make([]byte, 4)
          println(r, n, bad == utf8.RuneError, width, last, size, utf8.RuneCountInString("aé😀"), utf8.RuneLen('😀'),
            utf8.ValidString("a\xffb"), utf8.ValidString("\uFFFD"), utf8.EncodeRune(p, '€'), p[:3],
            utf8.FullRune([]byte{0xe2, 0x82}), utf8.FullRune([]byte{0xe2, 'a'}), len(utf8.AppendRune(nil, 0x10FFFF)))
          println(unicode.IsLetter('é'), unicode.IsLetter('ب'), unicode.IsDigit('۳'), unicode.IsSpace('\u00a0'),
            unicode.IsPunct('!'), unicode.IsUpper('Ж'), unicode.IsLower('ж'), unicode.IsLetter('1'),
            string(unicode.ToUpper('é')), string(unicode.ToLower('Ж')), string(unicode.ToUpper('ā')), string(unicode.ToLower('Ё'))))",
       "233 2 true 1 233 2 3 4 false true 3 [226 130 172] false true 4|"
       "true true true true true true true false É ж Ā ё"},
  });
}

TEST(Encodings, CsvReadsAndWritesRecords) {
  ExpectOutputs({
      {R"(r := csv.NewReader(strings.NewReader("name,ms\r\n\n\"a, \"\"b\"\"\",10\n\"multi\nline\",20\n"))
          records, err := r.ReadAll(); fmt.Printf("%q %v", records, err)
          r = csv.NewReader(strings.NewReader("# note\n a;b \n")); r.Comma, r.Comment, r.TrimLeadingSpace = ';', '#', true
          record, err := r.Read(); _, end := r.Read(); fmt.Printf("%q %v %v", record, err, end))",
       R"([["name" "ms"] ["a, \"b\"" "10"] ["multi\nline" "20"]] <nil>|["a" "b "] <nil> EOF)"},
      {R"(for _, text := range []string{"a,b\nc\n", "a,b\"c\n", "\"a\"b,c\n", "x,\"open\n"} {
            _, err := csv.NewReader(strings.NewReader(text)).ReadAll(); var parseError *csv.ParseError
            println(err, errors.As(err, &parseError), errors.Is(err, csv.ErrQuote)) }
          lazy := csv.NewReader(strings.NewReader(`a"b,"c"d"`)); lazy.LazyQuotes = true; record, err := lazy.Read()
          fmt.Printf("%q %v", record, err))",
       "record on line 2: wrong number of fields true false|"
       "parse error on line 1, column 4: bare \" in non-quoted-field true false|"
       "parse error on line 1, column 4: extraneous or missing \" in quoted-field true true|"
       "parse error on line 1, column 9: extraneous or missing \" in quoted-field true true|"
       R"(["a\"b" "c\"d"] <nil>)"},
      {R"(var b strings.Builder; w := csv.NewWriter(&b); w.Write([]string{"plain", "with,comma", `say "hi"`, " lead", "", "two\nlines"})
          w.UseCRLF = true; w.Write([]string{"x\ny"}); before := b.Len(); w.Flush(); fmt.Printf("%d %q %v", before, b.String(), w.Error()))",
       R"(0 "plain,\"with,comma\",\"say \"\"hi\"\"\",\" lead\",,\"two\nlines\"\n\"x\r\ny\"\r\n" <nil>)"},
  });
}

constexpr char kFeed[] = R"(
type Entry struct {
  ID    string    `xml:"id,attr"`
  Ms    int       `xml:"ping>ms"`
  Up    bool      `xml:"ping>up,omitempty"`
  Tags  []string  `xml:"tag"`
  Note  string    `xml:",comment"`
}
type Feed struct {
  XMLName xml.Name  `xml:"feed"`
  Version string    `xml:"version,attr"`
  Title   string    `xml:"title"`
  When    time.Time `xml:"when"`
  Entries []*Entry  `xml:"entry"`
  Skip    string    `xml:"-"`
}
type Pair struct{ A []int; B struct{ C string } }
type Text struct {
  XMLName xml.Name
  Lang    string `xml:"lang,attr"`
  Body    string `xml:",chardata"`
})";

TEST(Encodings, XmlReadsAndWritesStructsByTheirTags) {
  ExpectOutputs({
      {R"(f := Feed{Version: "2", Title: "a < b & \"c\"", When: time.Unix(1709208000, 0),
            Entries: []*Entry{{ID: "n1", Ms: 30, Up: true, Tags: []string{"eu", "fast"}, Note: " best "}, {ID: "n2", Ms: 5}}, Skip: "x"}
          out, err := xml.Marshal(f); println(string(out), err)
          out, _ = xml.MarshalIndent(Text{Lang: "en", Body: "hi"}, "", "  "); println(string(out))
          out, _ = xml.MarshalIndent(Pair{A: []int{1, 2}}, "> ", "-"); println(strings.ReplaceAll(string(out), "\n", "/"))
          _, err = xml.Marshal(map[string]int{}); _, err2 := xml.Marshal(struct{ A int }{}); println(err, err2))",
       R"(<feed version="2"><title>a &lt; b &amp; &#34;c&#34;</title><when>2024-02-29T12:00:00Z</when>)"
       R"(<entry id="n1"><ping><ms>30</ms><up>true</up></ping><tag>eu</tag><tag>fast</tag><!-- best --></entry>)"
       R"(<entry id="n2"><ping><ms>5</ms></ping></entry></feed> <nil>|<Text lang="en">hi</Text>|)"
       "> <Pair>/> -<A>1</A>/> -<A>2</A>/> -<B>/> --<C></C>/> -</B>/> </Pair>|"
       "xml: unsupported type: map[string]int xml: unsupported type: struct { A int }",
       kFeed},
      {R"(var f Feed
          err := xml.Unmarshal([]byte(`<?xml version="1.0"?><!DOCTYPE feed [<!ENTITY x "y">]><!-- c -->
            <feed version="3" xmlns="urn:feed"><title>T &amp; &#x263A;<![CDATA[<raw>]]></title><when>2024-02-29T12:00:00Z</when>
            <entry id="n1"><ping><ms> 42 </ms><up>true</up></ping><tag>a</tag><tag>b</tag><other><x/></other></entry>
            <entry id="n2"/></feed>`), &f)
          println(err, f.XMLName.Space, f.XMLName.Local, f.Version, f.Title, f.When.Unix(), len(f.Entries), f.Entries[0].ID,
            f.Entries[0].Ms, f.Entries[0].Up, f.Entries[0].Tags, f.Entries[1].ID, f.Entries[1].Tags == nil)
          var t Text; println(xml.Unmarshal([]byte(`<p lang="fa">سلام <b>x</b> دنیا</p>`), &t), t.XMLName.Local, t.Lang, t.Body)
          println(xml.Unmarshal([]byte(`<other/>`), &f), xml.Unmarshal([]byte(`<feed><title>x</feed>`), &f),
            xml.Unmarshal([]byte(`<feed><entry><ping><ms>x</ms></ping></entry></feed>`), &f), xml.Unmarshal([]byte(`<a>&bogus;</a>`), &t)))",
       "<nil> urn:feed feed 3 T & ☺<raw> 1709208000 2 n1 42 true [a b] n2 true|"
       "<nil> p fa سلام  دنیا|"
       "expected element type <feed> but have <other> XML syntax error on line 1: element <title> closed by "
       "</feed> "
       "xml: cannot read \"x\" as int XML syntax error on line 1: invalid character entity &bogus;",
       kFeed},
  });
}

}  // namespace
}  // namespace ostrel::scripts
