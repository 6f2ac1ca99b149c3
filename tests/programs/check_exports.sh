#!/bin/sh
# Checks that a program's defined dynamic symbols are exactly the expected
# ones. Data that the program holds only as copies of a library's variables
# (copy relocations) belongs to the library and is left out; an expected
# symbol must be the program's own, not such a copy.
# usage: check_exports.sh <program> <symbol>...
prog=$1
shift
copies=$(readelf -r -W "$prog" | awk '$3 ~ /_COPY$/ {print $5}' | sed 's/@.*//' | sort -u)
defined=$(readelf --dyn-syms -W "$prog" | awk 'NR>3 && $7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") {print $8}' |
  sed 's/@.*//' | sort -u)
own=""
for s in $defined; do
  echo "$copies" | grep -qx "$s" || own="$own $s"
done
own=$(echo $own | tr ' ' '\n' | sort -u)
want=$(echo "$@" | tr ' ' '\n' | sort -u)
if [ "$own" != "$want" ]; then
  echo "$prog exports:"; echo "$own"
  echo "expected:"; echo "$want"
  exit 1
fi
echo "$prog exports exactly: $(echo $want)"
