#!/usr/bin/env bash
# Redraws the golden pictures of the print tests from the current code: the
# print layer's (tests/platform/print/golden/*.png) and the TEC forms' pages
# (tests/documents/golden/*.png) and page 1 of the student details list
# and the students out between list with transport
# (tests/lists/golden/*.png). Look at the new pictures before committing
# them: the tests take them as right.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target platform_print_tests documents_tests lists_tests
CORVALE_REGEN_GOLDENS=1 QT_QPA_PLATFORM=offscreen build/tests/platform_print_tests \
  --gtest_filter='PrintOutput.ColoursDottedLinesAndGoldenPages'
CORVALE_REGEN_GOLDENS=1 QT_QPA_PLATFORM=offscreen build/tests/documents_tests \
  --gtest_filter='TecFormsOutputTest.GoldenPages'
CORVALE_REGEN_GOLDENS=1 QT_QPA_PLATFORM=offscreen build/tests/lists_tests \
  --gtest_filter='StudentDetailsTest.FirstPageEqualsItsGoldenPicture'
CORVALE_REGEN_GOLDENS=1 QT_QPA_PLATFORM=offscreen build/tests/lists_tests \
  --gtest_filter='OutBetweenTest.WithTransportEqualsItsGoldenPicture'
ls -l tests/platform/print/golden/ tests/documents/golden/ tests/lists/golden/
