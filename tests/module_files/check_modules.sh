#!/bin/sh
# Checks every module file in a directory:
#  - its defined dynamic symbols are only the entry points, the two
#    small-file calls and the module-information variables;
#  - its needed libraries are only build_constants, the ini library, the math
#    library and libc (and the sanitizer runtimes in a sanitizer build);
#  - its tag section, when present, is "HAL=1" (6 bytes) or "HAL=1", padding
#    and "HAL=HC_SMP_SAFE" (24 bytes);
#  - on ARM: ELF32, ARM, hard-float; accessor builds use dmb, ldrexd, strexd.
# usage: check_modules.sh <dir> <arm|native> <objdump> [<sanitizers>]
dir=$1 arch=$2 objdump=$3 sanitize=$4
fail=0
count=0
err() { echo "$m: $*"; fail=1; }
for f in "$dir"/*.so; do
  [ -e "$f" ] || continue
  count=$((count + 1))
  m=$(basename "$f")
  syms=$(readelf --dyn-syms -W "$f" | awk 'NR>3 && $7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") {print $8}' | sed 's/@.*//')
  for s in $syms; do
    case "$s" in
      rtapi_app_main|rtapi_app_exit|rtapi_fs_read|rtapi_fs_write|rtapi_info_*|rtapi_instinfo_*) ;;
      *) err "exports $s" ;;
    esac
  done
  for s in rtapi_app_main rtapi_app_exit rtapi_fs_read rtapi_fs_write; do
    echo "$syms" | grep -qx "$s" || err "does not export $s"
  done
  needed=$(readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  for n in $needed; do
    case "$n" in
      libbuild_constants.so|libsettings_reader.so|libnumeric_routines.so|libc.so.6) ;;
      libasan.so.*|libubsan.so.*|libtsan.so.*|libm.so.6|libstdc++.so.6|libgcc_s.so.1)
        [ -n "$sanitize" ] || err "needs $n" ;;
      *) err "needs $n" ;;
    esac
  done
  echo "$needed" | grep -qx libbuild_constants.so || err "does not need libbuild_constants.so"
  echo "$needed" | grep -qx libsettings_reader.so || err "does not need libsettings_reader.so"
  tags=$(readelf -S -W "$f" | awk '$2 == ".rtapi_tags" {print $6}')
  accessor=0
  if [ -n "$tags" ]; then
    size=$((0x$tags))
    hex=$(readelf -x .rtapi_tags "$f" | grep '^  0x' | cut -c14-48 | tr -d ' \n')
    case "$size:$hex" in
      6:48414c3d3100) ;;
      24:48414c3d3100000048414c3d48435f534d505f5341464500) accessor=1 ;;
      *) err "tag section of $size bytes: $hex" ;;
    esac
  fi
  header=$(readelf -h "$f")
  if [ "$arch" = arm ]; then
    echo "$header" | grep -q 'Class:.*ELF32' || err "is not ELF32"
    echo "$header" | grep -q 'Machine:.*ARM' || err "is not ARM"
    echo "$header" | grep -q 'hard-float ABI' || err "is not hard-float"
    if [ $accessor = 1 ]; then
      code=$($objdump -d "$f")
      echo "$code" | grep -q 'dmb.*ish' || err "has no dmb ish"
      echo "$code" | grep -q 'ldrexd' || err "has no ldrexd"
      echo "$code" | grep -q 'strexd' || err "has no strexd"
    fi
  else
    echo "$header" | grep -q 'Type:.*DYN' || err "is not a shared object"
  fi
done
[ $count -gt 0 ] || { echo "no module files in $dir"; exit 1; }
echo "$count module files checked"
exit $fail
