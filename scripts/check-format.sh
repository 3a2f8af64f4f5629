#!/bin/sh
# Fails when a C++ file of the repository is not formatted as .clang-format says.
# Every file is checked, not only those of the last change: a fresh clone has no base to compare with.
set -eu
cd "$(dirname "$0")/.."
FORMAT=${CLANG_FORMAT:-clang-format-14}
if [ "${1:-}" = "--fix" ]; then
    git ls-files -z '*.cpp' '*.h' | xargs -0 "$FORMAT" -i
    exit 0
fi
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 "$FORMAT" --dry-run --Werror 2>/tmp/varno-format.$$; then
    grep -E '^[^ ].*: (error|warning):' /tmp/varno-format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
    rm -f /tmp/varno-format.$$
    echo "format: run scripts/check-format.sh --fix" >&2
    exit 1
fi
rm -f /tmp/varno-format.$$
echo "format: every C++ file is formatted"
