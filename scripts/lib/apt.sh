# Shared by the scripts that install Debian packages: sourced, never run. The caller defines
# as_root (a command run as root, or a clear stop where that cannot be) and sets `who`, the name
# its messages begin with.

# The source packages come from the mirror that already serves this machine's packages: its
# first "deb" entry for the running release (deb822 .sources files, then one-line lists),
# printed as "URI<tab>signed-by".
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
package_mirror() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v release="$release" 'BEGIN { RS = ""; FS = "\n" }
      { types = uris = suites = signed = ""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^[ \t]*#/ || $i !~ /:/) continue
          key = $i; sub(/:.*/, "", key); value = $i; sub(/^[^:]*:[ \t]*/, "", value)
          if (key == "Types") types = value; if (key == "URIs") uris = value
          if (key == "Suites") suites = value; if (key == "Signed-By") signed = value
        }
        if ((" " types " ") ~ / deb / && (" " suites " ") ~ (" " release " ")) { split(uris, u, " "); print u[1] "\t" signed; exit }
      }' "$f"
  done
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | awk -v release="$release" '
    $1 == "deb" { i = 2; signed = ""
      if ($2 ~ /^\[/) { for (; i <= NF; i++) { if ($i ~ /signed-by=/) { signed = $i; sub(/.*signed-by=/, "", signed); sub(/\]$/, "", signed) }
                                                if ($i ~ /\]$/) { i++; break } } }
      if ($(i + 1) == release) { print $i "\t" signed; exit } }'
}
# Adds a deb-src entry from that mirror when apt has none, so `apt-get source` works.
ensure_source_packages() {
  if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    mirror=$(package_mirror | head -n 1 || true)
    if [ -z "$release" ] || [ -z "$mirror" ]; then
      echo "$who: apt has no source packages (deb-src) and no \"deb\" entry for this release to take the mirror from:" \
        "add a deb-src line for ${release:-your release}'s main component to /etc/apt/sources.list" >&2
      return 1
    fi
    uri=${mirror%%$'\t'*} signed=${mirror#*$'\t'}
    echo "$who: adding a deb-src entry for $release from $uri"
    printf '%s\n' "Types: deb-src" "URIs: $uri" "Suites: $release" "Components: main" ${signed:+"Signed-By: $signed"} |
      as_root tee "/etc/apt/sources.list.d/eggscend-$release-src.sources" >/dev/null
    as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
  fi
}
