# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the memory benchmarks: one run's peak resident memory, and Markdown rows that
# measure each build of BATCHES on a case. Runs write into "$work/out".

# Peak resident memory in MB, wall seconds and the exit status of one run into a fresh folder.
measure() { # BUILD FOLDER OPTIONS... -> "MB | s | exit"
  local batch=$1 source=$2
  shift 2
  rm -rf "$work/out" && mkdir "$work/out"
  local status=0
  /usr/bin/time -f '%M %e' -o "$work/time" "$batch" --quiet "$@" "$source" "$work/out" \
    >/dev/null 2>&1 || status=$?
  read -r kb seconds < <(tail -n 1 "$work/time")
  awk -v kb="$kb" -v s="$seconds" -v e="$status" 'BEGIN { printf "%.0f | %s | %s", kb / 1024, s, e }'
}

# The table's date line and head, a column group per build named by its checkout's folder.
table_head() {
  local header="| input | options" rule="|---|---"
  for batch in "${BATCHES[@]}"; do
    header+=" | $(basename "$(dirname "$(dirname "$(dirname "$(dirname "$batch")")")")") MB | s | exit"
    rule+="|---:|---:|---:"
  done
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores; load average $(cut -d' ' -f1 /proc/loadavg) before."
  echo
  echo "$header |"
  echo "$rule|"
}

row() { # LABEL FOLDER OPTIONS...
  local label=$1 folder=$2
  shift 2
  local line="| $label | $*"
  for batch in "${BATCHES[@]}"; do line+=" | $(measure "$batch" "$work/$folder" "$@")"; done
  echo "$line |"
}
