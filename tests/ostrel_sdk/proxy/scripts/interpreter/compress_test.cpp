// The compressed inputs come from another implementation; what the writers write was checked with it.
#include "tests/ostrel_sdk/proxy/scripts/interpreter/run_script.h"

namespace ostrel::scripts {
namespace {

constexpr char kHelpers[] = R"(
func unhex(s string) io.Reader { b, _ := hex.DecodeString(s); return bytes.NewReader(b) }
func inflate(s string) (string, error) { b, err := io.ReadAll(flate.NewReader(unhex(s))); return string(b), err }
func gunzip(s string) (string, error) {
  z, err := gzip.NewReader(unhex(s)); if err != nil { return "", err }
  b, err := io.ReadAll(z); return string(b), err
})";

constexpr char kHello[] = "1f8b0800000000000203cb48cdc9c957c840905c003b7c8adf12000000";

TEST(Compress, FlateAndGzipReadWhatOthersWrite) {
  ExpectOutputs({
      {R"(dynamic, err := inflate("2d8b810d003008c26ea5f8ff0d033211632c822a819c794a59748f6e689d4b6162e0fbbc396bdf35f000")
          fixed, err2 := inflate("4b4c4c4c4a4c4c4e02512940120260424949400c1648860803214c22311100")
          _, bad := inflate("07"); _, short := inflate("4b4c4c")
          println(dynamic, err, fixed, err2, bad, short))",
       "bbababaabbacaabdaaaacabcaababadabaabaabaacaadaaabacbbcdcaabababcaacaaabbaabbabbb <nil> "
       "aaabaacbaabadbaaaaaaaabaacbaabbbabbaaaabcaaaabababcbaabbbaaa <nil> "
       "flate: corrupt input before offset 1 unexpected EOF",
       kHelpers},
      {fmt::format(R"(hello := "{0}"; one, err := gunzip(hello); two, _ := gunzip(hello + hello)
          _, sum := gunzip(hello[:len(hello)-16] + "00" + hello[len(hello)-14:]); _, cut := gunzip(hello[:30]); _, header := gunzip("1f8c" + hello[4:])
          _, empty := gzip.NewReader(strings.NewReader("")); z, _ := gzip.NewReader(unhex(hello + hello)); z.Multistream(false); b, _ := io.ReadAll(z)
          fmt.Printf("%q %v %q %v %v %v %v %q %v", one, err, two, sum, cut, header, empty, b, z.OS))",
                   kHello),
       R"("hello hello hello\n" <nil> "hello hello hello\nhello hello hello\n" gzip: invalid checksum unexpected EOF )"
       R"(gzip: invalid header EOF "hello hello hello\n" 3)",
       kHelpers},
  });
}

TEST(Compress, WritersRoundTrip) {
  ExpectOutputs({
      {R"(var out bytes.Buffer; z := gzip.NewWriter(&out); z.Name = "nodés.json"; z.ModTime = time.Unix(1700000000, 0)
          z.Write([]byte(strings.Repeat("node-a node-b ", 20))); z.Close(); packed := hex.EncodeToString(out.Bytes())
          text, err := gunzip(packed); r, _ := gzip.NewReader(unhex(packed)); println(packed, len(text), err, r.Name, r.ModTime.Unix())
          for _, level := range []int{flate.NoCompression, flate.HuffmanOnly, flate.BestSpeed} {
            var b bytes.Buffer; w, _ := flate.NewWriter(&b, level); w.Write([]byte(strings.Repeat("xyz", 1000))); w.Close()
            back, err := inflate(hex.EncodeToString(b.Bytes())); print(level, b.Len(), len(back), err) }
          _, err = flate.NewWriter(nil, 10); _, err2 := gzip.NewWriterLevel(nil, -3); println(err, err2))",
       "1f8b080800f1536500ff6e6f64e9732e6a736f6e00cbcb4f49d54d54005349106a94a79ba40000a1b6295b18010000 280 "
       "<nil> "
       "nodés.json 1700000000|0 3005 3000 <nil>|-2 3002 3000 <nil>|1 34 3000 <nil>|"
       "flate: invalid compression level 10: want value in range [-2, 9] gzip: invalid compression level: -3",
       kHelpers},
  });
}

}  // namespace
}  // namespace ostrel::scripts
