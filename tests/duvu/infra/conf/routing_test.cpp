/*
 * Checks the routing, DNS and fake DNS sections, whose rules can draw address and domain lists
 * from data files. Before each test the fixture writes small files into a fresh asset directory
 * and points the asset variable at it, so the tables can name countries and expect known contents.
 * The tests on damaged files and on paths rely on the same loader, reached through an ordinary
 * routing rule.
 */
#include <filesystem>
#include <fstream>

#include "duvu/app/router/geo.pb.h"
#include "duvu/common/platform/platform.h"
#include "tests/duvu/infra/conf/expectations.h"
#include "tests/support/temp_dir.h"

namespace duvu::infra::conf {
namespace {

// An asset directory with small data files, and one more file just outside it.
class Routing : public testing::Test {
 protected:
  Routing() {
    std::filesystem::create_directories(root_ / "assets");
    platform::OverrideEnv("DUVU_LOCATION_ASSET", (root_ / "assets").string());

    app::router::GeoIPList ips;
    // CNX stands before CN to catch a lookup that compares just the start of a code, and the
    // second CN shows that the first match is taken.
    for (const std::string code : {"CNX", "CN", "US", "CN"}) {
      app::router::GeoIP* list = ips.add_entry();
      list->set_country_code(code);
      // The size already counts the new entry, so the prefixes run 1, 2, 3, 4 and the printed
      // prefix tells which entry was found: 2 is the first CN, 3 is US.
      list->add_cidr()->set_prefix(ips.entry_size());
    }
    ips_ = ips.SerializeAsString();
    Write("geoip.dat", ips_);
    // This copy is a valid file, so a refusal to load it comes from its place and not from its
    // content.
    Write("../outside.dat", ips_);

    app::router::GeoSiteList sites;
    app::router::GeoSite* site = sites.add_entry();
    site->set_country_code("CN");
    site->add_domain()->set_value("plain");
    app::router::Domain* marked = site->add_domain();
    marked->set_type(app::router::DomainMatch::Domain);
    marked->set_value("marked");
    // Of the two domains just this one has an attribute, so cn@ads must select it alone.
    marked->add_attribute()->set_key("ads");
    Write("geosite.dat", sites.SerializeAsString());
  }

  // Binary mode keeps the bytes as given on every platform. The stream is a temporary and closes
  // at the end of the statement, so the content is written out before a test loads it.
  void Write(std::string_view name, std::string_view content) {
    std::ofstream(root_ / "assets" / name, std::ios::binary) << content;
  }

  static constexpr std::string_view kRule = "{'routing':{'rules':[{'outboundTag':'o',$}]}}";
  // Must be declared before root_, which is initialised from its path.
  const TempDir directory_;
  const std::filesystem::path root_ = directory_.Path();
  std::string ips_;
};

// Entries under 'domain' come before those under 'domains'. Prefixes must match in case, so
// 'Domain:a' is taken as a plain value. Attributes after "@" must all be present: 'marked' has ads
// but not x, so cn@ads@x leaves a rule without domains.
TEST_F(Routing, Rules) {
  ExpectEach(
      kRule,
      {
          {"'type':'Field','balancerTag':'b','network':'udp','attrs':{'k':'v'}",
           "rule { tag: 'o' networks: [UDP] attributes { key: 'k' value: 'v' } }"},
          {"'outboundTag':'','balancerTag':'b'", "rule { balancing_tag: 'b' }"},
          {"'outboundTag':''", "error: invalid field rule > neither outboundTag nor balancerTag"},
          {"'type':'geo'", "error: unknown router rule type: geo"},
          {"'type':'chinaip'", "cidr { prefix: 2 }"},
          {"'domains':['full:b'],'domain':'Domain:a,dotless:'",
           "domain { value: 'Domain:a' } domain { type: Regex value: '^[^.]*$' } domain { type: Full value: "
           "'b' }"},
          {"'domain':'dotless:a.b'", "error: failed to parse domain rule: dotless:a.b > substr in dotless"},
          {"'domain':'geosite:cn@Ads'", "'o' domain { type: Domain value: 'marked'"},
          {"'domain':'ext-domain:geosite.dat:cn@ads@x'", "rule { tag: 'o' }"},
          {"'domain':'geosite:xx'", "error: failed to load geosite: XX > list not found in geosite.dat: XX"},
          {"'ip':'geoip:cn,65.65.65.65/8,geoip:!us,66.66.66.66/'",
           "geoip { country_code: 'CN' cidr { prefix: 2 } } geoip { country_code: 'US' cidr { prefix: 3 } "
           "reverse_match: true } geoip { cidr { ip: 'AAAA' prefix: 8 } cidr { ip: 'BBBB' prefix: 32 } }"},
          {"'source':'ext:geoip.dat:!us'", "source_geoip { country_code: 'GEOIP.DAT_US'"},
          {"'ip':'::ffff:1.2.3.4/120'", "error: invalid network mask for router: 120"},
          {"'ip':'host'", "error: invalid IP: host > unsupported address for router: host"},
          {"'ip':'geoip:!'", "error: empty country name in rule"},
          {"'ip':'ext:x.dat:cn:y'", "error: invalid external resource: ext:x.dat:cn:y"},
      });
}

TEST_F(Routing, SectionAndBalancers) {
  // Rules of the section itself come before those under 'settings'. The section's domainMatcher is
  // a default: it reaches rule 'b', which has none, but leaves the 'n' of rule 'a' alone.
  ExpectEach("{'routing':{'settings':{'domainStrategy':'IpIfNonMatch','rules':[{'outboundTag':'b'}]},$}}",
             {
                 {"'domainMatcher':'m','rules':[{'outboundTag':'a','domainMatcher':'n'}]",
                  "IpIfNonMatch rule { tag: 'a' domain_matcher: 'n' } rule { tag: 'b' domain_matcher: 'm' }"},
                 {"'domainStrategy':''", "router.Config rule"},
             });
  // Without a strategy 'random' is filled in. Baselines are counted in nanoseconds and a zero is
  // dropped, so 1ns, 0s, 2ns become 1 and 2. A tolerance of 1.5 is cut down to 1.
  ExpectEach("{'routing':{'balancers':[{'tag':'t','selector':'s',$}]}}",
             {
                 {"'fallbackTag':'f'", "strategy: 'random' fallback_tag: 'f'"},
                 {"'selector':[]", "error: empty selector list"},
                 {"'strategy':{'type':'X'}", "error: unknown balancing strategy: x"},
                 {"'strategy':{'settings':5}", "error: failed to parse to strategy config."},
                 {"'strategy':{'type':'LeastLoad','settings':{'costs':[{'value':0.5}],'tolerance':1.5,'"
                  "expected':-1,'baselines':['1ns','0s','2ns']}}",
                  "costs { value: 0.5 } baselines: [1, 2] tolerance: 1 }"},
             });
}

TEST_F(Routing, DataFilesStayInsideTheAssetDirectory) {
  // What counts is where the path ends up, not whether it contains "..": sub/../geoip.dat loads
  // although no directory sub exists, so the name is resolved as text first. An absolute name
  // needs the check as well, since joining it to a directory would discard that directory.
  ExpectEach(kRule, {
                        {"'ip':'ext:sub/../geoip.dat:cn'", "prefix: 2"},
                        {"'ip':'ext:../outside.dat:cn'",
                         "error: failed to open file: ../outside.dat > the name leads outside"},
                        {"'domain':'ext:sub/../../outside.dat:cn'", "error: the name leads outside"},
                        {"'ip':'ext:/etc/hosts:cn'", "error: the name leads outside"},
                    });
}

TEST_F(Routing, DamagedDataFiles) {
  using namespace std::string_literals;
  // The bytes are protobuf written by hand: "\n" is the tag of field 1 and a length follows. One
  // length is 2^64-1, which would wrap round if added to a position, and another runs past the ten
  // bytes a varint may have. One entry promises 9 bytes but holds 4. The last does hold its code,
  // but then ends in a lone tag, so it is found and fails to parse. The s suffix keeps the zero
  // byte from ending the literal.
  const std::pair<std::string, std::string_view> files[] = {
      {"", "error: failed to load file: x.dat > empty file: x.dat"},
      {"\n\0\n\1\n\n\3\n\2U"s + ips_, "prefix: 3"},  // Bodies too short for their codes are passed over.
      {"\n\xff\xff\xff\xff\xff\xff\xff\xff\xff\1"s + ips_, "error: code not found in x.dat: US"},
      {"\n" + std::string(11, '\x80') + ips_, "error: code not found"},
      {"\n\x09\n\2US", "error: code not found"},
      {"\n\5\n\2US\x12", "error: error unmarshal IP in x.dat: US"},
  };
  for (const auto& [content, expected] : files) {
    // Each round overwrites the same x.dat, so the lookup has to read the file anew.
    Write("x.dat", content);
    ExpectEach(kRule, {{"'ip':'ext:x.dat:us'", expected}});
  }
}

TEST_F(Routing, NameServers) {
  // A bare string is short for an object with just an address. Each original rule is kept with the
  // number of domains it opened into, so geosite:cn has size 2 and 'x' has size 1. Here 'domains'
  // must be an array, unlike in routing rules, where a single string will do.
  ExpectEach("{'dns':{'servers':[$]}}",
             {
                 {"'65.65.65.65'", "name_server { address { network: UDP address { ip: 'AAAA' } } }"},
                 {"{'address':'https://a/q','domains':['geosite:cn','x'],'queryStrategy':'use-ip-v6'}",
                  "prioritized_domain { type: Subdomain domain: 'marked' } prioritized_domain { type: "
                  "Keyword domain: 'x' } original_rules { rule: 'geosite:cn' size: 2 } original_rules { "
                  "rule: 'x' size: 1 } query_strategy: USE_IP6"},
                 {"{'address':'a','domains':'x'}",
                  "error: failed to parse name server: {'address':'a','domains':'x'}"},
                 {"{'address':'a','clientIp':'host'}", "error: not an IP address:host"},
                 {"{'address':'a','expectIps':['x']}", "error: invalid IP rule: [x]"},
                 {"'65.65.65.65',null", "error: a list element is null"},
                 {"{}",
                  "error: failed to parse DNS config > failed to build nameserver > NameServer address is "
                  "not specified."},
             });
}

TEST_F(Routing, Hosts) {
  // Records follow the order of the keys, so 'b' comes before 'domain:c'. When a list holds both
  // an address and a name, the name wins and the address is left out. A geosite key gives one
  // record for each of its domains. The prefix ext-domain: is not known here and stays part of the
  // host name, while ext: does try to load a file.
  ExpectEach("{'dns':{'hosts':{$}}}",
             {
                 {"'domain:c':['1.1.1.1','alias'],'b':'65.65.65.65'",
                  "static_hosts { domain: 'b' ip: 'AAAA' } static_hosts { type: Subdomain domain: 'c' "
                  "proxied_domain: 'alias' }"},
                 {"'geosite:cn':'a'",
                  "domain: 'plain' proxied_domain: 'a' } static_hosts { type: Subdomain domain: 'marked'"},
                 {"'ext-domain:x.dat:cn':'a'", "static_hosts { domain: 'ext-domain:x.dat:cn'"},
                 {"'ext:x.dat:cn':'a'", "error: failed to load domain list: cn from x.dat"},
                 {"'full:':'a'", "error: failed to build hosts > empty full domain type of rule: full:"},
                 {"'a':null", "error: invalid DNS hosts > invalid address"},
             });
}

TEST_F(Routing, FakeDnsPools) {
  // The FakeDNS server in the frame calls for pools even when none are configured: one for IPv4
  // and one for IPv6 with 32768 entries each, or a single IPv6 pool of 65535 when queries are
  // limited to IPv6. A second 'dns' key is merged and keeps the frame's server. Pools that are
  // given replace the defaults, and a single object counts as a list of one.
  ExpectEach(
      "{'dns':{'servers':['FakeDNS']},$}",
      {
          {"'log':{}", "'198.18.0.0/15' lruSize: 32768 } pools { ip_pool: 'fc00::/18' lruSize: 32768 }"},
          {"'dns':{'queryStrategy':'use_ip6'}", "Multi pools { ip_pool: 'fc00::/18' lruSize: 65535 } }"},
          {"'fakeDns':{'ipPool':'p','poolSize':1}", "Multi pools { ip_pool: 'p' lruSize: 1 } }"},
          {"'fakeDns':[null]", "error: invalid fakedns config"},
      });
}

}  // namespace
}  // namespace duvu::infra::conf
