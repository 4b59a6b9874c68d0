#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing; silent when all are present.
# apt-get waits up to APT_LOCK_WAIT seconds (default 900) for a package lock that another apt-get
# holds, as on a fresh machine where the system runs its own updates, instead of failing at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
missing=()
while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done < "$here/packages.txt"
((${#missing[@]} == 0)) && exit 0
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -o "DPkg::Lock::Timeout=${APT_LOCK_WAIT:-900}")
[[ $(id -u) -eq 0 ]] || apt=(sudo "${apt[@]}")
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
