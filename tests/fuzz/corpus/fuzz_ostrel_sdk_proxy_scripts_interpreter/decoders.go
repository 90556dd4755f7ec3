package scripts
import ("bytes"; "compress/gzip"; "crypto/sha256"; "encoding/json"; "encoding/xml"; "io"; "regexp"; "sort"; m "ostrel_sdk/proxy/models")
type Nodes = []*m.ProxyServerNode
type Load struct {
  ID    string            `json:"id" xml:"id,attr"`
  Score float64           `json:"score,omitempty" xml:"s>v"`
  Tags  map[string][]int8 `json:"tags"`
  Next  *Load             `json:"next"`
}
func GetProxyServerNodes(nodes Nodes, count int64, stop chan struct{}) Nodes {
  var loads []Load
  json.Unmarshal([]byte(`[{"id":"b","score":2,"tags":{"x":[1,2]},"next":{"id":"a"}}]`), &loads)
  var one Load
  xml.Unmarshal([]byte(`<Load id="a"><s><v>1.5</v></s></Load>`), &one)
  re := regexp.MustCompile(`^(\w+)-(\d+)$`)
  var b bytes.Buffer
  z := gzip.NewWriter(&b); z.Write([]byte(nodes[0].Config)); z.Close()
  r, err := gzip.NewReader(&b)
  if err == nil { io.ReadAll(r) }
  sum := sha256.Sum256([]byte(nodes[0].Id))
  sort.Slice(nodes, func(i, j int) bool { return re.MatchString(nodes[i].Id) && sum[0] > 0 })
  return nodes
}
