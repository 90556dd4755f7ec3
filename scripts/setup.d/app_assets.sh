# The app's fonts, icons and flags. They are other people's work, so they are fetched, not committed.
# client/tarvikvpn/assets/CMakeLists.txt builds them into the app from this folder.
fetch_app_assets() {
  local packages=(vazirmatn@33.0.3 lucide-static@1.94.0 flag-icons@7.6.0)
  local assets=$CACHE/assets work package weight flag
  [[ $(cat "$assets/versions" 2>/dev/null) == "${packages[*]}" && -d $assets/licences ]] && return 0
  say "fetching the app's fonts, icons and flags"
  command -v npm >/dev/null || install_packages <(echo npm)
  mkdir -p "$CACHE"
  work=$(mktemp -d "$CACHE/.assets.XXXXXX")
  mkdir -p "$work"/assets/{fonts,flags,licences}
  for package in "${packages[@]}"; do
    mkdir "$work/${package%@*}"
    (cd "$work" && tar -xzf "$(npm pack --silent "$package")" -C "${package%@*}" --strip-components=1)
    # The licence goes out with whatever the app is packaged in.
    cat "$work/${package%@*}"/{LICENSE,LICENCE,OFL}* >"$work/assets/licences/${package%@*}.txt" 2>/dev/null ||
      [[ -s $work/assets/licences/${package%@*}.txt ]] || die "${package%@*} has no licence file"
  done

  for weight in Regular Medium SemiBold Bold; do
    cp "/usr/share/fonts/opentype/inter/Inter-$weight.otf" "$work/vazirmatn/fonts/ttf/Vazirmatn-$weight.ttf" \
      "$work/assets/fonts"
  done
  mv "$work/lucide-static/icons" "$work/assets/icons"
  # Qt's SVG renderer knows neither markers nor clip paths, and would draw some flags wrongly.
  for flag in "$work"/flag-icons/flags/1x1/*.svg; do
    rsvg-convert -w 96 -h 96 -o "$work/assets/flags/$(basename "$flag" .svg).png" "$flag"
  done

  echo "${packages[*]}" >"$work/assets/versions"
  rm -rf "$assets"
  mv "$work/assets" "$assets"
  rm -rf "$work"
}
fetch_app_assets
