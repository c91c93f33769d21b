#!/usr/bin/env bash
# Makes an MP3 test file from a generated tone (scripts/make_test_mp3_tone.cpp) with lame.
#   make_test_mp3.sh TONE_TOOL OUT.mp3 SECONDS RATE CHANNELS [KBIT/S]
set -euo pipefail
if [ $# -lt 5 ]; then
  echo "usage: $0 TONE_TOOL OUT.mp3 SECONDS RATE CHANNELS [KBIT/S]" >&2
  exit 2
fi
tool=$1 out=$2 seconds=$3 rate=$4 channels=$5 kbps=${6:-128}
wav="$out.wav"
trap 'rm -f "$wav"' EXIT
"$tool" "$wav" "$seconds" "$rate" "$channels"
mode=j
[ "$channels" = 1 ] && mode=m
lame --quiet -m "$mode" -b "$kbps" "$wav" "$out"
