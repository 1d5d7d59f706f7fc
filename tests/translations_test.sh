#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/translations on a small tree: check passes on a translated
# catalogue and fails, naming the text, on a window text the catalogue lacks,
# on an unfinished entry, on an empty plural form and on a core text marked
# for the window; a check limited to a folder looks at that folder only.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

mkdir -p scripts src/gui/mine src/gui/theirs src/core/run translations
cp "$script" scripts/translations
cat >src/gui/mine/box.h <<'CPP'
#include <QObject>
class Box : public QObject {
    Q_OBJECT
  public:
    void Fill();
};
CPP
cat >src/gui/mine/box.cpp <<'CPP'
#include "mine/box.h"
void Box::Fill() {
    tr("Close");
    tr("%n files", nullptr, 2);
}
CPP
cat >src/gui/theirs/other.cpp <<'CPP'
#include <QCoreApplication>
void Other() { QCoreApplication::translate("Other", "Open"); }
CPP
printf '#define PW_TR_NOOP(c, t) t\n' >src/core/tr_noop.h
printf 'const char* k = PW_TR_NOOP("run_text", "Waiting...");\n' >src/core/run/texts.h

# A catalogue with every text translated, in lupdate's own layout.
lupdate=/usr/lib/qt6/bin/lupdate
"$lupdate" -silent -locations none -tr-function-alias QT_TRANSLATE_NOOP+=PW_TR_NOOP \
  -I src/gui src/gui src/core/run/texts.h -target-language de -ts translations/pagewren_de.ts ||
  fail "lupdate could not make the catalogue"
python3 - translations/pagewren_de.ts <<'PY'
import re, sys
p = sys.argv[1]
s = open(p).read()
de = {"Close": "Schließen", "Open": "Öffnen", "Waiting...": "Wartet …"}
def fill(m):
    src = re.search(r"<source>(.*?)</source>", m.group(0)).group(1)
    if src == "%n files":
        new = "<translation><numerusform>%n Datei</numerusform><numerusform>%n Dateien</numerusform></translation>"
    else:
        new = "<translation>%s</translation>" % de[src]
    return re.sub(r"<translation.*?</translation>", new, m.group(0), flags=re.S)
open(p, "w").write(re.sub(r"<message.*?</message>", fill, s, flags=re.S))
PY
good=$(cat translations/pagewren_de.ts)

out=$(scripts/translations check 2>&1) || fail "check fails on a translated catalogue: $out"

# Each fault, and the text the check must name.
expect_failure() {  # <what> <named text> [check arguments...]
    local what=$1 named=$2
    shift 2
    out=$(scripts/translations check "$@" 2>&1) && fail "$what: check passed"
    grep -qF -- "$named" <<<"$out" || fail "$what: the report does not name $named: $out"
}
printf '%s\n' "$good" >translations/pagewren_de.ts
sed -i 's|tr("Close");|tr("Close"); tr("Quit");|' src/gui/mine/box.cpp
expect_failure "a new window text" '"Quit"'
expect_failure "a new window text in the folder checked" '"Quit"' src/gui/mine
sed -i 's|tr("Close"); tr("Quit");|tr("Close");|' src/gui/mine/box.cpp

sed 's|<translation>Schließen</translation>|<translation type="unfinished">Schließen</translation>|' \
  <<<"$good" >translations/pagewren_de.ts
expect_failure "an unfinished entry" '"Close"'
sed 's|<numerusform>%n Dateien</numerusform>|<numerusform></numerusform>|' \
  <<<"$good" >translations/pagewren_de.ts
expect_failure "an empty plural form" '"%n files"'
sed 's|<translation>Wartet …</translation>|<translation type="unfinished"></translation>|' \
  <<<"$good" >translations/pagewren_de.ts
expect_failure "a core text marked for the window" '"Waiting..."' src/gui/mine

# Limited to one folder, another folder's untranslated text does not count.
sed 's|<translation>Öffnen</translation>|<translation type="unfinished"></translation>|' \
  <<<"$good" >translations/pagewren_de.ts
out=$(scripts/translations check src/gui/mine 2>&1) || fail "a check of mine/ fails on theirs/: $out"
expect_failure "the whole window" '"Open"'

[ "$failed" -eq 0 ] && echo "translations check names every missing or untranslated window text"
exit "$failed"
