#!/bin/sh
# Checks a program file:
#  - its needed libraries are exactly the ones given and libc (plus the
#    sanitizer runtimes in a sanitizer build);
#  - on ARM: ELF32, ARM, hard-float; with "accessor", its code has the
#    barrier and the exclusive doubleword load and store of the float pins.
# usage: check_program.sh <program> <arm|native> <objdump> <sanitizers> <accessor|plain> <library>...
f=$1 arch=$2 objdump=$3 sanitize=$4 model=$5
shift 5
fail=0
m=$(basename "$f")
err() { echo "$m: $*"; fail=1; }
[ -e "$f" ] || { echo "$f: missing"; exit 1; }

needed=$(readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for n in $needed; do
  ok=0
  for want in "$@" libc.so.6; do [ "$n" = "$want" ] && ok=1; done
  case "$n" in
    libasan.so.*|libubsan.so.*|libtsan.so.*|libm.so.6|libstdc++.so.6|libgcc_s.so.1) [ -n "$sanitize" ] && ok=1 ;;
  esac
  [ $ok = 1 ] || err "needs $n"
done
for want in "$@"; do
  echo "$needed" | grep -qx "$want" || err "does not need $want"
done

if [ "$arch" = arm ]; then
  header=$(readelf -h "$f")
  echo "$header" | grep -q 'Class:.*ELF32' || err "is not ELF32"
  echo "$header" | grep -q 'Machine:.*ARM' || err "is not ARM"
  echo "$header" | grep -q 'hard-float ABI' || err "is not hard-float"
  if [ "$model" = accessor ]; then
    code=$($objdump -d "$f")
    echo "$code" | grep -q 'dmb.*ish' || err "has no dmb ish"
    echo "$code" | grep -q 'ldrexd' || err "has no ldrexd"
    echo "$code" | grep -q 'strexd' || err "has no strexd"
  fi
fi
[ $fail = 0 ] && echo "$m: ok"
exit $fail
