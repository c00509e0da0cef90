#!/usr/bin/env bash
# Builds the web target and the site's archives (scripts/web.sh --archive) and runs its
# browser tests: headless Chromium on SwiftShader, driven by puppeteer-core (tests/web, node's
# own test runner). Pictures that do not match are left in build-web/test-output/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$ROOT/scripts/web.sh" --archive
"$ROOT/scripts/install-missing.sh" test-web chromium

# The servers the site is tested under (tests/web/hosting.test.mjs): Debian's nginx with its
# Brotli module, Apache and Python. The tests start their own instances on loopback ports,
# and copy sites into their folders with rsync, as the README's recipes do.
"$ROOT/scripts/install-missing.sh" test-web nginx libnginx-mod-http-brotli-static apache2 python3 rsync

# The packages of the lock file, once; --ignore-scripts: nothing runs at install, and
# puppeteer-core brings no browser (the tests use the system's chromium).
tests="$ROOT/tests/web"
if [ ! "$tests/node_modules/.package-lock.json" -nt "$tests/package-lock.json" ]; then
  (cd "$tests" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error) \
    || { echo "test-web: npm ci failed" >&2; exit 1; }
fi

# One test file at a time: each starts its own browser, and SwiftShader uses every core.
concurrency=()
node --test-concurrency=1 -e 0 2>/dev/null && concurrency=(--test-concurrency=1)
out="$ROOT/build-web/test-output"
rm -rf "$out"
mkdir -p "$out"
cd "$out"
exec node --test "${concurrency[@]}" "$tests"/*.test.mjs
