package scripts
import ("strings"; "sort"; "time"; m "ostrel_sdk/proxy/models")
type Nodes = []*m.ProxyServerNode
func score(n *m.ProxyServerNode) int { return len(n.Id) + strings.Count(n.Config, "a") }
func GetProxyServerNodes(nodes Nodes, count int64, stop chan struct{}) Nodes {
  sort.Slice(nodes, func(i, j int) bool { return score(nodes[i]) < score(nodes[j]) })
  total := map[string]int{}
  for i, n := range nodes { total[n.Id] = i; n.PingTimeout = 500 * time.Millisecond }
  select { case <-stop: return nodes[:1]; default: }
  defer func() { recover() }()
  return append(nodes[count:], nodes[0])
}
