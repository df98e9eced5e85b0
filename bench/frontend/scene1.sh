#!/bin/sh
# The front end's frame time where it counts: scene 1 during a run (the first day, the doll
# steered by a dragged finger), 600 drawn frames at 540x960 under a virtual display with Mesa's
# software renderer, beside as many clear-only frames in the same process. Once with every core,
# once with the renderer on two threads and the process held to two cores.
#   bench/frontend/scene1.sh [path/to/dolldash] [more dolldash flags, e.g. --quality 1]
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=${1:-$root/build/apps/dolldash/dolldash}
[ $# -gt 0 ] && shift
run() {
  xvfb-run -a -s "-screen 0 1280x1024x24" "$@" "$bin" --fresh --script "$here/scene1_run.json" \
    --bench-frames 600 --at 11 $extra | grep '^bench:'
}
extra="$*"
echo "== all cores"
run env
echo "== LP_NUM_THREADS=2, cores 0 and 1"
run env LP_NUM_THREADS=2 taskset -c 0,1
