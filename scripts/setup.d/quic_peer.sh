# The DNS-over-QUIC server that the end-to-end tests ask: a few lines on an npm QUIC library, which is fetched
# here, pinned, rather than committed. tests/e2e/doq_server.mjs runs on it.
fetch_quic_peer() {
  local package=@matrixai/quic@2.0.9
  local peer=$CACHE/quic-peer work
  [[ $(cat "$peer/version" 2>/dev/null) == "$package" ]] && return 0
  say "fetching the QUIC test peer"
  command -v npm >/dev/null || install_packages <(echo npm)
  mkdir -p "$CACHE"
  work=$(mktemp -d "$CACHE/.quic-peer.XXXXXX")
  (cd "$work" && echo '{"name": "quic-peer", "private": true}' >package.json && npm install --silent --no-audit --no-fund "$package" >/dev/null)
  echo "$package" >"$work/version"
  rm -rf "$peer"
  mv "$work" "$peer"
}
fetch_quic_peer
