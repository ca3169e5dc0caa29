#!/bin/sh
# The manual page formats without a single warning from man and groff.
# Usage: check_manual_page.sh PAGE
set -eu
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    printf '%s\n' "$warnings"
    exit 1
fi
