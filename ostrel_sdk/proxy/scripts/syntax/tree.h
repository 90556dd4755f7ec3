// The syntax tree of a script. One node type serves all forms; each form lists the members it uses.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ostrel_sdk/proxy/scripts/syntax/source.h"

namespace ostrel::scripts {

// Parts in brackets may be absent.
enum class Form {
  kName,       // text
  kNumber,     // text
  kRune,       // text
  kString,     // text
  kComposite,  // [x] { list }
  kKeyValue,   // x: y
  kClosure,    // func x body
  kSelector,   // x.text
  kIndex,      // x[y]
  kSlice,      // x[list], two or three bounds that may be null
  kAssertion,  // x.(y); no y in x.(type)
  kCall,       // x(list); flag: ends in ...
  kUnary,      // text x; also the pointer type *x
  kBinary,     // x text y

  kArrayType,      // [x]y; no x in [...]y
  kSliceType,      // []y
  kMapType,        // map[x]y
  kChanType,       // text y, where text is "chan", "<-chan" or "chan<-"
  kFuncType,       // func(list) values, both of fields; flag: variadic
  kStructType,     // struct { list }
  kInterfaceType,  // interface { list }
  kField,          // [text] x [y], where y is the tag of a struct field; flag: embedded

  kBlock,       // { list }; an expression stands for itself as a statement
  kSend,        // x <- y
  kAssign,      // list text values, where text is "=", ":=", "+=" and so on
  kIf,          // if [init]; x body [else y]
  kFor,         // for [init]; [x]; [y] body
  kRange,       // for [list text] range x body
  kSwitch,      // switch [init]; [x] { list }
  kTypeSwitch,  // switch [init]; [text :=] x.(type) { list }
  kSelect,      // select { list }
  kClause,      // case values: list, or in a select case x: list; flag: default
  kLaunch,      // text x, where text is "go" or "defer"
  kReturn,      // return values
  kBranch,      // text [x], where text is "break", "continue" or "fallthrough"
  kLabeled,     // text: [x]

  kImport,  // import [x] text
  kConst,   // const list, the line iota of its group; init is the line that holds [x] = values
  kVar,     // var list [x] [= values]
  kType,    // type text x; flag: an alias
  kFunc,    // func [(y)] text x [body]
  kFile,    // package text; list
};

struct Node;
using Nodes = std::vector<const Node*>;

struct Node {
  Form form;
  Position at;
  std::string text;
  const Node* init = nullptr;
  const Node* x = nullptr;
  const Node* y = nullptr;
  const Node* body = nullptr;
  Nodes list;
  Nodes values;
  int iota = 0;
  bool flag = false;

  bool IsUnary(std::string_view op) const { return form == Form::kUnary && text == op; }
  bool IsBlank() const { return form == Form::kName && text == "_"; }
};

// Owns nodes side by side, so that freeing a deep tree takes no recursion.
using NodeArena = std::deque<Node>;

}  // namespace ostrel::scripts
