#!/usr/bin/env bash
# Builds the Debian package and checks it as CI does: lintian (no errors), desktop-file-validate, then installs
# it with dpkg -i, runs the installed program with a throw-away HOME (console and desktop), removes it with
# dpkg -r and checks that nothing of it stays behind. Needs root; changes the system's package database.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
deb=$(scripts/package-deb.sh | tail -n 1)
echo "== package: $deb"

echo "== lintian"
lintian --fail-on error "$deb"
echo "== desktop-file-validate"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
desktop-file-validate "$scratch/root/usr/share/applications/malvory.desktop"

echo "== dpkg -i"
dpkg -i "$deb"
installed=$(dpkg -L malvory | sort)

echo "== console with a throw-away HOME"
home="$scratch/home"
mkdir -p "$home"
reply=$(printf 'open nosuch\n' | env -u XDG_CONFIG_HOME HOME="$home" malvory --console)
echo "$reply"
grep -q 'Команды "open nosuch" не существует' <<<"$reply"
[ "$(stat -c %a "$home/.config/malvory")" = 700 ]
for file in /usr/share/malvory/conf/*; do cmp "$file" "$home/.config/malvory/$(basename "$file")"; done

echo "== desktop, installed: one instance, --show, a learned command after a restart"
python3 tests/e2e/installed_e2e.py /usr/bin/malvory --packaged

echo "== dpkg -r"
dpkg -r malvory
left=0
while read -r path; do
  # Shared folders such as /usr/share/icons stay; what the package alone brought must be gone.
  if [ -e "$path" ] && ! [ -d "$path" ]; then echo "left behind: $path"; left=1; fi
done <<<"$installed"
for folder in /usr/share/malvory /usr/share/doc/malvory; do
  [ -e "$folder" ] && { echo "left behind: $folder"; left=1; }
done
exit "$left"
