#!/bin/sh
# What one steady animation tick does on the GUI thread, counted by valgrind's
# callgrind: the program runs under it, presses its button through the probe,
# and callgrind keeps one record per tick (collecting inside the system
# timer's tick event only). The 20th tick is read: instructions, the
# program's own functions it ran, and every allocation made, by the library
# that asked for it. Fails if
# the program or Qt allocates, logs, makes a context current or sets the
# viewport during the tick. (Instruction counts do not depend on the load of
# the machine.)
#
#   bench/tick.sh
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
pyramid_options "bench/tick.sh" -- "$@"
. bench/common.sh

out=$(mktemp -d)
pyramid_xvfb "$probe" soak --seconds 20 --log "$out/valgrind.log" -- \
    valgrind --tool=callgrind --callgrind-out-file="$out/tick" \
    '--toggle-collect=*QtSystemTimer::timerEvent(QTimerEvent*)' \
    '--dump-after=*QtSystemTimer::timerEvent(QTimerEvent*)' \
    "$program" >"$out/probe.txt"
dump="$out/tick.20"
[ -f "$dump" ] || { echo "tick: fewer than 20 ticks were recorded"; cat "$out/probe.txt"; exit 1; }

# The function list only, without the annotated sources after it.
callgrind_annotate --inclusive=yes --threshold=100 "$dump" 2>/dev/null \
    | sed '/Auto-annotated source/,$d' >"$out/inclusive.txt"
callgrind_annotate --tree=caller --threshold=100 "$dump" >"$out/callers.txt" 2>/dev/null

echo "one steady tick (the 20th), GUI thread:"
sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS/  instructions: \1/p' "$out/inclusive.txt"
echo "  the program's own functions it ran:"
# (Functions on the stack below the tick, main and the event loop, left out.)
grep -E '%\)  (/[^ ]*/)?(app|mainwindow|platform|render)/[^:]*:.*/pyramid\]$' "$out/inclusive.txt" \
    | grep -vE ':(main|TApplication::Run\(\)) ' \
    | sed 's/^ *\([0-9,]*\) ([^)]*)  [^:]*:\([^[]*\).*/    \2 (\1 instructions)/' | sort -u
echo "  allocations (calls to malloc, calloc, realloc, operator new), by caller's library:"
# In the caller tree, a block lists the callers ("<" lines, with their call
# counts and libraries) above the function itself ("*" line).
awk '
    /^ *[0-9,]+ \([^)]*\)  < / { callers[n++] = $0; next }
    /^ *[0-9,]+ \([^)]*\)  \* / {
        if ($0 ~ /malloc\.c:(malloc|calloc|realloc) |operator new/) {
            for (i = 0; i < n; i++) {
                line = callers[i]
                count = line; sub(/.*\(/, "", count); sub(/x\).*/, "", count)
                library = line; sub(/.*\[/, "", library); sub(/\].*/, "", library); sub(/.*\//, "", library)
                if (library !~ /^libc\.so/) calls[library] += count
            }
        }
        n = 0; next
    }
    { n = 0 }
    END { for (library in calls) printf "    %-34s %d\n", library, calls[library] }
' "$out/callers.txt" | sort >"$out/allocations.txt"
if [ -s "$out/allocations.txt" ]; then cat "$out/allocations.txt"; else echo "    none"; fi

status=0
if grep -qE '^    (pyramid|libQt6)' "$out/allocations.txt"; then
    echo "tick: the program or Qt allocates during a tick"
    status=1
fi
for call in makeCurrent glViewport qt_message_output QMessageLogger; do
    if grep -v '=>' "$out/inclusive.txt" | grep -q "$call"; then
        echo "tick: $call runs during a tick"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "tick: passed (no allocation, logging, make-current or viewport call of the program's or Qt's)"
exit "$status"
