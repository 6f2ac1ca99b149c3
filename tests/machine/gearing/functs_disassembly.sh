#!/bin/sh
# Checks the ARM code of master_slave_gearingv2's two functs: both load the
# increment word with ldrexd and order their accesses with dmb ish; the update
# funct also stores it with strexd.
# usage: functs_disassembly.sh <objdump> <module file>
objdump=$1 file=$2
code=$($objdump -d "$file") || exit 1
fail=0
body() { echo "$code" | awk -v f="<$1>:" '$2 == f {p = 1; next} p && /^$/ {p = 0} p'; }
need() {
  body "$1" | grep -q "$2" || { echo "$1: no $2"; fail=1; }
}
for f in sample_encoder_pairs update_encoder_pairs; do
  if [ -z "$(body $f)" ]; then
    echo "$file has no function $f"
    fail=1
    continue
  fi
  need $f 'dmb[[:space:]]*ish'
  need $f 'ldrexd'
done
need update_encoder_pairs 'strexd'
[ $fail = 0 ] && echo "sample and update functs checked"
exit $fail
