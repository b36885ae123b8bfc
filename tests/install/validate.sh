#!/bin/sh
# validate.sh <installed prefix> <application id>
# The desktop's own validators on the installed desktop entry and AppStream metainfo.
set -u
root=$1
id=$2
for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (Debian packages desktop-file-utils, appstream)"
    exit 77
  fi
done
status=0
desktop-file-validate "$root/share/applications/$id.desktop" || status=1
appstreamcli validate --no-net --explain "$root/share/metainfo/$id.metainfo.xml" || status=1
exit $status
