"""The service's routing data files, as the standard decoder of their records reads them."""

import subprocess
from pathlib import Path

from tools.devservice import geodata

PROTO = Path(__file__).parents[2] / "duvu/app/router"


def decode(record, content):
    command = ["protoc", f"-I{PROTO}", f"--decode=duvu.app.router.{record}", "geo.proto"]
    return subprocess.run(command, input=content, capture_output=True, check=True).stdout.decode()


def test_lists_decode_to_what_they_were_written_from():
    ips = geodata.geoip({"lan": ["10.0.0.0/8", "fe80::/10"], "all": ["0.0.0.0/0"]})
    zeros = "\\000" * 14
    assert decode("GeoIPList", ips).split() == f"""
        entry {{ country_code: "LAN" cidr {{ ip: "\\n\\000\\000\\000" prefix: 8 }}
                 cidr {{ ip: "\\376\\200{zeros}" prefix: 10 }} }}
        entry {{ country_code: "ALL" cidr {{ ip: "\\000\\000\\000\\000" }} }}""".split()

    # The longest code that can be found, with a body too long for a length of one byte.
    sites = geodata.geosite({"x" * 127: ["a.test@Ads@cn", "full:b.test", "keyword:c", "regexp:^d:1$"]})
    assert decode("GeoSiteList", sites).split() == f"""entry {{ country_code: "{"X" * 127}"
        domain {{ type: Domain value: "a.test" attribute {{ key: "ads" }} attribute {{ key: "cn" }} }}
        domain {{ type: Full value: "b.test" }} domain {{ value: "c" }} domain {{ type: Regex value: "^d:1$" }} }}
        """.split()
