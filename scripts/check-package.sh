#!/usr/bin/env bash
# Checks the package that scripts/package.sh built: unpacked into a throwaway root, it holds
# the programs, their data, valid menu entries, icons and AppStream data, and an installed
# program sets up a user's folder from it.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(ls build/packages/talvoro_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/install"

failed=0
fail() { echo "check-package: $*" >&2; failed=1; }

share=usr/share/talvoro
for file in usr/bin/talvoro usr/bin/talvoro-cli usr/bin/talvoro-read-old-table \
            usr/bin/ondivo-slalom usr/bin/ondivo \
            $share/Talvoro/Language/Deutsch.lf $share/Talvoro/Language/English.lf \
            $share/OndivoSlalom/start.wav $share/OndivoSlalom/end.wav \
            $share/Ondivo/start.wav $share/Ondivo/end.wav \
            usr/share/metainfo/org.talvoro.Talvoro.metainfo.xml; do
  [ -f "$root/install/$file" ] || fail "missing $file"
done
for language in Deutsch English; do
  for word in 0 1 2 3 4 5 6 7 8 9 komma leer; do
    [ -f "$root/install/$share/Talvoro/Language/$language/$word.wav" ] ||
      fail "missing $share/Talvoro/Language/$language/$word.wav"
  done
done
for folder in Talvoro/Save Talvoro/temp OndivoSlalom/temp OndivoSlalom/save Ondivo/temp \
              Ondivo/save; do
  [ -d "$root/install/$share/$folder" ] || fail "missing folder $share/$folder"
done
for program in Talvoro OndivoSlalom Ondivo; do
  icon=usr/share/icons/hicolor/scalable/apps/org.talvoro.$program.svg
  [ -f "$root/install/$icon" ] || fail "missing $icon"
  desktop-file-validate "$root/install/usr/share/applications/org.talvoro.$program.desktop" |
    grep -v ': hint: ' || true
  desktop-file-validate "$root/install/usr/share/applications/org.talvoro.$program.desktop" >/dev/null ||
    fail "org.talvoro.$program.desktop does not validate"
done
appstreamcli validate --no-net "$root/install/usr/share/metainfo/org.talvoro.Talvoro.metainfo.xml" ||
  fail "the AppStream data does not validate"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libgstreamer1.0-0 libturbojpeg0 gstreamer1.0-plugins-good \
              gstreamer1.0-plugins-ugly qt6-qpa-plugins; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

# Installed where a user may not write, talvoro-cli keeps its folder in the user's data
# folder and fills it from the shipped data.
mkdir "$root/home"
HOME="$root/home" XDG_DATA_HOME="" "$root/install/usr/bin/talvoro-cli" announce --dry-run \
  --sounds "$root/home/.local/share/Talvoro/Language/Deutsch" 45.3 >/dev/null ||
  fail "the installed talvoro-cli did not run"
for file in Language/Deutsch.lf Language/English/komma.wav Save temp; do
  [ -e "$root/home/.local/share/Talvoro/$file" ] || fail "the user folder lacks $file"
done

[ "$failed" -eq 0 ] && echo "check-package: $(basename "$deb") is complete and valid"
exit "$failed"
