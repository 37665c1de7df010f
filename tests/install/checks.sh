# What the install checks share, sourced with $check naming the check: a scratch folder ($scratch)
# removed when the script ends, and failures counted (fail) and reported (finish).
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tallivex-$check-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Status 1 after any failure; else the line given.
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures failed" >&2
        exit 1
    fi
    echo "$1"
}
