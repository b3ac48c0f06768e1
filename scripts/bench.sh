#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds and runs the benchmarks. Each one times Veskary's code and raw
# OpenSSL DES or AES-256-GCM on the same bytes in the same run and reports time_vs_raw
# (ours / raw, the median over iterations) and speed_vs_raw (its inverse),
# so the ratios hold on a busy machine even when the times do not.
#
#   scripts/bench.sh                                  everything
#   scripts/bench.sh --benchmark_filter=Encrypt       options of Google Benchmark
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh bench
cmake --preset default >/dev/null
cmake --build --preset default --target veskary_cipher_bench veskary_decoder_bench

for bench in veskary_cipher_bench veskary_decoder_bench; do
  "build/default/bench/${bench}" --benchmark_counters_tabular=true "$@"
done
