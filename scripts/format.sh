#!/usr/bin/env bash
# clang-formats every C++ source of the project.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format -i
