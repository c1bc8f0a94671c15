#!/bin/sh
# Remakes <sum>.lo.txt, the text LibreOffice reads from each RTF file of the
# shared third-party fixtures (fixtures/external/rtf/<name>.rtf), for
# external_rtf_test. Needs LibreOffice (apt-get install libreoffice-writer-nogui);
# the tests themselves do not. Run it when a file is added or changed there.
# <sum> is the first 12 hex digits of the RTF file's SHA-1.
#   make_expected.sh [shared folder]      (default: ../shared beside the project)
set -e
here=$(cd "$(dirname "$0")" && pwd)
shared=${1:-$here/../../../../../shared}
src=$shared/fixtures/external/rtf
[ -d "$src" ] || { echo "no folder $src" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A profile of its own, so that a LibreOffice already running is no matter.
soffice -env:UserInstallation="file://$work/profile" --headless \
    --convert-to 'txt:Text (encoded):UTF8' --outdir "$work/out" "$src"/*.rtf >/dev/null 2>&1
rm -f "$here"/*.lo.txt
for f in "$src"/*.rtf; do
    name=$(basename "$f" .rtf)
    [ -f "$work/out/$name.txt" ] || { echo "LibreOffice did not read $name.rtf" >&2; exit 1; }
    sum=$(sha1sum "$f" | cut -c1-12)
    cp "$work/out/$name.txt" "$here/$sum.lo.txt"
done
echo "$(ls "$here"/*.lo.txt | wc -l) texts written"
