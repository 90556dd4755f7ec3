/*
 * Checks, on text alone, how scripts split, clean, join, match and relate slash-separated paths,
 * and how they classify file errors. No file is opened; the path error is built by hand.
 */
#include "tests/ostrel_sdk/proxy/scripts/interpreter/run_script.h"

namespace ostrel::scripts {
namespace {

TEST(Paths, TakeApartJoinMatchAndRelate) {
  // Dir cleans the part before the last slash, so "a//b/./c/.." has the directory a/b/c although
  // the whole path cleans to a/b. A star does not cross a slash. The pattern with many stars must
  // fail quickly on its long run of a's, where plain backtracking would take exponential time. Rel
  // needs two rooted or two relative paths, and cannot leave "../a", as the name of the directory
  // to return to is unknown.
  ExpectOutputs({
      {R"(for _, p := range []string{"", "a//b/./c/..", "/../x/", "../../a/b/../..", "a/b.tar.gz", "/", "x/"} {
            dir, file := path.Split(p); fmt.Printf("%q %q %q %q %q %q", path.Clean(p), dir, file, path.Base(p), path.Dir(p), path.Ext(p)) }
          println(path.Join("", "a", "", "../b/"), path.Join(), path.IsAbs("/a"), filepath.Join("a", "b"), filepath.SplitList("a:b")))",
       R"("." "" "" "." "." ""|"a/b" "a//b/./c/" ".." ".." "a/b/c" "."|)"
       R"("/x" "/../x/" "" "x" "/x" ""|"../.." "../../a/b/../" ".." ".." "../../a" "."|)"
       R"("a/b.tar.gz" "a/" "b.tar.gz" "b.tar.gz" "a" ".gz"|"/" "/" "" "/" "/" ""|"x" "x/" "" "x" "x" ""|)"
       "b  true a/b [a b]"},
      {R"(out := ""; for _, c := range [][2]string{{"*.json", "nodes.json"}, {"*.json", "a/b.json"}, {"a/*/c", "a/b/c"}, {"[a-c]?[^x]", "bzy"},
            {"[!]", "!"}, {"\\*", "*"}, {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}, {"[z-a]", "q"}, {"a[^b]", "a/"}, {"a[", "a"}} {
            matched, err := path.Match(c[0], c[1]); out += fmt.Sprint(matched, " ", err, " ") }
          println(out); out = ""
          for _, c := range [][2]string{{"/a/b", "/a/b/c/d"}, {"/a/b/c", "/a/x"}, {"a", "a"}, {"a", "/b"}, {"../a", "b"}} {
            rel, err := filepath.Rel(c[0], c[1]); out += fmt.Sprint(rel, " ", err, " ") }
          println(out)
          wrapped := &os.PathError{Op: "open", Path: "x", Err: os.ErrNotExist}
          println(wrapped, os.IsNotExist(wrapped), errors.Is(wrapped, os.ErrPermission), os.IsTimeout(os.ErrDeadlineExceeded), string(os.PathSeparator)))",
       "true <nil> false <nil> true <nil> true <nil> true <nil> true <nil> false <nil> false <nil> true "
       "<nil> "
       "false syntax error in pattern |"
       "c/d <nil> ../../x <nil> . <nil>  Rel: can't make /b relative to a  Rel: can't make b relative to "
       "../a |"
       "open x: file does not exist true false true /"},
  });
}

}  // namespace
}  // namespace ostrel::scripts
