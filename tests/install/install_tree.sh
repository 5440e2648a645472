#!/usr/bin/env bash
# Installs a built tree into a temporary DESTDIR and checks what a desktop install needs.
#   install_tree.sh BUILD_DIR VERSION DESKTOP_FILE_VALIDATE APPSTREAMCLI UPDATE_MIME_DATABASE
set -euo pipefail
build=$1 version=$2 validate_desktop=$3 appstreamcli=$4 update_mime=$5
id=jp.tavimo.Tavimo

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

DESTDIR=$work/root cmake --install "$build" --prefix /usr >"$work/install.log" || {
  cat "$work/install.log" >&2
  exit 1
}
usr=$work/root/usr

for file in bin/tavimo bin/tavimo-cli "share/tavimo/tv品名ファイル.msr" \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/mime/packages/$id.xml \
  share/icons/hicolor/scalable/apps/$id.svg share/man/man1/tavimo-cli.1.gz share/man/man1/tavimo.1.gz \
  share/doc/tavimo/guide/index.html share/doc/tavimo/guide/images/day-input.png; do
  [ -s "$usr/$file" ] || fail "$file is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${size}x$size/apps/$id.png
  # A PNG of that size: the signature, then width and height in the IHDR chunk.
  if [ "$(head -c 24 "$png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != \
    "89504e470d0a1a0a0000000d49484452$(printf '%08x%08x' "$size" "$size")" ]; then
    fail "$png is not a ${size}x$size PNG"
  fi
done

desktop=$usr/share/applications/$id.desktop
"$validate_desktop" "$desktop" || fail "desktop-file-validate refuses $id.desktop"
"$appstreamcli" validate --no-net "$usr/share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli refuses $id.metainfo.xml"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo has no release $version"

# The entry starts the installed program with one file, opens books, and names an icon
# that is installed.
grep -qx 'Exec=tavimo %f' "$desktop" || fail "Exec is not 'tavimo %f'"
grep -qx "Icon=$id" "$desktop" || fail "Icon is not $id"
grep -qx 'Categories=Office;Finance;' "$desktop" || fail "the categories are not Office;Finance;"
grep -q '^Name\[ja\]=' "$desktop" || fail "no Japanese name"
grep -qx 'MimeType=application/x-tavimo-book;' "$desktop" || fail "MimeType is not the book type"

# The file types compile into a MIME database that maps the extensions to them.
cp -r "$usr/share/mime" "$work/mime"
XDG_DATA_DIRS=$work "$update_mime" "$work/mime" 2>"$work/mime.log"
[ -s "$work/mime.log" ] && { cat "$work/mime.log" >&2; fail "update-mime-database complains"; }
grep -qx 'application/x-tavimo-book:\*.tdb' "$work/mime/globs" || fail "*.tdb is not a book"
grep -qx 'application/x-tavimo-goods:\*.tvf' "$work/mime/globs" || fail "*.tvf is not a goods-name file"

# The manual page lists the tool's commands.
zcat "$usr/share/man/man1/tavimo-cli.1.gz" | grep -q '^\.B statement BOOK FILE' ||
  fail "the manual page of tavimo-cli lacks the statement command"

# The installed programs, away from the build tree, in a home of their own: the tool makes a
# book and copies the master goods file beside it; the program's first start makes the data
# folder, the goods-name file and the first book.
home=$work/home
mkdir -p "$home" "$work/run"
chmod 700 "$work/run"
export HOME=$home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME= XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen
mkdir -p "$work/books"
"$usr/bin/tavimo-cli" new "$work/books/家計簿.tdb" --yes >/dev/null || fail "tavimo-cli new failed"
[ -s "$work/books/tv品名ファイル.tvf" ] || fail "tavimo-cli did not copy the master goods file"

"$usr/bin/tavimo" >"$work/program.log" 2>&1 &
pid=$!
book=$home/Documents/Tavimo/ユーザーの家計簿.tdb
for _ in $(seq 1 200); do
  [ -s "$book" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
# A signal ends the program the orderly way: the book is closed and backed up.
kill -TERM "$pid" 2>/dev/null || true
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  fail "the program did not end on SIGTERM"
else
  pid=
fi
[ -s "$book" ] || { cat "$work/program.log" >&2; fail "the installed program made no first book"; }
[ -s "$home/Documents/Tavimo/tv品名ファイル.tvf" ] || fail "the installed program copied no goods-name file"
"$usr/bin/tavimo-cli" check "$book" >/dev/null || fail "the first book does not pass tavimo-cli check"

[ "$failures" -eq 0 ] || exit 1
echo "install tree complete"
