# shellcheck shell=bash
# How many jobs the builds and test runs take: one per core, unless the
# caller has set its own. Sourced by the scripts that build or test. The
# test presets set their own (CMakePresets.json), which ctest --preset
# takes over CTEST_PARALLEL_LEVEL.
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$CMAKE_BUILD_PARALLEL_LEVEL}
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
