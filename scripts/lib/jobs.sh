# Sourced by the scripts that build: how many jobs a build may run.
#
#   JOBS=N scripts/test.sh     N parallel jobs (default: every CPU, nproc)
#
# Sets jobs, or ends the script with status 2 when JOBS is not a whole
# number of at least 1.
jobs=${JOBS:-$(nproc)}
case "$jobs" in
    '' | *[!0-9]* | 0 | 0*)
        printf '%s: JOBS takes a whole number of parallel build jobs, at least 1, not "%s"\n' \
            "$(basename "$0")" "$jobs" >&2
        exit 2
        ;;
esac
