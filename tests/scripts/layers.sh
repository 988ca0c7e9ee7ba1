#!/usr/bin/env bash
# The folders stand in layers: platform, records (with sgf beside it, using records), board,
# frame, then replay and recorder, then programs and tools. This lists every include that runs
# from a folder up to one above it, and fails when there is any. (The build refuses them too:
# each folder compiles against a view of only the folders below it.)
set -u
src=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$src" || exit 1

# folder: the folders it must not include
rules=(
  "platform:records sgf board frame replay recorder programs tools"
  "records:sgf board frame replay recorder programs tools"
  "sgf:board frame replay recorder programs tools"
  "board:sgf frame replay recorder programs tools"
  "frame:sgf replay recorder programs tools"
  "replay:recorder programs tools"
  "recorder:replay programs tools"
)
status=0
for rule in "${rules[@]}"; do
  low=${rule%%:*}
  [ -d "$low" ] || continue
  for high in ${rule#*:}; do
    while IFS= read -r hit; do
      [ -n "$hit" ] || continue
      echo "upward include: $hit (from $low/ up to $high/)"
      status=1
    done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$high/" "$low" 2>/dev/null)
  done
done
# Only the platform folder speaks to SDL.
while IFS= read -r hit; do
  [ -n "$hit" ] || continue
  echo "SDL outside platform/: $hit"
  status=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL' \
           records sgf board frame replay recorder programs tools 2>/dev/null)
[ $status -eq 0 ] && echo "every include runs down the layers"
exit $status
