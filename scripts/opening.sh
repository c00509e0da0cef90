# The opening that the scripts which run the demo share; sourced (with ROOT set), not run.
#
#   take_build_option USAGE "$@"   "--build DIR" at the front names the build tree: sets
#                                  build_dir (default build/, where setup.sh builds),
#                                  build_given (1 when named) and rest, the arguments after it
#   again_on_private_display ARGS  unless this run is on it already, runs the calling script
#                                  again with ARGS on a private Xvfb (scripts/with-display.sh
#                                  --private), and does not come back; on that run, returns
#
# A private display always: the scripts type keys through XTEST, which go to whichever window
# has the focus (on a desktop, perhaps the user's own), and no other client may take it.

take_build_option() {
  local usage="$1"
  shift
  build_dir="$ROOT/build" build_given=0
  if [ "${1:-}" = "--build" ]; then
    [ -n "${2:-}" ] || { echo "$usage" >&2; exit 2; }
    build_dir="$(cd "$2" && pwd)" || { echo "$usage" >&2; exit 2; }
    build_given=1
    shift 2
  fi
  rest=("$@")
}

again_on_private_display() {
  [ -z "${PHONG_ON_PRIVATE_DISPLAY:-}" ] || return 0
  PHONG_ON_PRIVATE_DISPLAY=1 exec "$ROOT/scripts/with-display.sh" --private "$0" "$@"
}
