#!/usr/bin/env bash
# Redraws the golden pictures of the print layer's tests
# (tests/platform/print/golden/*.png) from the current code. Look at the new
# pictures before committing them: the tests take them as right.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target platform_print_output_test
CORVALE_REGEN_GOLDENS=1 QT_QPA_PLATFORM=offscreen build/tests/platform_print_output_test \
  --gtest_filter='PrintOutput.ColoursDottedLinesAndGoldenPages'
ls -l tests/platform/print/golden/
