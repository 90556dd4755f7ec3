// Package models has the engine's records as scripts see them.
package models

import "time"

// interpreter/script.cpp copies nodes in and out by the order of these fields.
type ProxyServerNode struct {
	Id            string
	ServerAddress string
	PingUrl       string
	PingOffset    int64
	MeasureUrl    string
	Config        string
	PingTimeout   time.Duration
}

type ProxyServerGroup struct {
	Id         string
	Name       string
	Nodes      []*ProxyServerNode
	LoadValue  int64
	Congestion string
}

type ProxyGroupStat struct {
	Id                 string
	Name               string
	LastPingUpdateTime time.Time
	PingValues         []int64
	LoadValue          int64
	Congestion         string
}

type apiResp struct {
	ErrorMessage string
	ErrorCode    string
	Success      bool
}

type ApiRouterGetNodesResp struct {
	apiResp
	Data struct {
		AppConfig struct{ DirectIps, DirectDomains, ProxyIps, ProxyDomains []string }
		Nodes     []*ProxyServerNode
	}
}

type ApiQueryGroupCongestionResp struct {
	apiResp
	Data struct{ Groups []*ProxyServerGroup }
}
