#!/usr/bin/env bash
# The include check on small fixture trees: a clean tree passes, and each tree with one bad
# include (across layers, backwards between game folders, or into a game folder the order does
# not know) fails naming that file and line.
#   CheckIncludesTest.sh CHECK_SCRIPT
set -uo pipefail

check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# A tree that uses every allowed kind of include once.
make_clean_tree() {
  local tree="$1"
  mkdir -p "$tree"/{engine/core,engine/render,engine/audio,services/ads,game/runtime,game/stage} \
    "$tree"/{game/screens,content/art,app}
  printf '#pragma once\n#include <vector>\n' >"$tree/engine/core/Object.h"
  printf '#include "engine/core/Object.h"\n#include "Object.h"\n' >"$tree/engine/core/Object.cpp"
  printf '#include <SDL.h>\n#include <SDL_ttf.h>\n#include "engine/core/Object.h"\n' \
    >"$tree/engine/render/Font.cpp"
  printf '#include <SDL2/SDL_audio.h>\n' >"$tree/engine/audio/SdlDevice.cpp"
  printf '#pragma once\n#include "engine/core/Object.h"\n' >"$tree/services/ads/Ads.h"
  printf '#pragma once\n#include "services/ads/Ads.h"\n#include "engine/core/Object.h"\n' \
    >"$tree/game/stage/Stage.h"
  printf '#include "game/stage/Stage.h"\n#include "../../engine/core/Object.h"\n' \
    >"$tree/game/stage/Stage.cpp"
  printf '#pragma once\n#include "engine/core/Object.h"\n' >"$tree/game/runtime/Panel.h"
  printf '#include "game/stage/Stage.h"\n#include "../runtime/Panel.h"\n' \
    >"$tree/game/screens/GameScreen.cpp"
  printf '#include "game/runtime/Panel.h"\n' >"$tree/game/stage/Registry.cpp"
  printf '#include "game/screens/GameScreen.h"\n' >"$tree/content/art/Screens.cpp"
  printf '#include "game/stage/Stage.h"\n' >"$tree/content/art/Art.cpp"
  printf '#include <SDL.h>\n#include "content/art/Art.h"\n#include "game/stage/Stage.h"\n' \
    >"$tree/app/main.cpp"
}

make_clean_tree "$work/clean"
if ! output="$(bash "$check" "$work/clean" 2>&1)"; then
  fail "the clean tree is refused:"$'\n'"$output"
fi

# file | its text (line 1 is a harmless include, line 2 the bad one) | what the report must name
cases=(
  "engine/core/Up.cpp|#include \"game/stage/Stage.h\"|engine/core/Up.cpp:2:"
  "engine/core/UpToApp.h|#include <app/main.h>|engine/core/UpToApp.h:2:"
  "services/ads/Up.cpp|#include \"content/art/Art.h\"|services/ads/Up.cpp:2:"
  "game/stage/Up.cpp|#include \"content/art/Art.h\"|game/stage/Up.cpp:2:"
  "content/art/Up.cpp|#include \"app/main.h\"|content/art/Up.cpp:2:"
  "game/stage/Relative.cpp|  #  include \"../../content/art/Art.cpp\"|game/stage/Relative.cpp:2:"
  "content/art/TestKit.cpp|#include \"tests/support/TempDir.h\"|content/art/TestKit.cpp:2:"
  "game/stage/Window.cpp|#include <SDL.h>|game/stage/Window.cpp:2:"
  "engine/core/Window.cpp|#include <SDL2/SDL_video.h>|engine/core/Window.cpp:2:"
  "services/ads/Ttf.cpp|#include \"SDL_ttf.h\"|services/ads/Ttf.cpp:2:"
  "game/stage/Back.cpp|#include \"game/screens/GameScreen.h\"|game/stage/Back.cpp:2:"
  "game/runtime/Back.h|#include \"game/stage/Stage.h\"|game/runtime/Back.h:2:"
  "game/stage/BackRelative.cpp|#include \"../screens/GameScreen.cpp\"|game/stage/BackRelative.cpp:2:"
  "game/ads/Back.cpp|#include \"game/stage/Stage.h\"|game/ads/Back.cpp:2:"
  "game/minigames/New.cpp|#include \"game/stage/Stage.h\"|game/minigames/New.cpp:2:"
  "game/stage/ToUnknown.cpp|#include \"game/minigames/New.h\"|game/stage/ToUnknown.cpp:2:"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file text expected <<<"$entry"
  tree="$work/case"
  rm -rf "$tree"
  make_clean_tree "$tree"
  mkdir -p "$(dirname "$tree/$file")"
  printf '#include <string>\n%s\n' "$text" >"$tree/$file"
  if output="$(bash "$check" "$tree" 2>&1)"; then
    fail "$file ($text) passes the check"
  elif [[ "$output" != *"$expected"* ]]; then
    fail "$file ($text): the report does not name $expected:"$'\n'"$output"
  elif (($(grep -c ':[0-9]*: ' <<<"$output") != 1)); then
    fail "$file ($text): more than the one bad include reported:"$'\n'"$output"
  fi
done

if ((failures > 0)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "include check: clean tree passes, ${#cases[@]} bad includes caught"
